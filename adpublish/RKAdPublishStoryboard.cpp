#include "adpublish/RKAdPublishStoryboard.h"

#include "adpublish/GEBAdManagerViewController.h"
#include "adpublish/JMVADAnalyseDetailViewController.h"
#include "adpublish/JMVADAnalyseViewController.h"
#include "adpublish/RKAdContentViewController.h"
#include "adpublish/RKAdManagerDetailViewController.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdTemplateViewController.h"
#include "model/adpublish/JMVADAnalyseModel.h"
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
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kManagerIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<GEBAdManagerViewController>();
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kManagerDetailIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdManagerDetailViewController>();
    screen->setAdInfo(adPublishRecordArgument<RKAdsModel>(arguments, {"adInfo"}));
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    if (arguments.is_object() && arguments.contains("rowInAdArr")) {
      screen->setRowInAdArr(static_cast<long>(foundation::RecordFields::readInteger(arguments["rowInAdArr"]).value_or(0)));
    }
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kAnalyseIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<JMVADAnalyseViewController>();
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kAnalyseDetailIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<JMVADAnalyseDetailViewController>();
    screen->setModel(adPublishRecordArgument<JMVADAnalyseModel>(arguments, {"model"}));
    return screen;
  });
  // The preview comes later; until then the road ends on a titled screen.
  if (!ui::ScreenFactory::hasScreen(kStoryboard, kPreviewIdentifier)) {
    ui::ScreenFactory::registerScreen(kStoryboard, kPreviewIdentifier,
                                      [] { return RKMainStoryboard::placeholderScreen(kPreviewTitle); });
  }
}
