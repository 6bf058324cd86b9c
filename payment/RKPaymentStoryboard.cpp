#include "payment/RKPaymentStoryboard.h"

#include "payment/RKGetCashDetailViewController.h"
#include "payment/RKGetCashRecordViewController.h"
#include "payment/RKGetCashViewController.h"
#include "payment/RKStorePaymentViewController.h"
#include "payment/RKTradingRecordController.h"
#include "payment/RKTreasureViewController.h"
#include "shell/RKMainStoryboard.h"
#include "platform/ui/ScreenFactory.h"

void RKPaymentStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStorePaymentIdentifier, [](const Json& arguments) {
    return RKStorePaymentViewController::withArguments(arguments);
  });
  ui::ScreenFactory::registerScreen(RKMainStoryboard::kStoryboard, RKTreasureViewController::kIdentifier,
                                    [] { return std::make_shared<RKTreasureViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, RKGetCashViewController::kIdentifier,
                                                 [](const Json& arguments) {
                                                   return RKGetCashViewController::withArguments(arguments);
                                                 });
  ui::ScreenFactory::registerScreen(kStoryboard, "RKGetCashRecordViewController",
                                    [] { return std::make_shared<RKGetCashRecordViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, RKGetCashDetailViewController::kIdentifier,
                                                 [](const Json& arguments) {
                                                   auto detail = std::make_shared<RKGetCashDetailViewController>();
                                                   if (arguments.is_object()) {
                                                     Json id = arguments.value("tradeOrderNo", Json());
                                                     if (id.is_number()) id = id.dump();
                                                     if (id.is_string()) detail->setTradeOrderNo(id.get<std::string>());
                                                   }
                                                   return detail;
                                                 });
  ui::ScreenFactory::registerScreen(kStoryboard, RKTradingRecordController::kIdentifier,
                                    [] { return std::make_shared<RKTradingRecordController>(); });
  // Opened from the wallet; built elsewhere.
  if (!ui::ScreenFactory::hasScreen(kStoryboard, "RKStrategyViewController")) {
    ui::ScreenFactory::registerScreen(kStoryboard, "RKStrategyViewController",
                                      [] { return RKMainStoryboard::placeholderScreen("赚钱攻略"); });
  }
}
