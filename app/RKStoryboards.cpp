/*
 * Has the storyboards register their screens, then installs the hook by which the wallet passes
 * its success callback to the real-name screen. The hook takes a plain ui::ViewController, and the
 * concrete class is looked up only here. main calls this once, before it shows the window and runs
 * the delegate's launch.
 */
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
#include "payment/RKTreasureViewController.h"
#include "account/RKRealNameViewController.h"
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
  // The wallet's real-name check reports its success back to the wallet.
  RKTreasureViewController::setRealNameSuccessSetter([](ui::ViewController& screen, std::function<void()> success) {
    // The pointer form of dynamic_cast gives null for a screen of another class, so the callback
    // is then dropped without an error.
    if (auto* realName = dynamic_cast<RKRealNameViewController*>(&screen)) realName->setSuccess(std::move(success));
  });
}
