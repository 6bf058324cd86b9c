#include "payment/RKPaymentStoryboard.h"

#include "payment/JMVQuestionViewController.h"
#include "payment/RKPayTheBillViewController.h"
#include "payment/RKStorePaymentViewController.h"
#include "payment/RKStrategyViewController.h"
#include "payment/RKUserOrderViewController.h"
#include "payment/RKTimeLimitPayViewController.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "payment/RKUserGoodsOrderListViewController.h"
#include "platform/ui/ScreenFactory.h"

void RKPaymentStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStorePaymentIdentifier, [](const Json& arguments) {
    return RKStorePaymentViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kPayTheBillIdentifier, [](const Json& arguments) {
    return RKPayTheBillViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kStrategyIdentifier,
                                    [] { return std::make_shared<RKStrategyViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kQuestionIdentifier, [](const Json& arguments) {
    return JMVQuestionViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kUserOrderIdentifier,
                                    [] { return std::make_shared<RKUserOrderViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kTimeLimitPayIdentifier, [](const Json& arguments) {
    return RKTimeLimitPayViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kGoodsOrderListIdentifier,
                                    [] { return std::make_shared<RKUserGoodsOrderListViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kGoodsOrderDetailIdentifier, [](const Json& arguments) {
    return RKUserGoodsOrderDetailViewController::withArguments(arguments);
  });
}
