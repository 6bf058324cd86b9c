#include "browse/RKBrowseStoryboard.h"

#include "browse/RKHomeViewController.h"
#include "browse/RKScreeningController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

void RKBrowseStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(RKHomeViewController::kStoryboard, RKHomeViewController::kIdentifier,
                                    [] { return std::make_shared<RKHomeViewController>(); });
  // The ad detail is pushed onto the feed's stack: until it is built, a titled screen of its own
  // (not a stack) stands in.
  if (!ui::ScreenFactory::hasScreen(kStoryboard, kAdDetailIdentifier)) {
    ui::ScreenFactory::registerScreen(kStoryboard, kAdDetailIdentifier,
                                      [] { return RKMainStoryboard::placeholderScreen("广告详情"); });
  }
  ui::ScreenFactory::registerScreenWithArguments(
      RKScreeningController::kStoryboard, RKScreeningController::kIdentifier, [](const Json& arguments) {
        auto screen = std::make_shared<RKScreeningController>();
        screen->setArguments(arguments);
        return screen;
      });
  // A banner's activity page is pushed onto the feed's stack: a titled screen stands in until
  // the page is built.
  if (!ui::ScreenFactory::hasScreen(kStoryboard, "RKActivitiesViewController")) {
    ui::ScreenFactory::registerScreen(kStoryboard, "RKActivitiesViewController",
                                      [] { return RKMainStoryboard::placeholderScreen("活动"); });
  }
}
