#include "browse/RKAdDetailStoryboard.h"

#include "browse/GEBAdDetailsViewController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

#include <string>

namespace {

// A pushed screen of another task: a base screen with its title until the real one registers.
void registerPushedPlaceholder(const std::string& storyboard, const std::string& identifier, const std::string& title) {
  if (ui::ScreenFactory::hasScreen(storyboard, identifier)) return;
  ui::ScreenFactory::registerScreen(storyboard, identifier,
                                    [title] { return RKMainStoryboard::placeholderScreen(title); });
}

}  // namespace

void RKAdDetailStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(
      GEBAdDetailsViewController::kStoryboard, GEBAdDetailsViewController::kIdentifier,
      [](const Json& arguments) { return GEBAdDetailsViewController::withArguments(arguments); });
  registerPushedPlaceholder("RKBrowse", "GEBStoreDetailsViewController", "商家详情");
  registerPushedPlaceholder("RKBrowse", "RKGoToShopController", "到店路线");
  registerPushedPlaceholder("RKPayment", "RKPayTheBillViewController", "优惠买单");
  registerPushedPlaceholder("RKPayment", "RKStrategyViewController", "赚钱攻略");
  registerPushedPlaceholder("RKAccount", "JMVGenderViewController", "完善资料");
}
