// Every storyboard of the app as the executable registers it: each name builds a real screen of
// the app, and no name is registered twice.
#include "app/RKStoryboards.h"

#include "payment/JMVGoShopRecordTableViewCell.h"
#include "payment/JMVGoShopRecordViewController.h"
#include "payment/JMVOrderDetailCells.h"
#include "payment/JMVOrderDetailViewController.h"
#include "payment/RKUserOrderViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"
#include "shell/RKMainStoryboard.h"
#include "shell/RKPagedListController.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <typeinfo>

namespace storyboardstest {

class RKStoryboardsTest : public testsupport::AppTest {};

// A bare base screen or view controller is what stood in for screens not built yet.
bool isBareScreen(const ui::ViewController& screen) {
  return typeid(screen) == typeid(RKBaseController) || typeid(screen) == typeid(ui::ViewController);
}

// The screens a registered name shows: the screen itself, or the first screen of each stack it is.
std::vector<ui::ViewController*> shownScreens(ui::ViewController& screen) {
  if (auto* tabs = dynamic_cast<ui::TabBarController*>(&screen)) {
    std::vector<ui::ViewController*> shown;
    for (const auto& tab : tabs->viewControllers()) {
      for (auto* inner : shownScreens(*tab)) shown.push_back(inner);
    }
    return shown;
  }
  if (auto* stack = dynamic_cast<ui::NavigationController*>(&screen)) {
    if (stack->viewControllers().empty()) return {nullptr};
    return shownScreens(*stack->viewControllers().front());
  }
  return {&screen};
}

TEST_F(RKStoryboardsTest, EveryRegisteredNameBuildsARealScreen) {
  RKStoryboards::registerAll();
  const auto names = ui::ScreenFactory::registeredScreens();
  ASSERT_GT(names.size(), 50u);
  for (const auto& [storyboard, identifier] : names) {
    SCOPED_TRACE(storyboard + " / " + identifier);
    auto screen = ui::ScreenFactory::instantiate(storyboard, identifier, nlohmann::json::object());
    ASSERT_NE(screen, nullptr);
    for (auto* shown : shownScreens(*screen)) {
      ASSERT_NE(shown, nullptr);
      EXPECT_FALSE(isBareScreen(*shown)) << shown->className() << " (titled \"" << shown->title() << "\")";
    }
  }
}

TEST_F(RKStoryboardsTest, ANameIsRegisteredOnce) {
  RKStoryboards::registerAll();
  const auto before = ui::ScreenFactory::registeredScreens();
  const auto& [storyboard, identifier] = before.front();
  EXPECT_FALSE(ui::ScreenFactory::registerScreen(storyboard, identifier,
                                                 [] { return std::make_shared<RKBaseController>(); }));
  auto screen = ui::ScreenFactory::instantiate(storyboard, identifier);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(typeid(*screen) == typeid(RKBaseController), false) << "the first registration stays";
  // Registering everything again adds nothing and replaces nothing.
  RKStoryboards::registerAll();
  EXPECT_EQ(ui::ScreenFactory::registeredScreens(), before);
  // A name taken back may be registered anew.
  ui::ScreenFactory::unregisterScreen(storyboard, identifier);
  EXPECT_FALSE(ui::ScreenFactory::hasScreen(storyboard, identifier));
  EXPECT_TRUE(ui::ScreenFactory::registerScreen(storyboard, identifier,
                                                [] { return std::make_shared<RKBaseController>(); }));
}

// The order screens open the pay and help screens by name and have nothing to show in their place:
// on the app's own storyboards (the screen fixture registers them all), each of those taps opens
// its real screen. Opened as a user does, so that whatever names the screens use are the ones
// checked.
class OrderScreensRoadsTest : public testsupport::ScreenTest {
 protected:
  RKUserOrderViewController& openOrders() {
    auto screen = ui::ScreenFactory::instantiate("RKPayment", "RKUserOrderViewController");
    auto* orders = dynamic_cast<RKUserOrderViewController*>(screen.get());
    EXPECT_NE(orders, nullptr);
    stack = std::make_shared<ui::NavigationController>(RKMainStoryboard::placeholderScreen("我的"));
    window->setRootViewController(stack);
    driver->settle();
    stack->pushViewController(screen, false);
    driver->settle();
    EXPECT_TRUE(waitFor([&] { return orders->goShopPage()->pager()->hasLoaded(); }));
    driver->settle();
    return *orders;
  }
  // The row of the demo's go-to-shop orders in `section`: 0 paying, 1 waiting for the bill.
  std::shared_ptr<JMVGoShopRecordTableViewCell> row(RKUserOrderViewController& orders, int section) {
    auto& table = *orders.goShopPage()->tableView();
    table.scrollToRow({section, 0}, ui::TableViewScrollPosition::Top, false);
    driver->settle();
    return std::dynamic_pointer_cast<JMVGoShopRecordTableViewCell>(table.cellForRow({section, 0}));
  }
  JMVOrderDetailViewController* openDetail(RKUserOrderViewController& orders, int section) {
    row(orders, section);
    EXPECT_TRUE(driver->tapRow(*orders.goShopPage()->tableView(), {section, 0}));
    driver->settle();
    auto* detail = dynamic_cast<JMVOrderDetailViewController*>(driver->topScreen());
    EXPECT_NE(detail, nullptr) << driver->topScreenName();
    if (detail) {
      EXPECT_TRUE(waitFor([&] { return !detail->statusData().is_null(); }));
    }
    driver->settle();
    return detail;
  }
  // Taps `control` and says which screen came on top; then back to `from`.
  std::string opens(const std::shared_ptr<ui::View>& control, const ui::ViewController& from) {
    EXPECT_TRUE(driver->tap(control));
    driver->settle();
    const std::string opened = driver->topScreenName();
    stack->popToViewController(&from, false);
    driver->settle();
    return opened;
  }
  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(OrderScreensRoadsTest, PayFromTheListAndTheDetailAndHelpFromTheDetailOpenTheirScreens) {
  auto& orders = openOrders();
  auto waiting = row(orders, 1);
  ASSERT_NE(waiting, nullptr);
  ASSERT_EQ(waiting->operationButton()->currentTitle(), "买单");
  EXPECT_EQ(opens(waiting->operationButton(), orders), "RKPayTheBillViewController");

  auto* detail = openDetail(orders, 1);
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->commentButton()->currentTitle(), "买单");
  EXPECT_EQ(opens(detail->commentButton(), orders), "RKPayTheBillViewController");

  detail = openDetail(orders, 0);
  ASSERT_NE(detail, nullptr);
  auto top = std::dynamic_pointer_cast<JMVOrderDetailTopTableViewCell>(detail->tableView()->cellForRow({0, 0}));
  ASSERT_NE(top, nullptr);
  ASSERT_FALSE(top->questionBtn()->isHidden());
  EXPECT_EQ(opens(top->questionBtn(), orders), "JMVQuestionViewController");
}

}  // namespace storyboardstest
