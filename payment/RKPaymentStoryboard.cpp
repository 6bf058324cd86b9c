/*
 * Ties the storyboard identifiers to functions that build the payment and wallet screens, so other
 * areas can open them without knowing their classes. Screens that need input are registered with a
 * function taking JSON arguments, the others with a plain maker. registerScreens also hands the
 * deposit payment function to the shell's bridge, so it has to run before a screen is opened by
 * identifier or the bridge is used to pay.
 */
#include "payment/RKPaymentStoryboard.h"

#include "payment/Alipay.h"
#include "payment/JMVQuestionViewController.h"
#include "payment/RKGetCashDetailViewController.h"
#include "payment/RKGetCashRecordViewController.h"
#include "payment/RKGetCashViewController.h"
#include "payment/RKPayTheBillViewController.h"
#include "payment/RKStorePaymentViewController.h"
#include "payment/RKStrategyViewController.h"
#include "payment/RKTradingRecordController.h"
#include "payment/RKTreasureViewController.h"
#include "payment/RKUserOrderViewController.h"
#include "payment/RKTimeLimitPayViewController.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "payment/RKUserGoodsOrderListViewController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"
#include "shell/RKPaymentBridge.h"

void RKPaymentStoryboard::registerScreens() {
  // Screens of other areas pay with the deposit account through the shell's bridge.
  RKPaymentBridge::setDepositAccountPay(&Alipay::callAlipayWithTradeOrderNum);
  // The arguments are passed on unread here and below; which keys count, and what happens without
  // them, is decided in each class's withArguments.
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStorePaymentIdentifier, [](const Json& arguments) {
    return RKStorePaymentViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kPayTheBillIdentifier, [](const Json& arguments) {
    return RKPayTheBillViewController::withArguments(arguments);
  });
  // The maker builds a new object on each call, so nothing carries over from an earlier opening of
  // the screen.
  ui::ScreenFactory::registerScreen(kStoryboard, kStrategyIdentifier,
                                    [] { return std::make_shared<RKStrategyViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kQuestionIdentifier, [](const Json& arguments) {
    return JMVQuestionViewController::withArguments(arguments);
  });
  // Registered under the main storyboard instead of kStoryboard, so it has to be opened with that
  // name.
  ui::ScreenFactory::registerScreen(RKMainStoryboard::kStoryboard, RKTreasureViewController::kIdentifier,
                                    [] { return std::make_shared<RKTreasureViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, RKGetCashViewController::kIdentifier,
                                                 [](const Json& arguments) {
                                                   return RKGetCashViewController::withArguments(arguments);
                                                 });
  // This identifier is written out instead of taken from a constant, so a change here must be
  // matched by hand wherever the screen is opened.
  ui::ScreenFactory::registerScreen(kStoryboard, "RKGetCashRecordViewController",
                                    [] { return std::make_shared<RKGetCashRecordViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, RKGetCashDetailViewController::kIdentifier,
                                                 [](const Json& arguments) {
                                                   // This screen's arguments are unpacked here, since
                                                   // it is filled through a setter after being built.
                                                   auto detail = std::make_shared<RKGetCashDetailViewController>();
                                                   // Looking up a key needs an object; with null or a
                                                   // list the screen is still returned, only without a
                                                   // trade order number.
                                                   if (arguments.is_object()) {
                                                     Json id = arguments.value("tradeOrderNo", Json());
                                                     // A number becomes its text, 1024 turning into
                                                     // "1024", so both forms reach the setter alike. A
                                                     // missing key gives null, which fails both tests and
                                                     // leaves the number unset.
                                                     if (id.is_number()) id = id.dump();
                                                     if (id.is_string()) detail->setTradeOrderNo(id.get<std::string>());
                                                   }
                                                   return detail;
                                                 });
  ui::ScreenFactory::registerScreen(kStoryboard, RKTradingRecordController::kIdentifier,
                                    [] { return std::make_shared<RKTradingRecordController>(); });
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
