#pragma once

#include "adpublish/RKAdParameterCells.h"
#include "adpublish/RKAdParameterViewController.h"
#include "adpublish/RKAdPreviewViewController.h"
#include "adpublish/RKAdRangeViewController.h"
#include "api/UJDataHelper.h"
#include "devservice/DemoShops.h"
#include "devservice/store/DemoStore.h"
#include "model/adpublish/RKAdsModel.h"
#include "tests/adpublish/AdPublishScreenTest.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace adpublishtest {

// The last two publishing screens, pushed over a stand-in store home with the record they take by
// reference.
class AdParameterScreenTest : public AdPublishScreenTest {
 public:
  // A record as the editor leaves it for a new default-template ad with a picture to upload.
  static Json newAd(int type = 0) {
    return Json{{"shopId", "201"},
                {"title", "周末大促"},
                {"descp", type == 0 ? Json("全场八折") : Json()},
                {"image", ""},
                {"promotionStartDate", dayFromNow(0)},
                {"promotionEndDate", dayFromNow(5)},
                {"type", type},
                {"isSelectedPrivilege", true},
                {"isSelectedOvbPrivilege", true}};
  }

  // The record with those fields set (texts, "type" and the two privilege choices); the others
  // hold nothing, as in a record the editor has just made.
  static std::shared_ptr<RKAdReleaseModel> record(const Json& fields) {
    auto model = std::make_shared<RKAdReleaseModel>();
    auto text = [&](const char* key, std::optional<std::string>& field) {
      if (fields.contains(key) && fields[key].is_string()) field = fields[key].get<std::string>();
    };
    text("shopId", model->shopId);
    text("image", model->image);
    text("title", model->title);
    text("descp", model->descp);
    text("startDate", model->startDate);
    text("endDate", model->endDate);
    text("promotionStartDate", model->promotionStartDate);
    text("promotionEndDate", model->promotionEndDate);
    text("matchRange", model->matchRange);
    text("maxInterestNum", model->maxInterestNum);
    text("matchSex", model->matchSex);
    text("matchMinAge", model->matchMinAge);
    text("matchMaxAge", model->matchMaxAge);
    text("matchSalary", model->matchSalary);
    text("preId", model->preId);
    if (fields.contains("type")) model->type = fields["type"].get<int>();
    if (fields.contains("isSelectedPrivilege")) model->isSelectedPrivilege = fields["isSelectedPrivilege"].get<bool>();
    if (fields.contains("isSelectedOvbPrivilege")) {
      model->isSelectedOvbPrivilege = fields["isSelectedOvbPrivilege"].get<bool>();
    }
    return model;
  }

  // The shop's usable answers as the store home leaves them: stored for the screens, and, a whole
  // number, the count of the demo's shop 201 that a release is taken from.
  void storeUsableCount(const std::string& count) {
    defaults().setObject(RKAdParameterViewController::kUsableCountKey, count);
    if (count.empty() || count.size() > 9 || count.find_first_not_of("0123456789") != std::string::npos) return;
    const long long now = devservice::demoShopAnswers(service(), "201").value_or(0);
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE shops SET answers = coalesce(answers, 0) + :more WHERE id = 201")
        .bind(":more", std::stoll(count) - now)
        .run();
  }

  RKAdPreviewViewController& openPreview(std::shared_ptr<RKAdReleaseModel> model, const ui::Image& picture,
                                         const Json& storeInfo = store()) {
    freshStack();
    auto screen = ui::ScreenFactory::instantiate(kStore, RKAdPublishStoryboard::kPreviewIdentifier,
                                                 Json{{"storeInfo", storeInfo}});
    auto* inputs = dynamic_cast<RKAdPublishInputs*>(screen.get());
    EXPECT_NE(inputs, nullptr);
    inputs->setAdReleaseModel(std::move(model));
    inputs->setAdImg(picture);
    stack().pushViewController(screen, false);
    driver->settle();
    auto* preview = dynamic_cast<RKAdPreviewViewController*>(driver->topScreen());
    EXPECT_NE(preview, nullptr) << driver->topScreenName();
    return *preview;
  }

  RKAdParameterViewController& openParameters(std::shared_ptr<RKAdReleaseModel> model,
                                              const ui::Image& picture = photo()) {
    freshStack();
    auto screen = std::make_shared<RKAdParameterViewController>();
    screen->setAdReleaseModel(std::move(model));
    screen->setAdImg(picture);
    stack().pushViewController(screen, false);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), screen.get()) << driver->topScreenName();
    return *screen;
  }

  std::shared_ptr<RKAdParameterCell> parameterCell(RKAdParameterViewController& screen, int section, int row) {
    return std::dynamic_pointer_cast<RKAdParameterCell>(screen.tableView()->cellForRow({section, row}));
  }
  std::string rowValue(RKAdParameterViewController& screen, int section, int row) {
    auto cell = parameterCell(screen, section, row);
    return cell ? cell->detailText()->text() : "<no cell>";
  }
  // Draws every row again, as scrolling them off and back does.
  void redraw(RKAdParameterViewController& screen) {
    screen.tableView()->reloadData();
    driver->settle();
  }

  void typeCap(RKAdParameterViewController& screen, const std::string& cap) {
    auto cell = parameterCell(screen, RKAdParameterViewController::kBasicSection, RKAdParameterViewController::kCapRow);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver->paste(*cell->detailText(), cap));
  }

  void tapDone(RKAdParameterViewController& screen) {
    driver->scrollToBottom(*screen.tableView());
    ASSERT_TRUE(driver->tap(screen.doneBtn())) << driver->describe();
    driver->settle();
  }

  void tapRow(RKAdParameterViewController& screen, int section, int row) {
    ASSERT_TRUE(driver->tapRow(*screen.tableView(), {section, row})) << section << "." << row;
    driver->settle();
  }

  // Lets a push or pop run to its end.
  void settlePop() {
    for (int i = 0; i < 3; ++i) driver->settle();
  }

  // Leaves the screen on top (a chooser) by its back button.
  void tapBack() {
    auto* top = dynamic_cast<RKBaseController*>(driver->topScreen());
    ASSERT_NE(top, nullptr) << driver->topScreenName();
    ASSERT_TRUE(driver->tap(top->leftBarButton()));
    settlePop();
  }

  // The editor's "下一步" on the preview, then the preview's.
  RKAdParameterViewController& throughPreview(RKAdEditViewController& editor) {
    tapNext(editor);
    auto* preview = dynamic_cast<RKAdPreviewViewController*>(driver->topScreen());
    EXPECT_NE(preview, nullptr) << driver->topScreenName() << " " << driver->toast().value_or("");
    if (preview) {
      EXPECT_TRUE(driver->tap(preview->doneBtn()));
      driver->settle();
    }
    auto* parameters = dynamic_cast<RKAdParameterViewController*>(driver->topScreen());
    EXPECT_NE(parameters, nullptr) << driver->topScreenName();
    return *parameters;
  }

  // The shop's ads waiting for audit or rejected, as the service lists them.
  std::vector<std::shared_ptr<RKAdsModel>> auditList(const std::string& shopId) {
    std::optional<std::vector<std::shared_ptr<RKAdsModel>>> ads;
    UJDataHelper::shareInstance().getAdStoreReviewAdWithId(
        shopId, "1", [&](const auto& list) { ads = list.value_or(std::vector<std::shared_ptr<RKAdsModel>>{}); }, {});
    EXPECT_TRUE(waitFor([&] { return ads.has_value(); }));
    return ads.value_or(std::vector<std::shared_ptr<RKAdsModel>>{});
  }

  // Waits for the success alert of a release and answers it: a click on its one button "确定",
  // or a key, which presses that button as the click does.
  void confirmRelease(std::optional<testsupport::ScreenDriver::Key> key = std::nullopt) {
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
    EXPECT_EQ(driver->alert()->title(), RKAdParameterViewController::kReleasedTitle);
    EXPECT_EQ(driver->alert()->message(), RKAdParameterViewController::kReleasedMessage);
    if (key) {
      driver->activate();
      driver->pressKey(*key);
      ASSERT_EQ(driver->alert(), nullptr) << "the key left the alert open";
    } else {
      ASSERT_TRUE(driver->answerAlert("确定"));
    }
    settlePop();
  }
};

}  // namespace adpublishtest
