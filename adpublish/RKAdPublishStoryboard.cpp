#include "adpublish/RKAdPublishStoryboard.h"

#include "adpublish/RKAdContentViewController.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdParameterViewController.h"
#include "adpublish/RKAdPreviewViewController.h"
#include "adpublish/RKAdRangeViewController.h"
#include "adpublish/RKAdTemplateViewController.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

namespace {

template <class T>
std::shared_ptr<T> adPublishRecordArgument(const Json& arguments, std::initializer_list<const char*> keys) {
  if (!arguments.is_object()) return nullptr;
  for (const char* key : keys) {
    auto it = arguments.find(key);
    if (it != arguments.end() && it->is_object()) return foundation::Record::fromJson<T>(*it);
  }
  return nullptr;
}

std::shared_ptr<RKManagerStoreModel> adPublishStoreArgument(const Json& arguments) {
  return adPublishRecordArgument<RKManagerStoreModel>(arguments, {"storeInfo", "storeModel"});
}

}  // namespace

void RKAdPublishStoryboard::registerScreens() {
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kTemplateIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdTemplateViewController>();
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kEditIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdEditViewController>();
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    screen->setAdInfo(adPublishRecordArgument<RKAdsModel>(arguments, {"adInfo"}));
    if (arguments.is_object() && arguments.contains("adReleaseType")) {
      auto type = foundation::RecordFields::readInteger(arguments["adReleaseType"]);
      if (type && *type >= 0) screen->setAdReleaseType(static_cast<unsigned long>(*type));
    }
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kContentIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdContentViewController>();
    if (arguments.is_object() && arguments.contains("content")) {
      screen->setContent(foundation::RecordFields::readText(arguments["content"]));
    }
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kPreviewIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdPreviewViewController>();
    // An opener that cannot hand the record over by reference gives its dictionary.
    screen->setAdReleaseModel(adPublishRecordArgument<RKAdReleaseModel>(arguments, {"adReleaseModel"}));
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    screen->setAdInfo(adPublishRecordArgument<RKAdsModel>(arguments, {"adInfo"}));
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kParameterIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdParameterViewController>();
    screen->setAdReleaseModel(adPublishRecordArgument<RKAdReleaseModel>(arguments, {"adReleaseModel"}));
    screen->setAdInfo(adPublishRecordArgument<RKAdsModel>(arguments, {"adInfo"}));
    return screen;
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kRangeIdentifier, [] { return std::make_shared<RKAdRangeViewController>(); });
}
