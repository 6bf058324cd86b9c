#pragma once

// The storyboard "RKAdPublish": the screens of ad publishing, by their class names. Arguments
// (JSON objects) carry records as their dictionaries:
//   "RKAdTemplateViewController": "storeInfo" (the managed store; "storeModel" is read too).
//   "RKAdEditViewController": "storeInfo", "adInfo" (the ad published again, or absent) and
//     "adReleaseType" (0 default template, 1 big picture).
//   "RKAdContentViewController": "content".
//   "RKAdPreviewViewController": "adReleaseModel", "storeInfo", "adInfo"; the screen takes the
//     same record and the picture through RKAdPublishInputs when it implements it.
//   "GEBAdManagerViewController": "storeInfo".
//   "RKAdManagerDetailViewController": "adInfo", "storeInfo" (may be absent) and "rowInAdArr".
//   "JMVADAnalyseViewController": "storeInfo".
//   "JMVADAnalyseDetailViewController": "model" (the analysed ad).
class RKAdPublishStoryboard {
 public:
  static constexpr const char* kStoryboard = "RKAdPublish";
  static constexpr const char* kTemplateIdentifier = "RKAdTemplateViewController";
  static constexpr const char* kEditIdentifier = "RKAdEditViewController";
  static constexpr const char* kContentIdentifier = "RKAdContentViewController";
  static constexpr const char* kPreviewIdentifier = "RKAdPreviewViewController";
  static constexpr const char* kPreviewTitle = "预览广告";
  static constexpr const char* kManagerIdentifier = "GEBAdManagerViewController";
  static constexpr const char* kManagerDetailIdentifier = "RKAdManagerDetailViewController";
  static constexpr const char* kAnalyseIdentifier = "JMVADAnalyseViewController";
  static constexpr const char* kAnalyseDetailIdentifier = "JMVADAnalyseDetailViewController";

  static void registerScreens();

  RKAdPublishStoryboard() = delete;
};
