#pragma once

#include "platform/sdk/RouteSearch.h"

#include <mutex>
#include <string>
#include <vector>

namespace sdk {

// Answers searches from a script in the configuration, "route.script":
//   {"walking": [route, ...], "transit": [...], "driving": [...]}
// where a mode may also hold one route, or {"error": code} to fail. A route:
//   {"title": "...", "distance": 1200, "duration": 900 | {"hours": 1, "minutes": 5},
//    "starting": [lat, lon], "terminal": [lat, lon],
//    "steps": [{"instruction": "...", "entranceInstruction": "...", "distance": 300,
//               "duration": 240, "direction": 3, "type": 0,
//               "entrance": [lat, lon], "exit": [lat, lon], "points": [[lat, lon], ...]}]}
// Left out: starting and terminal are the searched start and end; distance and duration the
// sums of the steps; a step's entrance and exit its first and last point. A mode whose script is
// the text "grid" plans its route between the searched points itself (planGridRoute), answering
// kSearchStartEndTooNear when they are too close. A mode without a script, or whose routes cannot
// be read, answers kSearchResultNotFound.
//
// There is no navigation app on a desktop. Web navigation opens the address made from
// "route.webNavigationURL" (with {startLat}, {startLon}, {endLat}, {endLon} replaced) in the
// browser when that is configured; every hand-off is kept in handOffs() and logged.
class DesktopRouteSearch : public RouteSearch {
 public:
  static constexpr const char* kGridScript = "grid";

  bool walkingSearch(const RoutePlanOption& option, Handler handler) override;
  bool transitSearch(const RoutePlanOption& option, Handler handler) override;
  bool drivingSearch(const RoutePlanOption& option, Handler handler) override;
  NaviResult openBaiduMapNavigation(const NaviPara& para) override;

  std::vector<NaviPara> handOffs() const;
  // The address web navigation would open for a hand-off; empty when none is configured.
  static std::string webNavigationAddress(const NaviPara& para);

 private:
  bool search(RouteMode mode, const RoutePlanOption& option, Handler handler);

  mutable std::mutex mutex_;
  std::vector<NaviPara> handOffs_;
};

}  // namespace sdk
