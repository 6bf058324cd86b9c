#pragma once

#include "account/DLNMineViewController.h"
#include "api/UJLoginStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <string>

namespace minetest {

// The demo user on the "mine" tab of the real tab bar, against the demo service.
class MineScreenTest : public testsupport::ScreenTest {
 protected:
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  // Taps the tab and waits for its counters.
  DLNMineViewController& showMine() {
    EXPECT_TRUE(driver->tapTab("我的")) << driver->topScreenName();
    driver->settle();
    auto* mine = dynamic_cast<DLNMineViewController*>(driver->topScreen());
    EXPECT_NE(mine, nullptr) << driver->topScreenName();
    EXPECT_TRUE(waitFor([&] { return mine->mineDataDic().contains("focusShopNum"); })) << driver->describe();
    driver->settle();
    return *mine;
  }

  // Taps a row of the tab (or of any list screen on top) and lets the push finish.
  void tapRow(ui::TableView& table, int section, int row) {
    ASSERT_TRUE(driver->tapRow(table, ui::IndexPath::forRow(row, section)));
    driver->settle();
  }

  std::string topTitle() { return driver->topScreen() ? driver->topScreen()->title() : ""; }

  // Back to the screen below, as the back button does.
  void back() {
    if (auto* nav = dynamic_cast<ui::NavigationController*>(driver->topScreen()->navigationController())) {
      nav->popViewController(false);
    }
    driver->settle();
  }
};

}  // namespace minetest
