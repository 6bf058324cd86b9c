/*
 * Opens screens for the "mine" area, given either by name or ready-made. The version by name
 * resolves the name to a single screen and passes it to the other, which does the actual push.
 */
#include "account/RKMineRouter.h"

#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

std::shared_ptr<ui::ViewController> RKMineRouter::push(ui::ViewController& from, const std::string& storyboard,
                                                       const std::string& identifier, const Json& arguments) {
  auto screen = ui::ScreenFactory::instantiate(storyboard, identifier, arguments);
  if (auto stack = std::dynamic_pointer_cast<ui::NavigationController>(screen)) {
    // A stack cannot be pushed onto another: take its first screen out of it.
    if (stack->viewControllers().empty()) return nullptr;
    screen = stack->viewControllers().front();
    // Empties the temporary stack so that the screen does not belong to two stacks once it is
    // pushed.
    stack->setViewControllers({});
  }
  // Tested here although the other push tests it too: that one returns nothing, and the caller
  // would be handed a screen that was never shown.
  if (!screen || !from.navigationController()) return nullptr;
  push(from, screen);
  return screen;
}

void RKMineRouter::push(ui::ViewController& from, const std::shared_ptr<ui::ViewController>& screen) {
  ui::NavigationController* nav = from.navigationController();
  if (!nav || !screen) return;
  // Set ahead of the push so that it already applies when the stack takes the screen in.
  screen->setHidesBottomBarWhenPushed(true);
  nav->pushViewController(screen, true);
}
