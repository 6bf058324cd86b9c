#pragma once

#include "merchant/RKMerchantStoryboard.h"
#include "merchant/RKStoreInfoViewController.h"
#include "merchant/RKStoreViewController.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/DesktopGeoCodeSearch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Window.h"
#include "shell/RKMainStoryboard.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace merchanttest {

// The merchant's screens as the demo user (who manages shops 201 and 202) meets them, with the
// screens of other areas that they open recorded: each opens as a titled stand-in whose title is
// its identifier, and its arguments are kept.
class MerchantScreenTest : public testsupport::ScreenTest {
 protected:
  void SetUp() override {
    testsupport::ScreenTest::SetUp();
    using S = RKMerchantStoryboard;
    const std::vector<std::pair<const char*, const char*>> others = {
        {S::kStoryboard, S::kShopsClauseIdentifier},        {S::kStoryboard, S::kStoreInfoIdentifier},
        {S::kStoryboard, S::kGoodsReleaseIdentifier},       {S::kStoryboard, S::kTimeLimitIdentifier},
        {S::kStoryboard, S::kWantToGoIdentifier},           {S::kStoryboard, S::kShopOrderIdentifier},
        {S::kStoryboard, S::kGoodsListIdentifier},          {S::kAdPublishStoryboard, S::kAdTemplateIdentifier},
        {S::kAdPublishStoryboard, S::kAdManagerIdentifier}, {S::kAdPublishStoryboard, S::kAdAnalyseIdentifier},
        {S::kAdPublishStoryboard, S::kAdManagerDetailIdentifier},
        {S::kPaymentStoryboard, S::kStorePaymentIdentifier}, {S::kPaymentStoryboard, S::kGetCashIdentifier},
    };
    for (const auto& [storyboard, identifier] : others) {
      std::string name = identifier;
      ui::ScreenFactory::unregisterScreen(storyboard, identifier);
      ui::ScreenFactory::registerScreenWithArguments(storyboard, identifier, [this, name](const Json& arguments) {
        opened[name].push_back(arguments);
        return RKMainStoryboard::placeholderScreen(name);
      });
    }
  }

  // The merchant storyboard's own screens again in place of their stand-ins (the stand-ins of the
  // other storyboards stay).
  static void useRealMerchantScreens() {
    for (const auto& [storyboard, identifier] : ui::ScreenFactory::registeredScreens()) {
      if (storyboard == RKMerchantStoryboard::kStoryboard) ui::ScreenFactory::unregisterScreen(storyboard, identifier);
    }
    RKMerchantStoryboard::registerScreens();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  // A navigation stack with `screen` on top of a plain first screen, as the window's root.
  ui::NavigationController& show(std::shared_ptr<ui::ViewController> screen) {
    auto nav = std::make_shared<ui::NavigationController>(RKMainStoryboard::placeholderScreen("我的"));
    window->setRootViewController(nav);
    driver->settle();
    nav->pushViewController(std::move(screen), false);
    driver->settle();
    return *nav;
  }

  // The map service as `--demo` has it: the desktop geocoder over the demo configuration's places.
  static void useDemoPlaces() {
    std::string why;
    ASSERT_TRUE(foundation::Configuration::shared().mergeFile(
        foundation::Bundle::resourceDirectory() / "config.demo.json", &why))
        << why;
    sdk::GeoCodeSearch::install(std::make_shared<sdk::DesktopGeoCodeSearch>());
  }

  // The title of the top screen (stand-ins are titled by their identifiers).
  std::string topTitle() { return driver->topScreen() ? driver->topScreen()->title() : std::string(); }

  // A managed shop's home as the merchant opens it, then its edit button: the editor that comes up
  // (null when another screen did). The merchant's own screens must be the real ones.
  RKStoreInfoViewController* editFromStoreHome(const std::string& storeId) {
    auto home = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController", Json{{"storeId", storeId}});
    auto* store = dynamic_cast<RKStoreViewController*>(home.get());
    EXPECT_NE(store, nullptr);
    if (!store) return nullptr;
    show(home);
    EXPECT_TRUE(waitFor([&] { return store->storeInfo() != nullptr; }));
    driver->settle();
    EXPECT_TRUE(driver->tapTag(RKStoreViewController::kEditButtonTag));
    driver->settle();
    return dynamic_cast<RKStoreInfoViewController*>(driver->topScreen());
  }

  // A managed shop as the service sends it.
  static Json shop(const std::string& id, const std::string& auditStatus, const std::string& usable = "120") {
    return Json{{"id", id},
                {"name", "店" + id},
                {"logo", ""},
                {"auditStatus", auditStatus},
                {"pullOnAdvertisingNum", usable},
                {"favoritedNum", "7"},
                {"likeToShopNum", "5"},
                {"orderCount", "4"},
                {"goodsOnlineCount", "3"},
                {"shopTradeBalance", "120000"},
                {"preferentialPolicy", "满100.00元减20.00元"}};
  }
  void routeShop(const Json& record) {
    service().route("GET", "/api/shop/detail/" + record["id"].get<std::string>(),
                    devservice::Reply::envelope(Json{{"shop", record}}));
  }

  std::map<std::string, std::vector<Json>> opened;
};

}  // namespace merchanttest
