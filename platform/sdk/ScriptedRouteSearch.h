#pragma once

#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/ReverseGeoCodeResult.h"
#include "platform/sdk/RouteSearch.h"

#include <map>
#include <mutex>
#include <vector>

namespace sdk {

// For tests: records every search and hand-off. Each mode answers with its scripted results (at
// once or after a delay) or holds the search until the test releases it. Thread-safe, as
// searches may start on worker threads; answers arrive on the main thread.
class ScriptedRouteSearch : public RouteSearch {
 public:
  struct Answer {
    RouteSearchResult result;
    int errorCode = kSearchNoError;
  };
  struct Request {
    RouteMode mode;
    RoutePlanOption option;
  };

  bool walkingSearch(const RoutePlanOption& option, Handler handler) override;
  bool transitSearch(const RoutePlanOption& option, Handler handler) override;
  bool drivingSearch(const RoutePlanOption& option, Handler handler) override;
  NaviResult openBaiduMapNavigation(const NaviPara& para) override;

  void script(RouteMode mode, const Answer& answer, double delay = 0);
  bool release(RouteMode mode, const Answer& answer, size_t index = 0);
  size_t heldCount(RouteMode mode) const;
  // Searches return false (not sent) while set.
  void setRefusesRequests(bool refuses);

  std::vector<Request> requests() const;
  std::vector<NaviPara> handOffs() const;
  void setNavigationResult(NaviResult result);

  // A found route of `mode` made of steps, for scripting.
  static Answer found(RouteMode mode, std::vector<RouteStep> steps, TimeDuration duration = {});
  static Answer failed(int errorCode = kSearchResultNotFound) { return {{}, errorCode}; }

 private:
  bool search(RouteMode mode, const RoutePlanOption& option, Handler handler);

  mutable std::mutex mutex_;
  std::map<RouteMode, AnswerQueue<Answer>> answers_;
  std::vector<Request> requests_;
  std::vector<NaviPara> handOffs_;
  NaviResult navigationResult_ = NaviResult::Opened;
  bool refuses_ = false;
};

}  // namespace sdk
