#include "app/RKStoryboards.h"

#include "account/RKAccountStoryboard.h"
#include "account/RKLoginAndRegisterStoryboard.h"
#include "adpublish/RKAdPublishStoryboard.h"
#include "browse/RKRouteStoryboard.h"
#include "browse/mall/RKMallStoryboard.h"
#include "browse/RKBrowseStoryboard.h"
#include "account/RKMineStoryboard.h"
#include "merchant/RKMerchantStoryboard.h"
#include "browse/RKAdDetailStoryboard.h"
#include "payment/RKPaymentStoryboard.h"
#include "shell/RKMainStoryboard.h"

void RKStoryboards::registerAll() {
  RKMainStoryboard::registerScreens();
  RKLoginAndRegisterStoryboard::registerScreens();
  RKRouteStoryboard::registerScreens();
  RKMallStoryboard::registerScreens();
  RKBrowseStoryboard::registerScreens();
  RKMineStoryboard::registerScreens();
  RKMerchantStoryboard::registerScreens();
  RKAccountStoryboard::registerScreens();
  RKAdDetailStoryboard::registerScreens();
  RKAdPublishStoryboard::registerScreens();
  RKPaymentStoryboard::registerScreens();
}
