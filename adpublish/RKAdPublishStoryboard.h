#pragma once

// The storyboard "RKAdPublish": the screens of ad publishing, by their class names. Arguments
// (JSON objects) carry records as their dictionaries:
//   "RKAdTemplateViewController": "storeInfo" (the managed store; "storeModel" is read too).
//   "RKAdEditViewController": "storeInfo", "adInfo" (the ad published again, or absent) and
//     "adReleaseType" (0 default template, 1 big picture).
//   "RKAdContentViewController": "content".
//   "RKAdPreviewViewController": "adReleaseModel", "storeInfo", "adInfo"; the screen takes the
//     same record and the picture through RKAdPublishInputs.
//   "RKAdParameterViewController": "adReleaseModel", "adInfo" (the preview hands over the same
//     record instead).
//   "RKAdRangeViewController": no arguments; its opener sets the list and the callback.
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
  static constexpr const char* kParameterIdentifier = "RKAdParameterViewController";
  static constexpr const char* kRangeIdentifier = "RKAdRangeViewController";
  static constexpr const char* kManagerIdentifier = "GEBAdManagerViewController";
  static constexpr const char* kManagerDetailIdentifier = "RKAdManagerDetailViewController";
  static constexpr const char* kAnalyseIdentifier = "JMVADAnalyseViewController";
  static constexpr const char* kAnalyseDetailIdentifier = "JMVADAnalyseDetailViewController";

  static void registerScreens();

  RKAdPublishStoryboard() = delete;
};
