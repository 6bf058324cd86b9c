#pragma once

#include "platform/sdk/NaviPara.h"
#include "platform/sdk/RouteResult.h"

#include <functional>
#include <memory>

namespace sdk {

// The map SDK's route search and navigation hand-off. A search may be started from any thread;
// each accepted search is answered exactly once, on the main thread, with an error code
// (kSearchNoError on success, when the result holds at least one route).
class RouteSearch {
 public:
  using Handler = std::function<void(const RouteSearchResult& result, int errorCode)>;

  virtual ~RouteSearch() = default;

  // False (and no answer) when the request was not sent: an option without a valid start and
  // end coordinate.
  virtual bool walkingSearch(const RoutePlanOption& option, Handler handler) = 0;
  virtual bool transitSearch(const RoutePlanOption& option, Handler handler) = 0;
  virtual bool drivingSearch(const RoutePlanOption& option, Handler handler) = 0;

  virtual NaviResult openBaiduMapNavigation(const NaviPara& para) = 0;

  static bool isValidOption(const RoutePlanOption& option);

  // The search in force: the desktop one unless another was installed.
  static RouteSearch& shared();
  // Installs a search (null restores the desktop one).
  static void install(std::shared_ptr<RouteSearch> search);
};

}  // namespace sdk
