#pragma once

#include "platform/sdk/RouteResult.h"

#include <optional>
#include <string>

namespace sdk {

enum class NaviType { NavigationApp = 0, WebNavigation = 1 };

// A hand-off of a route to the map service's navigation app or its web navigation.
struct NaviPara {
  NaviType naviType = NaviType::NavigationApp;
  std::optional<PlanNode> startPoint;  // the app starts from the phone's position when absent
  PlanNode endPoint;
  std::string appScheme;  // where the navigation app returns to
  std::string appName;
};

enum class NaviResult { Opened = 0, AppNotInstalled = 1, BadParameters = 2 };

}  // namespace sdk
