#pragma once

// The route screen in the storyboard "RKBrowse", under its class name "RKGoToShopController".
// Its arguments are its inputs:
//   "locPt", "shopCoordinate": {"latitude": .., "longitude": ..} or [lat, lon] (numbers or
//       numeric text); absent or unreadable: (0, 0)
//   "shopName", "adress", "distance": text (a number is taken as its text)
class RKRouteStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKBrowse";
  static constexpr const char* kGoToShopIdentifier = "RKGoToShopController";

  static void registerScreens();

  RKRouteStoryboard() = delete;
};
