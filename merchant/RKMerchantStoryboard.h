#pragma once

// The merchant's screens in the screen factory, storyboard "RKMerchant": the store list, the
// store home (arguments "storeId" and "fromPush", true for an id that a push brought) and the privilege editor (arguments "storeInfo", the shop's
// record as a dictionary, and "isOVMoney"). The screens the store home opens that other parts of
// the app build and register are named here too.
class RKMerchantStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKMerchant";
  static constexpr const char* kAdPublishStoryboard = "RKAdPublish";
  static constexpr const char* kPaymentStoryboard = "RKPayment";

  static constexpr const char* kStoreListIdentifier = "RKStoreListViewController";
  static constexpr const char* kStoreIdentifier = "RKStoreViewController";
  static constexpr const char* kVIPIdentifier = "JMVVIPViewController";

  // Opened from here, built elsewhere.
  static constexpr const char* kShopsClauseIdentifier = "RKShopsClauseController";
  static constexpr const char* kStoreInfoIdentifier = "RKStoreInfoViewController";
  static constexpr const char* kGoodsReleaseIdentifier = "RKGoodsReleaseViewController";
  static constexpr const char* kTimeLimitIdentifier = "RKTimeLimitViewController";
  static constexpr const char* kWantToGoIdentifier = "RKShopWantToGoViewController";
  static constexpr const char* kShopOrderIdentifier = "RKShopOrderViewController";
  static constexpr const char* kGoodsListIdentifier = "RKGoodsListViewController";
  static constexpr const char* kAdTemplateIdentifier = "RKAdTemplateViewController";
  static constexpr const char* kAdManagerIdentifier = "GEBAdManagerViewController";
  static constexpr const char* kAdAnalyseIdentifier = "JMVADAnalyseViewController";
  static constexpr const char* kAdManagerDetailIdentifier = "RKAdManagerDetailViewController";
  static constexpr const char* kStorePaymentIdentifier = "RKStorePaymentViewController";
  static constexpr const char* kGetCashIdentifier = "RKGetCashViewController";

  static void registerScreens();

  RKMerchantStoryboard() = delete;
};
