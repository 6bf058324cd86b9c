// The screening screen, opened through the screen factory onto the home tab's stack.
#include "browse/RKScreeningController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace screeningtest {

// Drives the screening screen from opening to its done button and checks which rows are marked and
// what goes back to the opener. Each run builds the screen through the factory from JSON
// arguments, pushes it on the first tab's navigation stack, reads the three rows' check buttons,
// taps some of them and then taps done. The result block appends to the fixture's results vector,
// so a test that opens more than one screen has to clear it between runs.
class RKScreeningControllerTest : public testsupport::ScreenTest {
 protected:
  struct Result {
    std::string interested;
    std::string favorited;
  };

  std::shared_ptr<RKScreeningController> open(const Json& arguments, bool withBlock = true) {
    auto screen = std::dynamic_pointer_cast<RKScreeningController>(
        ui::ScreenFactory::instantiate("RKBrowse", "RKScreeningController", arguments));
    if (!screen) return nullptr;
    if (withBlock) {
      // The block captures the fixture, so it may run only while the test object lives. It copies
      // both texts into results, where the count also shows how often done reported.
      screen->setScreenResultBlock([this](const std::string& interested, const std::string& favorited) {
        results.push_back({interested, favorited});
      });
    }
    stack()->pushViewController(screen, false);
    driver->settle();
    return screen;
  }

  ui::NavigationController* stack() {
    // Yields null when the first tab holds something other than a navigation controller.
    return dynamic_cast<ui::NavigationController*>(tabBar()->viewControllers()[0].get());
  }

  // The check button of an answered-filter row.
  std::shared_ptr<ui::Button> check(RKScreeningController& screen, int row) {
    auto& table = *screen.screeningTable();
    // Lays the table out first, so that the row asked for next reflects the current state.
    table.layoutIfNeeded();
    auto cell = table.cellForRow(ui::IndexPath::forRow(row, 0));
    return cell ? std::dynamic_pointer_cast<ui::Button>(cell->accessoryView()) : nullptr;
  }

  std::vector<bool> marks(RKScreeningController& screen) {
    std::vector<bool> shown;
    for (int row = 0; row < 3; ++row) {
      auto button = check(screen, row);
      // A row with no cell or no button reads as unmarked, so a false here does not prove that the
      // row exists.
      shown.push_back(button && button->isSelected());
    }
    return shown;
  }

  std::vector<Result> results;
};

TEST_F(RKScreeningControllerTest, OpensWithTheGivenChoiceMarkedAndHandsItBack) {
  struct Case {
    const char* name;
    Json arguments;
    std::vector<bool> marked;
    std::vector<int> taps;  // rows whose button is tapped before done
    Result result;
  };
  // Rows 0, 1 and 2 stand for any, answered and not answered, handed back as "", "1" and "0".
  // Tapping the marked row clears the choice: "1" with a tap on row 1 comes back as "". Arguments
  // count only as text, so the number 1 behaves like an absent value.
  const Case cases[] = {
      {"answered", {{"interested", "1"}, {"favorited", "0"}}, {false, true, false}, {}, {"1", "0"}},
      {"not answered", {{"interested", "0"}}, {false, false, true}, {}, {"0", ""}},
      {"absent values mean any", Json::object(), {true, false, false}, {}, {"", ""}},
      {"a number is not a choice", {{"interested", 1}}, {true, false, false}, {}, {"", ""}},
      {"an unknown text marks nothing and passes through", {{"interested", "2"}}, {false, false, false}, {}, {"2", ""}},
      {"another row", Json::object(), {true, false, false}, {2}, {"0", ""}},
      {"the chosen row again goes back to any", {{"interested", "1"}}, {false, true, false}, {1}, {"", ""}},
      {"any, tapped again, stays any", Json::object(), {true, false, false}, {0}, {"", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one fixture, so the previous case's result must go before the size check
    // below can expect exactly one.
    results.clear();
    auto screen = open(c.arguments);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->title(), "筛选");
    EXPECT_TRUE(driver->hasText("评价")) << driver->describe();
    EXPECT_TRUE(driver->hasText("已评价"));
    EXPECT_FALSE(driver->hasText("已收藏")) << "the liked filter only passes through";
    EXPECT_EQ(marks(*screen), c.marked);
    for (int row : c.taps) {
      ASSERT_TRUE(driver->tap(check(*screen, row)));
      driver->settle();
    }
    if (std::string(c.name) == "another row") screenshot("screening");
    ASSERT_TRUE(driver->tap("完成"));
    driver->settle();
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].interested, c.result.interested);
    EXPECT_EQ(results[0].favorited, c.result.favorited);
    // Only the tab's root is left, so the next case starts from the same stack.
    EXPECT_EQ(stack()->viewControllers().size(), 1u) << "done goes back";
  }
}

TEST_F(RKScreeningControllerTest, WithoutAResultBlockDoneOnlyGoesBack) {
  auto screen = open({{"interested", "1"}}, false);
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(check(*screen, 2)));
  driver->settle();
  // The mark moves from row 1 to row 2, which shows that the rows exclude each other and that
  // tapping needs no result block.
  EXPECT_EQ(marks(*screen), (std::vector<bool>{false, false, true}));
  ASSERT_TRUE(driver->tap("完成"));
  driver->settle();
  EXPECT_EQ(stack()->viewControllers().size(), 1u);
}

}  // namespace screeningtest
