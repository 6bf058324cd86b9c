#include "app/RKStoryboards.h"

#include "account/RKLoginAndRegisterStoryboard.h"
#include "adpublish/RKAdPublishStoryboard.h"
#include "browse/RKRouteStoryboard.h"
#include "browse/RKBrowseStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKRouteStoryboard::registerScreens();
  RKBrowseStoryboard::registerScreens();
  RKAdPublishStoryboard::registerScreens();
}
