/*
 * Registers the mall's screens under a storyboard and screen name, so that they can be opened by
 * name with Json arguments. The two detail screens read their arguments inside the factory
 * function, so their ids are set before the screen is handed out.
 */
#include "browse/mall/RKMallStoryboard.h"

#include "browse/mall/RKGoodsDetailController.h"
#include "browse/mall/RKRealityShopDetailViewController.h"
#include "browse/mall/RKShopMallViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

namespace {

// Arguments that are no object, a missing key and an unreadable value all give an empty text.
std::string mallArgumentText(const Json& arguments, const char* key) {
  if (!arguments.is_object() || !arguments.contains(key)) return "";
  return foundation::RecordFields::readText(arguments[key]).value_or("");
}

// A missing flag counts as false, so without "isFromShopList" the goods screen shows its order
// button.
bool mallArgumentFlag(const Json& arguments, const char* key) {
  return arguments.is_object() && arguments.contains(key) && foundation::boolValue(arguments[key]);
}

}  // namespace

void RKMallStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(RKMainStoryboard::kStoryboard, "RKShopMallViewController",
                                    [] { return std::make_shared<RKShopMallViewController>(); });
  // Makes the fetched mode; a preview additionally needs setPreview on the screen returned.
  ui::ScreenFactory::registerScreenWithArguments(
      "RKBrowse", "RKGoodsDetailController", [](const Json& arguments) -> std::shared_ptr<ui::ViewController> {
        auto screen = std::make_shared<RKGoodsDetailController>();
        screen->setCommodityId(mallArgumentText(arguments, "commodityId"));
        screen->setIsFromShopList(mallArgumentFlag(arguments, "isFromShopList"));
        return screen;
      });
  ui::ScreenFactory::registerScreenWithArguments(
      "RKBrowse", "RKRealityShopDetailViewController", [](const Json& arguments) -> std::shared_ptr<ui::ViewController> {
        auto screen = std::make_shared<RKRealityShopDetailViewController>();
        screen->setCommodityId(mallArgumentText(arguments, "commodityId"));
        return screen;
      });
}
