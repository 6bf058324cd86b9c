#pragma once

// The ad detail screen of the storyboard "RKBrowse" ("GEBAdDetailsViewController", opened with
// the arguments "adId", "shopDistance", "rowInAdArr", "currentCity", "adType" and
// "isFromCollectStore").
class RKAdDetailStoryboard {
 public:
  static void registerScreens();

  RKAdDetailStoryboard() = delete;
};
