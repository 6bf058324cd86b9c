/*
 * Tells the screen factory how to build the four login and registration screens. Each entry is a
 * function that makes a new controller when called, so registering creates no screen yet.
 * registerScreens has to run before a screen is requested by these names.
 */
#include "account/RKLoginAndRegisterStoryboard.h"

#include "account/RKGetBackPwdViewController.h"
#include "account/RKLoginViewController.h"
#include "account/RKRegisterViewController.h"
#include "account/RKSetNewPwdController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

void RKLoginAndRegisterStoryboard::registerScreens() {
  // The entry alone comes wrapped in a navigation stack. The other three are bare screens, as they
  // get pushed onto a stack that already exists.
  ui::ScreenFactory::registerScreen(kStoryboard, kEntryIdentifier, [] {
    return std::make_shared<ui::NavigationController>(std::make_shared<RKLoginViewController>());
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kRegisterIdentifier,
                                    [] { return std::make_shared<RKRegisterViewController>(); });
  // The login screen's forgot-password link leads here.
  ui::ScreenFactory::registerScreen(kStoryboard, kGetBackPwdIdentifier,
                                    [] { return std::make_shared<RKGetBackPwdViewController>(); });
  ui::ScreenFactory::registerScreen(kStoryboard, kSetNewPwdIdentifier,
                                    [] { return std::make_shared<RKSetNewPwdController>(); });
}
