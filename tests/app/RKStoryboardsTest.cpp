// Every storyboard of the app as the executable registers it: each name builds a real screen of
// the app, and no name is registered twice.
#include "app/RKStoryboards.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "shell/RKBaseController.h"
#include "tests/support/AppTest.h"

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

// Screens open these by name and have nothing to show in their place: each must be registered.
TEST_F(RKStoryboardsTest, TheNamesTheOrderScreensOpenAreRegistered) {
  RKStoryboards::registerAll();
  const std::pair<const char*, const char*> opened[] = {
      {"RKPayment", "RKPayTheBillViewController"},  // the go-to-shop order list and detail: pay
      {"RKPayment", "JMVQuestionViewController"},   // the go-to-shop order detail: help
  };
  for (const auto& [storyboard, identifier] : opened) {
    EXPECT_TRUE(ui::ScreenFactory::hasScreen(storyboard, identifier)) << storyboard << " / " << identifier;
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

}  // namespace storyboardstest
