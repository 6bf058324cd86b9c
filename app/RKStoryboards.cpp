#include "app/RKStoryboards.h"

#include "account/RKLoginAndRegisterStoryboard.h"
#include "browse/RKAdDetailStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKAdDetailStoryboard::registerScreens();
}
