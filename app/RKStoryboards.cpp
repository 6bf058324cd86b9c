#include "app/RKStoryboards.h"

#include "account/RKLoginAndRegisterStoryboard.h"
#include "browse/RKRouteStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKRouteStoryboard::registerScreens();
}
