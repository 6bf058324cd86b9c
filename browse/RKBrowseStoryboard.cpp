/*
 * Registers makers for the browsing screens with the screen factory, under a storyboard name and
 * an identifier. Registration builds no screen: a maker runs when the factory calls it, and a
 * screen that takes arguments gets them as Json before it is handed back. The call has to come
 * before the first request for one of these screens.
 */
#include "browse/RKBrowseStoryboard.h"

#include "browse/DLNCollectAdViewController.h"
#include "browse/DLNCollectStoreViewController.h"
#include "browse/GEBStoreDetailsViewController.h"
#include "browse/RKActivitiesViewController.h"
#include "browse/RKHomeViewController.h"
#include "browse/RKScreeningController.h"
#include "platform/ui/ScreenFactory.h"

void RKBrowseStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreen(RKHomeViewController::kStoryboard, RKHomeViewController::kIdentifier,
                                    [] { return std::make_shared<RKHomeViewController>(); });
  // This screen is built empty and then given its arguments, while the other makers with arguments
  // leave both steps to the class's own withArguments.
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
    // Set in the maker, so that whoever pushes the screen need not remember to hide the bottom
    // bar.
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
