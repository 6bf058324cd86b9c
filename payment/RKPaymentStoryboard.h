#pragma once

// The storyboard "RKPayment": the payment and wallet screens other areas open by identifier.
//   "RKStorePaymentViewController"  the merchant deposit; arguments "storeId", "storeName" and
//                                   "residueNum" (or the managed store record's dictionary)
//   "RKTimeLimitPayViewController"  buying goods; argument "adId"
//   "RKUserGoodsOrderListViewController"    the consumer's goods orders (a page of the order screen)
//   "RKUserGoodsOrderDetailViewController"  one goods order; arguments "orderId", "isFromPay"
class RKPaymentStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKPayment";
  static constexpr const char* kStorePaymentIdentifier = "RKStorePaymentViewController";
  static constexpr const char* kTimeLimitPayIdentifier = "RKTimeLimitPayViewController";
  static constexpr const char* kGoodsOrderListIdentifier = "RKUserGoodsOrderListViewController";
  static constexpr const char* kGoodsOrderDetailIdentifier = "RKUserGoodsOrderDetailViewController";

  static void registerScreens();

  RKPaymentStoryboard() = delete;
};
