#pragma once

// The storyboard "RKPayment": the payment and wallet screens other areas open by identifier.
//   "RKStorePaymentViewController"  the merchant deposit; arguments "storeId", "storeName" and
//                                   "residueNum" (or the managed store record's dictionary)
//   "RKPayTheBillViewController"    pays the bill of a go-to-shop order; argument "orderId"
//   "RKStrategyViewController"      the page on raising earnings; no arguments
//   "JMVQuestionViewController"     a help page titled by itself; argument "urlStr"
//   "RKGetCashViewController"       withdrawal; "availableCash" (fen), "isFromShop", "shopId"
//   "RKGetCashRecordViewController" the user's withdrawals
//   "RKGetCashDetailViewController" one withdrawal; "tradeOrderNo"
//   "RKTradingRecordController"     the user's money movements
// and the wallet tab ("RKMain", "RKTreasureViewController").
//   "RKUserOrderViewController"     the consumer's orders (go-to-shop and goods); no arguments
//   "RKTimeLimitPayViewController"  buying goods; argument "adId"
//   "RKUserGoodsOrderListViewController"    the consumer's goods orders (a page of the order screen)
//   "RKUserGoodsOrderDetailViewController"  one goods order; arguments "orderId", "isFromPay"
class RKPaymentStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKPayment";
  static constexpr const char* kStorePaymentIdentifier = "RKStorePaymentViewController";
  static constexpr const char* kPayTheBillIdentifier = "RKPayTheBillViewController";
  static constexpr const char* kStrategyIdentifier = "RKStrategyViewController";
  static constexpr const char* kQuestionIdentifier = "JMVQuestionViewController";
  static constexpr const char* kUserOrderIdentifier = "RKUserOrderViewController";
  static constexpr const char* kTimeLimitPayIdentifier = "RKTimeLimitPayViewController";
  static constexpr const char* kGoodsOrderListIdentifier = "RKUserGoodsOrderListViewController";
  static constexpr const char* kGoodsOrderDetailIdentifier = "RKUserGoodsOrderDetailViewController";

  static void registerScreens();

  RKPaymentStoryboard() = delete;
};
