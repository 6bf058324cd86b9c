/*
 * Registers a creator for each publishing screen, which turns a JSON argument object into typed
 * records and hands them to the screen's setters. Records are read through two routes: a generic
 * one that needs a complete dictionary, and a field-by-field one for the release record. Missing
 * or malformed arguments do not stop a screen from being built; it then receives a null record or
 * keeps its own initial value. The creators capture nothing, so each call depends on its arguments
 * alone.
 */
#include "adpublish/RKAdPublishStoryboard.h"

#include "adpublish/GEBAdManagerViewController.h"
#include "adpublish/JMVADAnalyseDetailViewController.h"
#include "adpublish/JMVADAnalyseViewController.h"
#include "adpublish/RKAdContentViewController.h"
#include "adpublish/RKAdManagerDetailViewController.h"
#include "adpublish/RKAdEditViewController.h"
#include "adpublish/RKAdParameterViewController.h"
#include "adpublish/RKAdPreviewViewController.h"
#include "adpublish/RKAdRangeViewController.h"
#include "adpublish/RKAdTemplateViewController.h"
#include "model/adpublish/JMVADAnalyseModel.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKMainStoryboard.h"

namespace {

// Tries the keys in the order given and converts the first one that holds an object. Null comes
// back when the arguments are not an object or no key fits, so callers pass the result on without
// a check of their own.
template <class T>
std::shared_ptr<T> adPublishRecordArgument(const Json& arguments, std::initializer_list<const char*> keys) {
  if (!arguments.is_object()) return nullptr;
  for (const char* key : keys) {
    auto it = arguments.find(key);
    // A key holding null or text is passed over: {"storeInfo": null, "storeModel": {...}} reads
    // the second. Once an object is found its conversion is final, and a later key is not tried
    // even if that conversion yields nothing.
    if (it != arguments.end() && it->is_object()) return foundation::Record::fromJson<T>(*it);
  }
  return nullptr;
}

// "storeInfo" comes first, so it wins when both keys hold an object.
std::shared_ptr<RKManagerStoreModel> adPublishStoreArgument(const Json& arguments) {
  return adPublishRecordArgument<RKManagerStoreModel>(arguments, {"storeInfo", "storeModel"});
}

// The release record from its dictionary. Its fields are all required on the wire, so a record
// still being filled (nulls in it) does not read as a record; here each field is taken as it is.
std::shared_ptr<RKAdReleaseModel> adPublishReleaseArgument(const Json& arguments) {
  // The key is tested before the lookup below, because the arguments are const and a missing
  // member cannot be added by reading it.
  if (!arguments.is_object() || !arguments.contains("adReleaseModel")) return nullptr;
  const Json& fields = arguments["adReleaseModel"];
  if (!fields.is_object()) return nullptr;
  auto model = std::make_shared<RKAdReleaseModel>();
  using foundation::RecordFields;
  // A missing key becomes a null value, so absent and null fields take the same path through the
  // readers. The result is a copy, not a reference into the arguments.
  auto value = [&](const char* key) { return fields.contains(key) ? fields[key] : Json(); };
  // Pairs each key with the address of its field in the new model. The model outlives the table,
  // so the pointers stay valid through the loop. A new text field needs an entry here, or it is
  // dropped when the record travels as a dictionary.
  const std::pair<const char*, std::optional<std::string>*> texts[] = {
      {"shopId", &model->shopId}, {"image", &model->image}, {"title", &model->title}, {"descp", &model->descp},
      {"startDate", &model->startDate}, {"endDate", &model->endDate},
      {"promotionStartDate", &model->promotionStartDate}, {"promotionEndDate", &model->promotionEndDate},
      {"matchRange", &model->matchRange}, {"maxInterestNum", &model->maxInterestNum},
      {"matchSex", &model->matchSex}, {"matchMinAge", &model->matchMinAge}, {"matchMaxAge", &model->matchMaxAge},
      {"matchSalary", &model->matchSalary}, {"preId", &model->preId}};
  // Each field is assigned even when the reader finds no text, which leaves that field without a
  // value instead of failing the whole record.
  for (const auto& [key, field] : texts) *field = RecordFields::readText(value(key));
  if (const Json interests = value("matchInterests"); interests.is_array()) {
    // Entries that do not read as text are skipped, so the list can be shorter than the array
    // sent. An empty array still sets an empty list, while a missing or non-array value leaves the
    // field as the model made it.
    std::vector<std::string> ids;
    for (const auto& id : interests) {
      if (auto text = RecordFields::readText(id)) ids.push_back(*text);
    }
    model->matchInterests = ids;
  }
  // Assigned just when an integer is read; otherwise the model's initial type stays, unlike the
  // text fields above, which are overwritten regardless.
  if (auto type = RecordFields::readInteger(value("type"))) model->type = static_cast<int>(*type);
  model->isSelectedPrivilege = RecordFields::readBoolean(value("isSelectedPrivilege"));
  model->isSelectedOvbPrivilege = RecordFields::readBoolean(value("isSelectedOvbPrivilege"));
  return model;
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
      // The sign is tested before the cast, since -1 would turn into a huge unsigned number. A
      // negative or unreadable type leaves the editor's own initial type in place.
      if (type && *type >= 0) screen->setAdReleaseType(static_cast<unsigned long>(*type));
    }
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kContentIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdContentViewController>();
    if (arguments.is_object() && arguments.contains("content")) {
      // Set when the key is present, even if its value does not read as text; without the key the
      // screen keeps its initial content.
      screen->setContent(foundation::RecordFields::readText(arguments["content"]));
    }
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kPreviewIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdPreviewViewController>();
    // An opener that cannot hand the record over by reference gives its dictionary.
    screen->setAdReleaseModel(adPublishReleaseArgument(arguments));
    screen->setStoreInfo(adPublishStoreArgument(arguments));
    screen->setAdInfo(adPublishRecordArgument<RKAdsModel>(arguments, {"adInfo"}));
    return screen;
  });
  ui::ScreenFactory::registerScreenWithArguments(kStoryboard, kParameterIdentifier, [](const Json& arguments) {
    auto screen = std::make_shared<RKAdParameterViewController>();
    // This record is newly built from the dictionary, so edits made on the screen do not reach the
    // record the opener holds.
    screen->setAdReleaseModel(adPublishReleaseArgument(arguments));
    screen->setAdInfo(adPublishRecordArgument<RKAdsModel>(arguments, {"adInfo"}));
    return screen;
  });
  ui::ScreenFactory::registerScreen(kStoryboard, kRangeIdentifier, [] { return std::make_shared<RKAdRangeViewController>(); });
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
      // A present but unreadable row counts as 0, while a missing key leaves the screen's initial
      // row untouched.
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
}
