#pragma once

namespace ui {
class NavigationController;
}

// Where the publishing screens return to when the merchant leaves or ends the publishing of an
// ad. An ad published straight from the shop-registration finish screen (the fast-send mark is
// "1") returns to the screen that opened the registration terms, found on the stack by what it
// is rather than by a fixed depth; when that screen is no longer there (a mark left by an
// interrupted road), the top screen alone goes. Any other publishing pops one screen. The mark is
// "0" afterwards in every case.
class RKAdPublishRoad {
 public:
  // The first screen of the registration road, just above the screen to return to.
  static constexpr const char* kRegistrationTermsScreen = "RKShopsClauseController";
  static constexpr const char* kEditScreen = "RKAdEditViewController";
  static constexpr const char* kTemplateScreen = "RKAdTemplateViewController";

  // Leaves from the top screen of `navigation`, animated.
  static void leave(ui::NavigationController& navigation);
  // The return once an ad is released, from the top screen of `navigation`, animated: as leave()
  // while the fast-send mark is "1"; otherwise to the screen that opened the ad editor (an ad
  // published again: the ad manager or its detail) or, for a new ad, the one that opened the
  // template chooser (the store home). Without an editor on the stack the top screen alone goes.
  static void finish(ui::NavigationController& navigation, bool republished);
  // Whether the fast-send mark is "1".
  static bool isFastSend();

  RKAdPublishRoad() = delete;
};
