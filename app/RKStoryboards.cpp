#include "app/RKStoryboards.h"

#include "account/RKLoginAndRegisterStoryboard.h"
#include "account/RKMineStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKMineStoryboard::registerScreens();
}
