/*
 * Answers route searches from configured scripts or the grid planner, and hands navigation over to
 * the browser. The three public searches share search(), which checks the option at once and posts
 * the rest to the main queue, where answerFromScript() fills the result and the code. Hand-offs
 * take a separate path: each is recorded under the mutex, then checked, then reported in a toast
 * if the call is on the main thread and a key window exists.
 */
#include "platform/sdk/DesktopRouteSearch.h"

#include "platform/foundation/Configuration.h"
#include "platform/foundation/Saturating.h"
#include "platform/sdk/GridRoute.h"
#include "platform/sdk/MainQueue.h"
#include "platform/sdk/ReverseGeoCodeResult.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/Window.h"

#include <QDebug>
#include <QDesktopServices>
#include <QUrl>

#include <cstdio>

namespace sdk {

namespace {

const char* modeKey(RouteMode mode) {
  switch (mode) {
    case RouteMode::Walking: return "walking";
    case RouteMode::Transit: return "transit";
    case RouteMode::Driving: return "driving";
  }
  return "";
}

// Reads the script on the main thread, where the configuration lives.
void answerFromScript(RouteMode mode, const RoutePlanOption& option, RouteSearchResult& result, int& code) {
  // The key is made per mode, such as "route.script.walking".
  Json script = foundation::Configuration::shared().value(std::string("route.script.") + modeKey(mode));
  // Not found is the standing answer, so the early return below for a missing point needs no code
  // of its own.
  code = kSearchResultNotFound;
  if (script == DesktopRouteSearch::kGridScript) {
    if (!option.from.pt || !option.to.pt) return;
    auto line = planGridRoute(mode, *option.from.pt, *option.to.pt);
    if (!line) {
      code = kSearchStartEndTooNear;
      return;
    }
    result.routes.push_back(std::move(*line));
    code = kSearchNoError;
    return;
  }
  if (script.is_object() && script.contains("error")) {
    // A number too large for an int is clamped to its range instead of wrapping round to some
    // other code.
    code = foundation::saturatingInteger<int>(foundation::integerValue(script["error"]));
    // An "error" entry must not report success with no routes, so a code equal to kSearchNoError
    // becomes not found.
    if (code == kSearchNoError) code = kSearchResultNotFound;
    return;
  }
  // A single route is wrapped in an array so that one loop serves both forms. A mode without a
  // script arrives as null, becomes [null] and is passed over below, which leaves the code at not
  // found.
  Json routes = script.is_array() ? script : Json::array({script});
  for (const Json& data : routes) {
    if (data.is_null()) continue;
    // One unreadable route costs only itself: the others are still returned, and the search
    // succeeds if at least one was read.
    if (auto line = RouteLine::fromJson(data, mode, option)) {
      result.routes.push_back(std::move(*line));
    } else {
      qWarning("route.script.%s holds a route that cannot be read; skipped", modeKey(mode));
    }
  }
  if (!result.routes.empty()) code = kSearchNoError;
}

// Writes six decimals, so 30.5 becomes "30.500000"; the sixth is about a tenth of a metre of
// latitude.
std::string degrees(double value) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return buffer;
}

void replaceAll(std::string& text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the placeholder is
  // not replaced again. `from` must not be empty.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

bool DesktopRouteSearch::walkingSearch(const RoutePlanOption& option, Handler handler) {
  return search(RouteMode::Walking, option, std::move(handler));
}
bool DesktopRouteSearch::transitSearch(const RoutePlanOption& option, Handler handler) {
  return search(RouteMode::Transit, option, std::move(handler));
}
bool DesktopRouteSearch::drivingSearch(const RoutePlanOption& option, Handler handler) {
  return search(RouteMode::Driving, option, std::move(handler));
}

bool DesktopRouteSearch::search(RouteMode mode, const RoutePlanOption& option, Handler handler) {
  // A refused option returns false and its handler is never called; an accepted one returns true
  // before the outcome is known.
  if (!isValidOption(option)) return false;
  // The option and the handler are captured by value because the caller's may be gone when the
  // task runs.
  MainQueue::post([mode, option, handler = std::move(handler)] {
    RouteSearchResult result;
    int code = kSearchResultNotFound;
    answerFromScript(mode, option, result, code);
    if (handler) handler(result, code);
  });
  return true;
}

std::string DesktopRouteSearch::webNavigationAddress(const NaviPara& para) {
  std::string address = foundation::Configuration::shared().text("route.webNavigationURL");
  // Only the presence of both points is checked here; openBaiduMapNavigation() tests their
  // validity before it asks for the address.
  if (address.empty() || !para.startPoint || !para.startPoint->pt || !para.endPoint.pt) return {};
  replaceAll(address, "{startLat}", degrees(para.startPoint->pt->latitude));
  replaceAll(address, "{startLon}", degrees(para.startPoint->pt->longitude));
  replaceAll(address, "{endLat}", degrees(para.endPoint.pt->latitude));
  replaceAll(address, "{endLon}", degrees(para.endPoint.pt->longitude));
  return address;
}

namespace {

// A place of a hand-off as a person reads it: its name, else its coordinate.
std::string placeText(const std::optional<PlanNode>& node, const char* absent) {
  if (!node) return absent;
  if (!node->name.empty()) return node->name;
  if (!node->pt) return absent;
  return degrees(node->pt->latitude) + ", " + degrees(node->pt->longitude);
}

// What the hand-off did, shown in the app's window (on the main thread, where the window lives).
void showHandOff(const NaviPara& para, const std::string& outcome) {
  // Off the main thread the message is dropped, not queued; the caller still has the returned
  // result.
  if (!MainQueue::isMainThread()) return;
  ui::Window* window = ui::Window::keyWindow();
  if (!window) return;
  std::string detail = "起点：" + placeText(para.startPoint, "当前位置") + "\n终点：" +
                       placeText(std::optional<PlanNode>(para.endPoint), "未知") + "\n" + outcome;
  ui::ProgressHUD::showToast(*window, "导航", detail, 3.0);
}

}  // namespace

// The checks run in a fixed order: end point, kind of navigation, start point. A request for the
// navigation app with a good end but no start therefore answers AppNotInstalled, not
// BadParameters.
NaviResult DesktopRouteSearch::openBaiduMapNavigation(const NaviPara& para) {
  {
    // Recorded before the checks, so handOffs() lists refused requests too. The lock ends with
    // this block and is not held while a toast or the browser opens.
    std::lock_guard<std::mutex> lock(mutex_);
    handOffs_.push_back(para);
  }
  if (!para.endPoint.pt || !isValidCoordinate(*para.endPoint.pt)) {
    showHandOff(para, "终点不明，导航没有开始");
    return NaviResult::BadParameters;
  }
  if (para.naviType == NaviType::NavigationApp) {
    qInfo("navigation hand-off: no navigation app on this system");
    showHandOff(para, "这台电脑上没有导航应用，导航没有开始");
    return NaviResult::AppNotInstalled;
  }
  if (!para.startPoint || !para.startPoint->pt || !isValidCoordinate(*para.startPoint->pt)) {
    showHandOff(para, "起点不明，导航没有开始");
    return NaviResult::BadParameters;
  }
  qInfo("navigation hand-off: web navigation");
  std::string address = webNavigationAddress(para);
  if (address.empty()) {
    showHandOff(para, "没有设置网页导航的地址，导航没有开始");
  } else if (MainQueue::isMainThread()) {
    const bool opened = QDesktopServices::openUrl(QUrl(QString::fromStdString(address)));
    showHandOff(para, opened ? "网页导航已在浏览器中打开" : "没有程序能打开网页导航");
  }
  return NaviResult::Opened;
}

// Returns a copy made under the lock, so the caller can walk it while other threads add hand-offs.
std::vector<NaviPara> DesktopRouteSearch::handOffs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handOffs_;
}

}  // namespace sdk
