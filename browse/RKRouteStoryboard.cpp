/*
 * Registers a factory that makes a new route screen and copies its JSON arguments into it before
 * handing it over. Two small readers turn missing or unreadable values into defaults, so bad input
 * still opens the screen.
 */
#include "browse/RKRouteStoryboard.h"

#include "browse/route/RKGoToShopController.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/Coordinate.h"
#include "platform/ui/ScreenFactory.h"

namespace {

sdk::Coordinate rkRouteCoordinate(const Json& arguments, const char* key) {
  auto it = arguments.find(key);
  if (it == arguments.end()) return {};
  return sdk::coordinateFromJson(*it).value_or(sdk::Coordinate{});
}

std::string rkRouteText(const Json& arguments, const char* key) {
  auto it = arguments.find(key);
  if (it == arguments.end()) return {};
  return foundation::stringValue(*it).value_or("");
}

}  // namespace

void RKRouteStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kGoToShopIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKGoToShopController>();
    // Arguments that are not an object leave the screen's own initial values, while a missing key
    // in an object overwrites them with a default.
    if (arguments.is_object()) {
      screen->setLocPt(rkRouteCoordinate(arguments, "locPt"));
      screen->setShopCoordinate(rkRouteCoordinate(arguments, "shopCoordinate"));
      screen->setShopName(rkRouteText(arguments, "shopName"));
      screen->setAdress(rkRouteText(arguments, "adress"));
      screen->setDistance(rkRouteText(arguments, "distance"));
    }
    return screen;
  });
}
