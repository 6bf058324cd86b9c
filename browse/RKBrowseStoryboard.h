#pragma once

// The screens of consumer browsing: the home tab's first screen under ("RKMain",
// "RKHomeViewController") and the "RKBrowse" storyboard's screens.
class RKBrowseStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKBrowse";
  static constexpr const char* kAdDetailIdentifier = "GEBAdDetailsViewController";

  static void registerScreens();

  RKBrowseStoryboard() = delete;
};
