// Publishing an ad again on the demo data, walked as a person walks it from the "mine" tab: the
// store home of 老街面馆, its ad manager, the detail's take-down, the off-line list's 再次发布, the
// editor, the preview and the delivery parameters to 完成; what the service kept, and the shop's
// answers the screens read from the service after it.
#include "tests/adpublish/AdParameterScreenTest.h"

#include "adpublish/GEBADManagerItemVC.h"
#include "adpublish/GEBAdManagerViewController.h"
#include "adpublish/RKAdManagerDetailViewController.h"
#include "api/RKDataHelper.h"
#include "platform/ui/Button.h"
#include "shell/RKPagedListController.h"

#include <algorithm>
#include <string>

namespace ad_republish_demo_test {

using E = RKAdEditViewController;
using P = RKAdParameterViewController;
using M = GEBAdManagerViewController;

constexpr const char* kStoreDetail = "/api/shop/detail/201";

class AdRepublishDemoTest : public adpublishtest::AdParameterScreenTest {
 protected:
  void back(const std::string& name) {
    ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
    ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == name; })) << driver->topScreenName();
  }

  // 我的, 我的店铺, 老街面馆: the store home, once it has stored the shop's answers the service
  // gives.
  void openStoreHome() {
    ASSERT_TRUE(driver->tapTab("我的"));
    ASSERT_NO_FATAL_FAILURE(open("我的店铺", "RKStoreListViewController"));
    ASSERT_NO_FATAL_FAILURE(open("老街面馆", "RKStoreViewController"));
    ASSERT_TRUE(waitFor([&] { return defaults().stringForKey(P::kUsableCountKey).has_value(); }));
  }

  // The store home's 广告管理, its three lists loaded.
  M& openManager() {
    open("广告管理", "GEBAdManagerViewController");
    auto* manager = dynamic_cast<M*>(driver->topScreen());
    EXPECT_NE(manager, nullptr) << driver->topScreenName();
    EXPECT_TRUE(waitFor([&] {
      return !manager->onlineVC()->adsArr().empty() && !manager->offlineVC()->adsArr().empty() &&
             !manager->onlineVC()->pager()->isLoading() && !manager->offlineVC()->pager()->isLoading();
    }));
    driver->settle();
    return *manager;
  }

  // The row of the ad titled `title` on a page; -1 when the page lists none.
  static int rowOf(GEBADManagerItemVC& page, const std::string& title) {
    const auto& ads = page.adsArr();
    for (std::size_t i = 0; i < ads.size(); ++i) {
      if (ads[i]->title.value_or("") == title) return static_cast<int>(i);
    }
    return -1;
  }

  // The on-line ad `title` opened, 广告下线 and its two alerts answered: back on the manager.
  void takeDown(M& manager, const std::string& title) {
    showTab(manager.onlineBtn());
    const int row = rowOf(*manager.onlineVC(), title);
    ASSERT_GE(row, 0) << title;
    ASSERT_TRUE(driver->tapRow(*manager.onlineVC()->tableView(), {0, row}));
    driver->settle();
    ASSERT_NE(dynamic_cast<RKAdManagerDetailViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
    ASSERT_TRUE(driver->tap("广告下线"));
    driver->settle();
    ASSERT_TRUE(driver->answerAlert("确定"));
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
    EXPECT_EQ(driver->alert()->message(), "广告已下线,您可以在下线广告中找回");
    ASSERT_TRUE(driver->answerAlert("确定"));
    settlePop();
    ASSERT_EQ(driver->topScreen(), &manager) << driver->topScreenName();
    ASSERT_TRUE(waitFor([&] { return rowOf(*manager.offlineVC(), title) >= 0 && !manager.offlineVC()->pager()->isLoading(); }));
    driver->settle();
  }

  // The tab of `button`, unless it is the one shown (the shown tab's button is the disabled one).
  void showTab(const std::shared_ptr<ui::Button>& button) {
    if (!button->isEnabled()) return;
    EXPECT_TRUE(driver->tap(button));
    driver->settle();
  }

  // 已下线, then the 再次发布 of the ad `title`: its row's button, or `viaDetail` the one of the
  // detail its row opens. The editor it opens, or none.
  E* republish(M& manager, const std::string& title, bool viaDetail = false) {
    showTab(manager.offlineBtn());
    const int row = rowOf(*manager.offlineVC(), title);
    EXPECT_GE(row, 0) << title;
    if (row < 0) return nullptr;
    if (viaDetail) {
      EXPECT_TRUE(driver->tapRow(*manager.offlineVC()->tableView(), {0, row}));
      driver->settle();
      auto* detail = dynamic_cast<RKAdManagerDetailViewController*>(driver->topScreen());
      EXPECT_NE(detail, nullptr) << driver->topScreenName();
      if (!detail) return nullptr;
      EXPECT_TRUE(driver->tap(detail->bottomBtn()));
    } else {
      // Scrolled to, as a person scrolls the list.
      manager.offlineVC()->tableView()->scrollToRow({0, row}, ui::TableViewScrollPosition::Middle, false);
      driver->settle();
      auto cell = std::dynamic_pointer_cast<GEBADManagerCell>(manager.offlineVC()->tableView()->cellForRow({0, row}));
      EXPECT_NE(cell, nullptr);
      if (!cell) return nullptr;
      EXPECT_TRUE(driver->tap(cell->enter2Btn()));
    }
    driver->settle();
    return dynamic_cast<E*>(driver->topScreen());
  }

  // The editor's, the preview's and the delivery parameters' buttons as they stand, to 广告提交成功
  // and its alert answered; the body sent.
  Json release(E& editor) {
    const std::size_t sent = service().requests("POST", "/v2/api/advertising").size();
    auto& parameters = throughPreview(editor);
    tapDone(parameters);
    confirmRelease();
    const auto releases = service().requests("POST", "/v2/api/advertising");
    EXPECT_EQ(releases.size(), sent + 1);
    return releases.size() > sent ? releases.back().jsonBody().value_or(Json()) : Json();
  }

  // The promotion start consumers read of the ad `id`, as a day; empty when it has none.
  std::string consumersStart(const std::string& id) {
    std::optional<std::string> start;
    RKDataHelper::shareInstance().getAdDetailWithAdId(
        id, 542, 750, [&](const std::shared_ptr<RKAdModel>& ad) { start = ad ? ad->promotionStartDate.value_or("") : ""; },
        [&](const std::optional<std::string>&) { start = "<failed>"; });
    EXPECT_TRUE(waitFor([&] { return start.has_value(); }));
    return dayOf(start.value_or(""));
  }
  static std::string dayOf(const std::string& millis) {
    return millis.empty() || millis == "<failed>" ? millis : Format::formatTimeStamp(std::stod(millis) / 1000, E::kDayFormat);
  }

  std::string editorField(E& editor, int row) {
    auto text = field(editor, row);
    return text ? text->text() : "<no field>";
  }
};

// 周末亲子套餐 is kept with no range: its detail, and the parameter screen after its re-publish,
// show the distance list's entry "-1", 不限, and the service keeps the ad as it stands. Its take-down
// and 会员日双倍积分's give their unused answers back to the shop, in the app and in the service
// alike: the store home reads the service's count after the release, and the next 再次发布 opens the
// editor.
TEST_F(AdRepublishDemoTest, AnAdWithoutARangeTakenDownIsPublishedAgainAsItStands) {
  ASSERT_NO_FATAL_FAILURE(openStoreHome());
  EXPECT_EQ(defaults().stringForKey(P::kUsableCountKey), "120");
  M& manager = openManager();
  ASSERT_NO_FATAL_FAILURE(takeDown(manager, "周末亲子套餐"));  // 500 less 120 answered
  ASSERT_NO_FATAL_FAILURE(takeDown(manager, "会员日双倍积分"));  // 200 less 15 answered
  EXPECT_EQ(defaults().stringForKey(P::kUsableCountKey), "685");

  E* editor = republish(manager, "周末亲子套餐", true);
  ASSERT_NE(editor, nullptr) << driver->topScreenName() << " " << (driver->alert() ? driver->alert()->message() : "");
  ASSERT_EQ(editor->adInfo()->matchRange, "-1");
  auto& parameters = throughPreview(*editor);
  EXPECT_EQ(rowValue(parameters, P::kBasicSection, P::kRangeRow), "不限");
  EXPECT_EQ(rowValue(parameters, P::kBasicSection, P::kCapRow), "500");
  EXPECT_TRUE(driver->hasText("您目前可以评价685次（0.06元/次）"));
  tapDone(parameters);
  confirmRelease();
  // Back on the detail it was published again from.
  ASSERT_EQ(driver->topScreenName(), "RKAdManagerDetailViewController");
  const Json body = service().requests("POST", "/v2/api/advertising").back().jsonBody().value_or(Json());
  EXPECT_EQ(body["matchRange"], "-1");
  EXPECT_EQ(body["maxInterestNum"], "500");
  EXPECT_EQ(body["preId"], "303");
  const auto kept = auditList("201");
  ASSERT_FALSE(kept.empty());
  EXPECT_EQ(kept.front()->title, "周末亲子套餐");
  EXPECT_EQ(kept.front()->matchRange, "-1");
  EXPECT_EQ(kept.front()->maxInterestNum, "500");

  // The store home reads again what the shop has: 685 less the 500 released.
  const std::size_t asked = service().requests("GET", kStoreDetail).size();
  ASSERT_NO_FATAL_FAILURE(back("GEBAdManagerViewController"));
  ASSERT_NO_FATAL_FAILURE(back("RKStoreViewController"));
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kStoreDetail).size() > asked; }));
  ASSERT_TRUE(waitFor([&] { return defaults().stringForKey(P::kUsableCountKey) == "185"; }))
      << defaults().stringForKey(P::kUsableCountKey).value_or("<none>");
  M& again = openManager();
  E* next = republish(again, "会员日双倍积分");
  ASSERT_NE(next, nullptr) << driver->topScreenName() << " " << (driver->alert() ? driver->alert()->message() : "");
  auto& nextParameters = throughPreview(*next);
  EXPECT_TRUE(driver->hasText("您目前可以评价185次（0.06元/次）"));
  EXPECT_EQ(rowValue(nextParameters, P::kBasicSection, P::kRangeRow), "3公里");
}

// An off-line ad published again carries back the promotion days consumers read of it: the
// editor opens with them, the release sends them and the service keeps them.
TEST_F(AdRepublishDemoTest, AnOffLineAdPublishedAgainKeepsItsPromotionStart) {
  ASSERT_NO_FATAL_FAILURE(openStoreHome());
  M& manager = openManager();
  // Answers enough for both: 120 and 周末亲子套餐's 380.
  ASSERT_NO_FATAL_FAILURE(takeDown(manager, "周末亲子套餐"));
  struct Case {
    const char* title;
    const char* consumersId;  // the id consumers open it by
    const char* start;
    const char* end;
  };
  const Case cases[] = {{"晚市双人套餐", "104", "2024.06.01", "2025.12.31"}, {"国庆特惠", "321", "2024.06.01", "2027.01.31"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    EXPECT_EQ(consumersStart(c.consumersId), c.start);

    E* editor = republish(manager, c.title);
    ASSERT_NE(editor, nullptr) << driver->topScreenName() << " " << (driver->alert() ? driver->alert()->message() : "");
    EXPECT_EQ(editorField(*editor, E::kStartRow), c.start);
    EXPECT_EQ(editorField(*editor, E::kEndRow), c.end);
    const Json body = release(*editor);
    ASSERT_EQ(driver->topScreen(), &manager) << driver->topScreenName();
    std::string sentStart = c.start, sentEnd = c.end;
    std::replace(sentStart.begin(), sentStart.end(), '.', '-');
    std::replace(sentEnd.begin(), sentEnd.end(), '.', '-');
    EXPECT_EQ(body["promotionStartDate"], sentStart);
    EXPECT_EQ(body["promotionEndDate"], sentEnd);
    const auto kept = auditList("201");
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front()->title, c.title);
    EXPECT_EQ(dayOf(kept.front()->promotionStartDate.value_or("")), c.start);
  }
}

}  // namespace ad_republish_demo_test
