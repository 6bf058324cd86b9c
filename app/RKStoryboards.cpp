#include "app/RKStoryboards.h"

#include "account/RKAccountStoryboard.h"
#include "account/RKLoginAndRegisterStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKAccountStoryboard::registerScreens();
}
