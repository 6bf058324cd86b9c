#include "app/RKStoryboards.h"

#include "account/RKAccountStoryboard.h"
#include "account/RKLoginAndRegisterStoryboard.h"
#include "browse/RKRouteStoryboard.h"
#include "browse/RKBrowseStoryboard.h"
#include "account/RKMineStoryboard.h"
#include "merchant/RKMerchantStoryboard.h"
#include "payment/RKPaymentStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKRouteStoryboard::registerScreens();
  RKBrowseStoryboard::registerScreens();
  RKMineStoryboard::registerScreens();
  RKMerchantStoryboard::registerScreens();
  RKAccountStoryboard::registerScreens();
  RKPaymentStoryboard::registerScreens();
}
