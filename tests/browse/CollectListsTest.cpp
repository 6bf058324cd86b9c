// Liked ads, viewing history and followed shops through the screen driver, against the demo
// service and scripted pages.
#include "browse/DLNCollectAdViewController.h"
#include "browse/DLNCollectStoreViewController.h"
#include "browse/GEBAdDetailsViewController.h"
#include "browse/GEBStoreDetailsViewController.h"
#include "browse/RKHomeTableCell.h"
#include "model/browse/RKAdListModel.h"
#include "model/browse/RKShopsModel.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "shell/RKCustomButton.h"
#include "shell/RKPagedListController.h"
#include "tests/browse/CollectScreenTest.h"

#include <gmock/gmock.h>

#include <functional>

namespace collect_lists_test {

using collecttest::CollectScreenTest;
using devservice::Reply;
using devservice::RecordedRequest;

// Opens the two list screens and finds their rows. Both openers wait until the pager has loaded
// once and is idle, so a test starts from a filled list with no request under way.
class CollectListsTest : public CollectScreenTest {
 protected:
  std::shared_ptr<DLNCollectAdViewController> openAds(bool isFromCollect) {
    // One screen class serves two lists: true gives the liked ads from the "favorited" path, false
    // the viewing history from the "viewed" path.
    auto screen = open<DLNCollectAdViewController>("DLNCollectAdViewController", Json{{"isFromCollect", isFromCollect}});
    EXPECT_TRUE(waitFor([&] { return screen->pager()->hasLoaded() && !screen->pager()->isLoading(); }));
    driver->settle();
    return screen;
  }
  std::shared_ptr<DLNCollectStoreViewController> openShops() {
    auto screen = open<DLNCollectStoreViewController>("DLNCollectStoreViewController");
    EXPECT_TRUE(waitFor([&] { return screen->pager()->hasLoaded() && !screen->pager()->isLoading(); }));
    driver->settle();
    return screen;
  }
  std::vector<std::shared_ptr<RKHomeTableCell>> adRows() { return driver->all<RKHomeTableCell>(); }
  std::shared_ptr<DLNCollectStoreCell> shopRow(const std::string& name) {
    // Rows are found by the shop's name as shown, and the first match wins. A null result means no
    // such row is on screen, so callers look a row up again after the list may have been redrawn.
    for (const auto& cell : driver->all<DLNCollectStoreCell>()) {
      if (cell->titleLabel()->text() == name) return cell;
    }
    return nullptr;
  }
};

TEST_F(CollectListsTest, HistoryShowsTheViewedAdsAndClearsThemAfterConfirming) {
  auto screen = openAds(false);
  EXPECT_EQ(screen->title(), "浏览历史");
  // The ads of the user's seeded orders, answers and likes.
  EXPECT_EQ(screen->adsArr().size(), 5u);
  EXPECT_TRUE(driver->hasText("垃圾分类 从我做起"));
  EXPECT_TRUE(screen->noDataLabel()->isHidden());
  // Query values are compared as text, as they stood in the request. Together these three pin the
  // first page, its size and the picture height asked for.
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/viewed", "pageNumber"), "1");
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/viewed", "pageSize"), "10");
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/viewed", "imageHeight"), "414");
  screenshot("collect-history");

  // Cancelling the alert keeps everything.
  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "确定清空浏览历史？");
  ASSERT_TRUE(driver->answerAlert("取消"));
  // Waiting for outstanding answers first gives a wrongly sent DELETE time to arrive, so the zero
  // below means that none was sent.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("DELETE", "/v2/api/advertising/viewed"), 0u);

  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  ASSERT_TRUE(driver->answerAlert("确定"));
  // The rows go only after the confirmed clear, so an empty array is the sign to wait for. The
  // count of one then shows that the cancelled try added no request.
  ASSERT_TRUE(waitFor([&] { return screen->adsArr().empty(); }));
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("DELETE", "/v2/api/advertising/viewed"), 1u);
  EXPECT_FALSE(screen->noDataLabel()->isHidden());
  EXPECT_TRUE(driver->hasText(DLNCollectAdViewController::kHistoryEmptyText));
  EXPECT_TRUE(adRows().empty());
  screenshot("collect-history-cleared");
}

// Liked ads, history and a shop's ads give every row the same 320 points: a title of three lines
// is cut short with an ellipsis, so that the shop line and the counts stay inside their row.
TEST_F(CollectListsTest, ALongTitleIsCutToItsRowAndTheCountsStayInIt) {
  // Eleven characters six times over make 66, or 198 bytes in UTF-8 at three bytes each. That is
  // more than three lines of the title label can hold.
  std::string longTitle;
  for (int i = 0; i < 6; ++i) longTitle += "老街面馆午市套餐八折，";
  // Ads 500 and 501; just the first gets the long title and the large counts. The other keeps its
  // short title and the counts "1" and "2", so "12345" picks out the row under test.
  Json page = ads(500, 2);
  page[0]["title"] = longTitle;
  page[0]["visitedNum"] = "67890";
  page[0]["favoritedNum"] = "12345";
  // The same page answers all three paths, so the cases differ in the screen that draws the row
  // and not in its content.
  service().route("GET", "/v2/api/advertising/favorited", Reply::envelope({{"content", page}}));
  service().route("GET", "/v2/api/advertising/viewed", Reply::envelope({{"content", page}}));
  service().route("GET", "/v2/api/advertising/selected_shop", Reply::envelope({{"content", page}, {"total", "2"}}));

  struct Case {
    const char* name;
    std::function<void()> show;
  };
  const Case cases[] = {
      {"liked ads", [&] { openAds(true); }},
      {"history", [&] { openAds(false); }},
      {"a shop's ads",
       [&] {
         auto shop = open<GEBStoreDetailsViewController>("GEBStoreDetailsViewController", Json{{"storeId", "7"}});
         // The shop screen is opened with the plain `open`, which does not wait for a list. The
         // clock is moved on by two seconds before the pager is expected to have loaded.
         clock().advance(2.0);
         // A failure here returns from the lambda alone; the loop goes on and the row check below
         // reports the case by its name.
         ASSERT_TRUE(waitFor([&] { return shop->pager()->hasLoaded() && !shop->pager()->isLoading(); }));
         driver->settle();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.show();
    std::shared_ptr<RKHomeTableCell> row;
    for (const auto& cell : adRows()) {
      if (cell->collectNum()->text() == "12345") row = cell;
    }
    ASSERT_NE(row, nullptr) << driver->describe();
    // Each label has its own parent view, perhaps, so its frame is converted to the row's
    // coordinates. The edges can then be compared with one another and with the row's height.
    auto inRow = [&row](const ui::View& view) { return view.convertRect(view.bounds(), row.get()); };
    EXPECT_DOUBLE_EQ(row->bounds().height(), 320);
    const std::string shown = row->adTitleLab()->text();
    ASSERT_TRUE(shown.ends_with("…")) << shown;
    // Takes the ellipsis off by its byte length, three in UTF-8, and expects the rest to be the
    // start of the full title. A cut in the middle of the text would fail here.
    EXPECT_TRUE(longTitle.starts_with(shown.substr(0, shown.size() - std::string("…").size()))) << shown;
    // The ellipsis is as long in bytes as one character of the title, so being shorter than 198
    // bytes means that at least two characters were dropped.
    EXPECT_LT(shown.size(), longTitle.size());
    // The labels must follow one another downwards without overlap: title, shop line, counts, and
    // then the row's lower edge.
    EXPECT_LE(inRow(*row->adTitleLab()).maxY(), inRow(*row->shopNameLab()).y());
    EXPECT_LE(inRow(*row->shopNameLab()).maxY(), inRow(*row->collectNum()).y());
    EXPECT_LE(inRow(*row->collectNum()).maxY(), row->bounds().height());
    EXPECT_LE(inRow(*row->browseNum()).maxY(), row->bounds().height());
    EXPECT_TRUE(driver->hasText("12345"));
    EXPECT_TRUE(driver->hasText("67890"));
    if (std::string(c.name) == "history") screenshot("collect-long-title");
    // Takes the screen off again so that the next case starts from the same stack and finds its
    // own row.
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(CollectListsTest, AFailedClearKeepsTheRowsAndSaysWhy) {
  auto screen = openAds(false);
  // Scripted after the history has loaded, so just the clear is refused. The envelope's 0 makes it
  // a failure, and its message is what the toast must show.
  service().route("DELETE", "/v2/api/advertising/viewed", Reply::envelope(nullptr, 0, "清空失败"));
  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "清空失败");
  EXPECT_EQ(screen->adsArr().size(), 5u);
}

TEST_F(CollectListsTest, LikedAdsHaveNoClearButtonAndOpenAnExpiredAdReadOnly) {
  auto screen = openAds(true);
  EXPECT_EQ(screen->title(), "心动广告");
  EXPECT_EQ(screen->rightBarButton(), nullptr);
  ASSERT_EQ(screen->adsArr().size(), 2u);
  auto rows = adRows();
  ASSERT_EQ(rows.size(), 2u);
  // The first liked ad has run out: its row carries the mark, the other's does not; list rows
  // never show the earn badge.
  auto rowOf = [&](const std::string& title) -> std::shared_ptr<RKHomeTableCell> {
    for (auto& row : rows) {
      if (row->adTitleLab()->text() == title) return row;
    }
    return nullptr;
  };
  // Rows are picked by title here, while the taps below go by position: the expired ad is row 0
  // and the running one row 1.
  auto expired = rowOf("晚市双人套餐");
  auto running = rowOf("慢时光咖啡 第二杯半价");
  ASSERT_TRUE(expired && running);
  EXPECT_FALSE(expired->outDateImg()->isHidden());
  EXPECT_TRUE(running->outDateImg()->isHidden());
  EXPECT_TRUE(expired->statusBtn()->isHidden());
  EXPECT_TRUE(running->statusBtn()->isHidden());
  screenshot("collect-liked");

  ASSERT_TRUE(driver->tapRow(*screen->collectTableView(), ui::IndexPath::forRow(0, 0)));
  driver->settle();
  // The event depends on the ad's state: "offline" for the expired ad, and "online" for the
  // running one tapped at the end.
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("myhome_favoritead_offline"));
  auto* detail = dynamic_cast<GEBAdDetailsViewController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  EXPECT_EQ(detail->adId(), "104");
  // The flag tells the detail screen that it was opened from the liked ads; the feed's arguments
  // in the ad detail tests do not carry it.
  EXPECT_TRUE(detail->isFromCollectStore());

  // Coming back keeps the list without asking again.
  const auto asked = service().requestCount("GET", "/v2/api/advertising/favorited");
  stack()->popViewController(true);
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", "/v2/api/advertising/favorited"), asked);
  ASSERT_TRUE(driver->tapRow(*screen->collectTableView(), ui::IndexPath::forRow(1, 0)));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("myhome_favoritead_online"));
}

TEST_F(CollectListsTest, PagesThroughTheSharedControllerWithTheirWaits) {
  // Page 1 full, page 2 short, later pages empty.
  service().route("GET", "/v2/api/advertising/favorited", [](const RecordedRequest& request) {
    const std::string page = request.queryValue("pageNumber").value_or("");
    // Page 1 holds ads 1 to 10 and page 2 holds ads 11 to 13. A missing page number falls through
    // to the empty list.
    Json content = page == "1" ? ads(1, 10) : page == "2" ? ads(11, 3) : Json::array();
    return Reply::envelope({{"content", content}});
  });
  auto screen = openAds(true);
  ASSERT_EQ(screen->adsArr().size(), 10u);

  driver->scrollToBottom(*screen->collectTableView());
  // The next page is due one second after the scroll. At 0.9 seconds there must still be just the
  // first request; the further 0.1 lets the second one out, and 10 + 3 rows give 13.
  clock().advance(0.9);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", "/v2/api/advertising/favorited"), 1u);
  clock().advance(0.1);
  ASSERT_TRUE(waitFor([&] { return screen->adsArr().size() == 13; }));
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/favorited", "pageNumber"), "2");

  // No end mark: the next scroll asks for page 3, which appends nothing.
  driver->scrollToBottom(*screen->collectTableView());
  clock().advance(1.0);
  ASSERT_TRUE(waitForRequests("GET", "/v2/api/advertising/favorited", 3));
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/favorited", "pageNumber"), "3");
  // Page 3 has to be finished before the pull, so that the pull meets an idle pager. The row count
  // alone could not show this, as it stays at 13.
  ASSERT_TRUE(waitFor([&] { return !screen->pager()->isLoading(); }));
  EXPECT_EQ(screen->adsArr().size(), 13u);

  // A pull refreshes page 1 two seconds later and replaces the rows; a second pull meanwhile
  // sends nothing more.
  driver->pullDown(*screen->collectTableView());
  // Counted from the first pull, the second comes at 1.0 seconds, nothing has gone out at 1.9, and
  // the fourth request goes at 2.0. The second pull therefore does not restart the wait.
  clock().advance(1.0);
  driver->pullDown(*screen->collectTableView());
  clock().advance(0.9);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", "/v2/api/advertising/favorited"), 3u);
  clock().advance(0.1);
  ASSERT_TRUE(waitForRequests("GET", "/v2/api/advertising/favorited", 4));
  EXPECT_EQ(lastQuery("GET", "/v2/api/advertising/favorited", "pageNumber"), "1");
  ASSERT_TRUE(waitFor([&] { return !screen->pager()->isLoading(); }));
  // Moves the clock from 2.0 to 5.0 seconds, past 3.0, when a wait of the second pull's own would
  // have ended. The count staying at four shows that there was none.
  clock().advance(3);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", "/v2/api/advertising/favorited"), 4u);
  // Ten rows, not 23: page 1 took the place of the 13 rows instead of being added to them.
  EXPECT_EQ(screen->adsArr().size(), 10u);
}

TEST_F(CollectListsTest, AnEmptyFirstPageShowsTheEmptyLabel) {
  service().route("GET", "/v2/api/advertising/favorited", Reply::envelope({{"content", Json::array()}}));
  auto screen = openAds(true);
  EXPECT_TRUE(screen->adsArr().empty());
  EXPECT_TRUE(driver->hasText(DLNCollectAdViewController::kCollectEmptyText));
}

TEST_F(CollectListsTest, FollowedShopsMarkNewAdsUntilOpenedAndAgainAfterANewerAudit) {
  // The marks live in the user defaults, so an entry left there would hide one. With the key
  // removed, both shops must start out marked.
  defaults().removeObjectForKey(DLNCollectStoreViewController::kNewMarkKey);
  auto screen = openShops();
  EXPECT_EQ(screen->title(), "关注商家");
  ASSERT_EQ(screen->storeArr().size(), 2u);
  auto noodles = shopRow("老街面馆");
  auto sichuan = shopRow("川味坊");
  ASSERT_TRUE(noodles && sichuan) << driver->describe();
  EXPECT_FALSE(noodles->storeNewMark()->isHidden());
  EXPECT_FALSE(sichuan->storeNewMark()->isHidden());
  EXPECT_EQ(noodles->favariteLabel()->text(), "关注15");
  EXPECT_EQ(noodles->adCountLabel()->text(), "广告10");
  screenshot("collect-shops");

  // Opening a shop stores its audit time and shows its profile.
  ASSERT_TRUE(driver->tap(noodles));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("myhome_favoriteshop_name"));
  EXPECT_EQ(driver->topScreenName(), "GEBStoreDetailsViewController");
  // The entry maps the shop's id to its audit time, both as text. Shop 7 is the sole entry, since
  // the other shop has not been opened.
  EXPECT_EQ(defaults().dictionaryForKey(DLNCollectStoreViewController::kNewMarkKey),
            (Json{{"7", "1718000000000"}}));

  // Back: that shop's mark is gone at once, the other keeps its own.
  stack()->popViewController(true);
  driver->settle();
  EXPECT_TRUE(shopRow("老街面馆")->storeNewMark()->isHidden());
  EXPECT_FALSE(shopRow("川味坊")->storeNewMark()->isHidden());

  // The mark dictionary outlives the screen: a new one starts from it.
  stack()->popViewController(true);
  driver->settle();
  // Both the detail and the old list have left the stack, so this is a new controller that can
  // know the mark only from the defaults.
  screen = openShops();
  EXPECT_TRUE(shopRow("老街面馆")->storeNewMark()->isHidden());

  // A newer audit time brought by a refresh marks the shop again.
  service().route("GET", "/v2/api/shops/favorited",
                  Reply::envelope({{"content",
                                    Json::array({{{"id", "7"}, {"name", "老街面馆"}, {"lastAuditAdTime", "1719000000000"},
                                                  {"favoritedNum", "15"}, {"advertisingCount", "3"}}})}}));
  driver->pullDown(*screen->collectTableView());
  // A pulled refresh goes out two seconds after the pull, as in the paging test.
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return screen->storeArr().size() == 1; }));
  driver->settle();
  EXPECT_FALSE(shopRow("老街面馆")->storeNewMark()->isHidden());
}

// The mark is hidden in one case: the shop has an audit time and the entry under its id is the
// same text. "99" against "100" shows it because the texts differ; the rule does not ask which is
// later.
TEST(CollectStoreMarkTest, MarkRules) {
  RKShopsModel shop;
  shop.id = "7";
  shop.lastAuditAdTime = "100";
  EXPECT_TRUE(DLNCollectStoreViewController::showsNewMark(shop, Json::object()));
  EXPECT_FALSE(DLNCollectStoreViewController::showsNewMark(shop, Json{{"7", "100"}}));
  EXPECT_TRUE(DLNCollectStoreViewController::showsNewMark(shop, Json{{"7", "99"}}));
  // Ids and times compare as text.
  EXPECT_TRUE(DLNCollectStoreViewController::showsNewMark(shop, Json{{"07", "100"}}));
  EXPECT_TRUE(DLNCollectStoreViewController::showsNewMark(shop, Json{{"7", "100.0"}}));
  // With no audit time there is nothing to match, so the mark shows even though an entry exists.
  shop.lastAuditAdTime.reset();
  EXPECT_TRUE(DLNCollectStoreViewController::showsNewMark(shop, Json{{"7", "100"}}));
}

TEST_F(CollectListsTest, AShopWithoutAuditTimeNeverGetsAnEntry) {
  defaults().removeObjectForKey(DLNCollectStoreViewController::kNewMarkKey);
  // This record has just an id and a name, so opening the shop has no audit time to store.
  service().route("GET", "/v2/api/shops/favorited",
                  Reply::envelope({{"content", Json::array({{{"id", "5"}, {"name", "新店"}}})}}));
  auto screen = openShops();
  ASSERT_TRUE(driver->tap(shopRow("新店")));
  driver->settle();
  // The key was removed at the start and the tap adds nothing, so the dictionary reads as empty.
  // That is why the mark is still there on the way back.
  EXPECT_EQ(defaults().dictionaryForKey(DLNCollectStoreViewController::kNewMarkKey), Json::object());
  stack()->popViewController(true);
  driver->settle();
  EXPECT_FALSE(shopRow("新店")->storeNewMark()->isHidden());
}

}  // namespace collect_lists_test
