/*
 * Ties each merchant screen built here to its identifier under kStoryboard, so an opener needs
 * only the names and a Json of arguments. registerScreens() just hands builders to the screen
 * factory; no controller is made until a builder runs, and each run makes a fresh one. The two
 * helpers above it turn loosely shaped arguments into what the constructors take: a text that may
 * be empty, or a shop record that is never null. A builder therefore returns a controller even
 * when its arguments are missing or of the wrong kind.
 */
#include "merchant/RKMerchantStoryboard.h"

#include "merchant/JMVVIPViewController.h"
#include "merchant/RKGoodsListViewController.h"
#include "merchant/RKGoodsReleaseViewController.h"
#include "merchant/RKShopOrderViewController.h"
#include "merchant/RKShopWantToGoViewController.h"
#include "merchant/RKShopsClauseController.h"
#include "merchant/RKStoreInfoViewController.h"
#include "merchant/RKStoreListViewController.h"
#include "merchant/RKStoreViewController.h"
#include "merchant/RKTimeLimitViewController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ScreenFactory.h"

namespace {

// Arguments that are no object, a missing key and a value that stringValue() cannot read all end
// as "", so a screen given no id gets an empty one.
std::string RKMerchantStoryboardText(const Json& arguments, const char* key) {
  if (!arguments.is_object() || !arguments.contains(key)) return "";
  return foundation::stringValue(arguments[key]).value_or("");
}

// The shop record the caller hands over ("shopInfo", or "storeInfo" as other screens name it).
std::shared_ptr<RKManagerStoreModel> RKMerchantStoryboardShop(const Json& arguments) {
  std::shared_ptr<RKManagerStoreModel> store;
  // The order of the keys is the order of preference. "storeInfo" is read only while store is
  // still null, so it also steps in when "shopInfo" is present but yields no record.
  for (const char* key : {"shopInfo", "storeInfo"}) {
    if (!store && arguments.is_object() && arguments.contains(key)) {
      store = foundation::Record::fromJson<RKManagerStoreModel>(arguments[key]);
    }
  }
  // The blank record spares the goods release and time limit screens a null shop.
  return store ? store : std::make_shared<RKManagerStoreModel>();
}

}  // namespace

void RKMerchantStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(kStoryboard, kStoreListIdentifier,
                                    [] { return std::make_shared<RKStoreListViewController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStoreIdentifier, [](const Json& arguments) {
    // contains() comes before the lookup, so a caller that leaves "fromPush" out gets the Service
    // origin.
    const bool pushed = arguments.is_object() && arguments.contains("fromPush") &&
                        foundation::boolValue(arguments["fromPush"]);
    return std::make_shared<RKStoreViewController>(
        RKMerchantStoryboardText(arguments, "storeId"),
        pushed ? RKStoreViewController::StoreIdOrigin::Push : RKStoreViewController::StoreIdOrigin::Service);
  });
  // The editor works on its own record made from the dictionary; the store home loads the shop
  // afresh whenever it shows again, so the saved data reaches it that way.
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kStoreInfoIdentifier, [](const Json& arguments) {
    // Unlike the privilege editor below, this screen is handed a null store when "storeInfo" is
    // absent or gives no record, so its constructor has to accept null.
    std::shared_ptr<RKManagerStoreModel> store;
    if (arguments.is_object() && arguments.contains("storeInfo")) {
      store = foundation::Record::fromJson<RKManagerStoreModel>(arguments["storeInfo"]);
    }
    return std::make_shared<RKStoreInfoViewController>(store);
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kVIPIdentifier, [](const Json& arguments) {
    std::shared_ptr<RKManagerStoreModel> store;
    if (arguments.is_object() && arguments.contains("storeInfo")) {
      store = foundation::Record::fromJson<RKManagerStoreModel>(arguments["storeInfo"]);
    }
    // Only "storeInfo" is read for this screen, not "shopInfo", and a blank record replaces a
    // missing one. The coin flag is false unless "isOVMoney" is given and reads as true.
    if (!store) store = std::make_shared<RKManagerStoreModel>();
    const bool coin = arguments.is_object() && arguments.contains("isOVMoney") &&
                      foundation::boolValue(arguments["isOVMoney"]);
    return std::make_shared<JMVVIPViewController>(store, coin);
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kGoodsReleaseIdentifier, [](const Json& arguments) {
    return std::make_shared<RKGoodsReleaseViewController>(RKMerchantStoryboardShop(arguments));
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kTimeLimitIdentifier, [](const Json& arguments) {
    return std::make_shared<RKTimeLimitViewController>(RKMerchantStoryboardShop(arguments));
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kGoodsListIdentifier, [](const Json& arguments) {
    return std::make_shared<RKGoodsListViewController>(RKMerchantStoryboardText(arguments, "shopId"));
  });

  // The registration road: terms, two steps and the finish page, each pushed by the one before.
  ui::ScreenFactory::registerScreen(kStoryboard, kShopsClauseIdentifier,
                                    [] { return std::make_shared<RKShopsClauseController>(); });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kShopOrderIdentifier, [](const Json& arguments) {
    return std::make_shared<RKShopOrderViewController>(RKMerchantStoryboardText(arguments, "shopId"));
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kWantToGoIdentifier, [](const Json& arguments) {
    return std::make_shared<RKShopWantToGoViewController>(RKMerchantStoryboardText(arguments, "shopId"));
  });
}
