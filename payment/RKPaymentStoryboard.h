#pragma once

// The storyboard "RKPayment": the payment and wallet screens other areas open by identifier.
//   "RKStorePaymentViewController"  the merchant deposit; arguments "storeId", "storeName" and
//                                   "residueNum" (or the managed store record's dictionary)
//   "RKGetCashViewController"       withdrawal; "availableCash" (fen), "isFromShop", "shopId"
//   "RKGetCashRecordViewController" the user's withdrawals
//   "RKGetCashDetailViewController" one withdrawal; "tradeOrderNo"
//   "RKTradingRecordController"     the user's money movements
// and the wallet tab ("RKMain", "RKTreasureViewController").
class RKPaymentStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKPayment";
  static constexpr const char* kStorePaymentIdentifier = "RKStorePaymentViewController";

  static void registerScreens();

  RKPaymentStoryboard() = delete;
};
