#pragma once

// The ad detail screen of the storyboard "RKBrowse" ("GEBAdDetailsViewController", opened with
// the arguments "adId", "shopDistance", "rowInAdArr", "currentCity", "adType" and
// "isFromCollectStore"), and titled placeholders for the screens it opens that are not built yet.
class RKAdDetailStoryboard {
 public:
  static void registerScreens();

  RKAdDetailStoryboard() = delete;
};
