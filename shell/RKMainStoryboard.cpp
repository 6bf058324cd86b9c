/*
 * Registers a tab bar with the screen factory and builds it on request. Each tab's root screen
 * comes from that same factory, or is a titled placeholder when none is available, and gets its
 * own navigation stack. The lookup happens when the bar is built, so tab screens may be registered
 * after registerScreens but must be there before the bar is instantiated.
 */
#include "shell/RKMainStoryboard.h"

#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarItem.h"
#include "platform/ui/ViewController.h"
#include "shell/RKBaseController.h"
#include "shell/UIColor+HexString.h"

void RKMainStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(kStoryboard, kTabBarIdentifier, [] { return instantiateTabBar(); });
}

std::shared_ptr<ui::TabBarController> RKMainStoryboard::instantiateTabBar() {
  ui::TabBarController::Controllers stacks;
  for (const Tab& tab : kTabs) {
    std::shared_ptr<ui::ViewController> first;
    if (ui::ScreenFactory::hasScreen(kStoryboard, tab.identifier)) {
      first = ui::ScreenFactory::instantiate(kStoryboard, tab.identifier);
    }
    // Covers both an unregistered identifier and a factory that returned null, so the navigation
    // stack always receives a root screen.
    if (!first) first = placeholderScreen(tab.title);
    auto stack = std::make_shared<ui::NavigationController>(std::move(first));
    ui::TabBarItem& item = stack->tabBarItem();
    item.setTitle(tab.title);
    item.setImage(ui::Image::named(tab.image));
    item.setSelectedImage(ui::Image::named(tab.selectedImage));
    stacks.push_back(std::move(stack));
  }
  auto tabBar = std::make_shared<ui::TabBarController>();
  tabBar->setViewControllers(std::move(stacks));
  tabBar->tabBar()->setSelectedTintColor(HexString::colorWithHexString(kSelectedTint));
  tabBar->setSelectedIndex(0);
  return tabBar;
}

std::shared_ptr<ui::ViewController> RKMainStoryboard::placeholderScreen(const std::string& title) {
  auto screen = std::make_shared<RKBaseController>();
  screen->setTitle(title);
  return screen;
}
