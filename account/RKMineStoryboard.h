#pragma once

// The "mine" tab's screens in the screen factory: the tab's first screen under ("RKMain",
// "DLNMineViewController") and, under "RKAccount", the screens others open (friends from the
// wallet, the password change from settings). Screens of other areas that the tab opens get
// titled placeholders until their areas register them.
class RKMineStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKAccount";

  static void registerScreens();

  RKMineStoryboard() = delete;
};
