#include "app/RKStoryboards.h"

#include "account/RKLoginAndRegisterStoryboard.h"
#include "merchant/RKMerchantStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKMerchantStoryboard::registerScreens();
}
