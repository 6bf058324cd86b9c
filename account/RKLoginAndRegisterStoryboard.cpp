#include "account/RKLoginAndRegisterStoryboard.h"

#include "account/RKLoginViewController.h"
#include "account/RKRegisterViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

void RKLoginAndRegisterStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(kStoryboard, kEntryIdentifier, [] {
    return std::make_shared<ui::NavigationController>(std::make_shared<RKLoginViewController>());
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kRegisterIdentifier,
                                    [] { return std::make_shared<RKRegisterViewController>(); });
}
