/*
 * Registers the ad detail screen with the screen factory, which can open it by name only after
 * registerScreens has run.
 */
#include "browse/RKAdDetailStoryboard.h"

#include "browse/GEBAdDetailsViewController.h"
#include "platform/ui/ScreenFactory.h"

#include <string>

void RKAdDetailStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(
      GEBAdDetailsViewController::kStoryboard, GEBAdDetailsViewController::kIdentifier,
      [](const Json& arguments) { return GEBAdDetailsViewController::withArguments(arguments); });
}
