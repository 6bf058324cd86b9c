#include "payment/RKPaymentStoryboard.h"

#include "payment/RKStorePaymentViewController.h"
#include "payment/RKTimeLimitPayViewController.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "payment/RKUserGoodsOrderListViewController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

void RKPaymentStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStorePaymentIdentifier, [](const Json& arguments) {
    return RKStorePaymentViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kTimeLimitPayIdentifier, [](const Json& arguments) {
    return RKTimeLimitPayViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kGoodsOrderListIdentifier,
                                    [] { return std::make_shared<RKUserGoodsOrderListViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kGoodsOrderDetailIdentifier, [](const Json& arguments) {
    return RKUserGoodsOrderDetailViewController::withArguments(arguments);
  });
  // The help page the purchase pushes, until its own screen is registered.
  if (!ui::ScreenFactory::hasScreen(kStoryboard, "JMVQuestionViewController")) {
    ui::ScreenFactory::registerScreen(kStoryboard, "JMVQuestionViewController",
                                      [] { return RKMainStoryboard::placeholderScreen("帮助"); });
  }
}
