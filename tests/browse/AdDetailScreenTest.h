/*
 * Sets up and drives the ad detail screen for the tests that derive from it. A test that needs ad
 * 900 scripts the reply first, because `open` is what makes the screen fetch its record. `open`
 * builds the screen from feed-like arguments, pushes it on the selected tab's stack and waits for
 * the record. After that the test taps through `driver` and reads the screen's state, the recorded
 * analytics events and the position of the answer panel.
 */
#pragma once

#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "devservice/DemoRoutes.h"
#include "shell/RKMainStoryboard.h"
#include "browse/GEBAdDetailsViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace addetailtest {

// The ad detail screen pushed on the home tab's stack, as the feed opens it, against the demo
// service (ads 101 table layout, 102 picture layout, 103 public welfare) or a scripted ad 900.
class AdDetailScreenTest : public testsupport::ScreenTest {
 protected:
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  ui::NavigationController* stack() {
    return dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
  }

  // Opens the ad through the screen factory and waits for its record.
  std::shared_ptr<GEBAdDetailsViewController> open(const std::string& adId, Json extra = Json::object()) {
    // A key in `extra` replaces the one given here, so {"shopDistance": "50"} opens the same ad at
    // another distance.
    Json arguments{{"adId", adId}, {"shopDistance", "320"}, {"rowInAdArr", 3}, {"currentCity", "上海市"},
                   {"adType", "0"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) arguments[it.key()] = it.value();
    auto screen = std::dynamic_pointer_cast<GEBAdDetailsViewController>(
        ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController", arguments));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    stack()->pushViewController(screen, true);
    driver->settle();
    // The record alone is not enough: the progress sign must be gone as well before a test taps. A
    // timeout is a non-fatal failure, so the screen is still returned.
    EXPECT_TRUE(waitFor([&] { return screen->adDetail() != nullptr && !driver->isProgressShowing(); }))
        << driver->describe();
    driver->settle();
    return screen;
  }

  // Ad 900 as the service sends it: a table-layout ad with a question, changed by `changes`.
  static Json scriptedAd(const Json& changes = Json::object()) {
    Json ad{{"id", "900"},
            {"type", "0"},
            {"title", "测试广告"},
            {"descp", "测试广告的说明"},
            {"questionTitle", "一加一等于几？"},
            {"questionOption1", "一"},
            {"questionOption2", "二"},
            {"questionOption3", "三"},
            {"questionOption4", "四"},
            {"questionAnswer", 2},
            {"favoritedNum", "10"},
            {"visitedNum", "20"},
            {"distance", "100"},
            {"distanceText", "100m"},
            {"promotionEndDate", "1830268800000"},
            {"favorited", "0"},
            {"favoritedShop", "0"},
            {"interested", "0"},
            {"canPlaceOrder", "0"},
            {"shop", {{"id", "77"}, {"name", "测试小店"}, {"address", "测试路1号"}, {"phoneNo", "021-5555"},
                      {"latitude", "31.1"}, {"longitude", "121.2"}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it) {
      // A null change removes the key, for an ad that lacks it. Other changes replace the whole
      // top-level value: a new "shop" holding just an id drops the name, address and phone number.
      if (it.value().is_null()) {
        ad.erase(it.key());
      } else {
        ad[it.key()] = it.value();
      }
    }
    return ad;
  }
  void scriptAd(const Json& ad) {
    service().route("GET", "/v2/api/advertising/900", devservice::Reply::envelope(ad));
  }

  // Taps the earn button and lets the panel rise.
  void tapEarn(GEBAdDetailsViewController& screen) {
    // Two bottom bars carry an earn button; the one to tap belongs to the bar that is showing.
    auto earn = screen.specialBottomView()->isHidden() ? screen.earnBtn() : screen.specialEarnBtn();
    // A failed assertion leaves this helper but not the test that called it.
    ASSERT_TRUE(driver->tap(earn)) << driver->describe();
    driver->settle();
  }
  long eventCount(const std::string& name) {
    const auto events = sdks.analytics->events();
    return std::count(events.begin(), events.end(), name);
  }
  bool panelUp(GEBAdDetailsViewController& screen) {
    return screen.commentViewVerticalConstraint() == GEBAdDetailsViewController::kPanelUp;
  }
};

}  // namespace addetailtest
