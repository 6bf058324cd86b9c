#pragma once

// The storyboard "RKPayment": the payment and wallet screens other areas open by identifier.
//   "RKStorePaymentViewController"  the merchant deposit; arguments "storeId", "storeName" and
//                                   "residueNum" (or the managed store record's dictionary)
//   "RKUserOrderViewController"     the consumer's orders (go-to-shop and goods); no arguments
class RKPaymentStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKPayment";
  static constexpr const char* kStorePaymentIdentifier = "RKStorePaymentViewController";
  static constexpr const char* kUserOrderIdentifier = "RKUserOrderViewController";

  static void registerScreens();

  RKPaymentStoryboard() = delete;
};
