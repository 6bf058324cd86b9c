#include "browse/RKBrowseStoryboard.h"

#include "browse/DLNCollectAdViewController.h"
#include "browse/DLNCollectStoreViewController.h"
#include "browse/GEBStoreDetailsViewController.h"
#include "browse/RKActivitiesViewController.h"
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
  ui::ScreenFactory::registerScreenWithArguments(
      kStoryboard, DLNCollectAdViewController::kIdentifier,
      [](const Json& arguments) { return DLNCollectAdViewController::withArguments(arguments); });
  ui::ScreenFactory::registerScreen(kStoryboard, DLNCollectStoreViewController::kIdentifier, [] {
    auto screen = std::make_shared<DLNCollectStoreViewController>();
    screen->setHidesBottomBarWhenPushed(true);
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(
      kStoryboard, GEBStoreDetailsViewController::kIdentifier,
      [](const Json& arguments) { return GEBStoreDetailsViewController::withArguments(arguments); });
  ui::ScreenFactory::registerScreenWithArguments(
      kStoryboard, RKActivitiesViewController::kIdentifier,
      [](const Json& arguments) { return RKActivitiesViewController::withArguments(arguments); });
}
