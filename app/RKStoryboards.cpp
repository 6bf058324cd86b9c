#include "app/RKStoryboards.h"

#include "account/RKLoginAndRegisterStoryboard.h"
#include "adpublish/RKAdPublishStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKAdPublishStoryboard::registerScreens();
}
