#pragma once

#include "browse/RKHomeViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/GeoCodeSearch.h"
#include "platform/sdk/ScriptedGeoCodeSearch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/UJLocationHelper.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace hometest {

// The home tab as the demo user sees it after login, before the phone has a position: a test
// scripts the place the map service names, then moves the phone.
class HomeScreenTest : public testsupport::ScreenTest {
 protected:
  static constexpr const char* kFeedPath = "/v2/api/advertising/";

  void SetUp() override {
    ScreenTest::SetUp();
    // Nothing scripted yet: each test names its own place.
    sdks.geoCode = std::make_shared<sdk::ScriptedGeoCodeSearch>();
    sdk::GeoCodeSearch::install(sdks.geoCode);
    UJLocationHelper::shareInstance().startLocation();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  RKHomeViewController* home() {
    auto* tabs = tabBar();
    if (!tabs || tabs->viewControllers().empty()) return nullptr;
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs->viewControllers()[0].get());
    return stack ? dynamic_cast<RKHomeViewController*>(stack->viewControllers().front().get()) : nullptr;
  }

  // The phone arrives at the demo shops; the map service names the place.
  void arriveInShanghai(const std::string& street = "南京东路", const std::string& number = "100号") {
    sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区", street, number));
    sdks.location->moveTo(kDemoPosition);
    driver->settle();
  }

  size_t feedRequests() { return service().requests("GET", kFeedPath).size(); }

  // Arrives and waits for the first page of the demo feed.
  void showDemoFeed() {
    arriveInShanghai();
    ASSERT_TRUE(waitFor([&] { return home() && !home()->adsArr().empty(); })) << driver->describe();
    driver->settle();
  }
};

}  // namespace hometest
