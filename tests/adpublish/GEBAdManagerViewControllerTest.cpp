// The ad manager as the store home opens it: three lists, each reloaded on every appearance,
// their rows by kind and state, paging, and the re-publish gate.
#include "tests/adpublish/AdManagerScreenTest.h"

#include <gmock/gmock.h>

namespace ad_manager_test {

using admanagertest::AdManagerScreenTest;
using ::testing::ElementsAre;

// One path per list, so a test can tell from the service's request log which list asked, count its
// requests, or replace its reply without touching the other two.
constexpr const char* kOnline = "/api/shop/advertisings/pull_on";
constexpr const char* kReview = "/api/shop/advertisings/audit_reject";
constexpr const char* kOffline = "/api/shop/advertisings/pull_off";

// A test calls open() first, acts on the screen through the driver, then compares three things:
// the manager's own state, the requests the service logged and the analytics events. The list
// lengths, titles and ids it expects belong to the demo shop's data, so a change to that data has
// to be matched here.
class AdManagerTest : public AdManagerScreenTest {
 public:
  // Starts from a fresh stack, so request counts and the top screen belong to this manager alone.
  // A failed push returns null, which is why callers assert on the result. A wait that runs out
  // marks the test failed but still returns the manager, because EXPECT does not leave the
  // function.
  GEBAdManagerViewController* open(const Json& shop = demoShop()) {
    freshStack();
    auto* manager = push<GEBAdManagerViewController>(RKAdPublishStoryboard::kManagerIdentifier, {{"storeInfo", shop}});
    EXPECT_NE(manager, nullptr) << driver->topScreenName();
    if (!manager) return nullptr;
    EXPECT_TRUE(waitFor([&] {
      // The exact lengths are the first page of each list: 6 on line, 2 in audit, 3 off line.
      // Later expectations such as 8 rows after a second page build on these numbers.
      return manager->onlineVC()->adsArr().size() == 6 && manager->reviewVC()->adsArr().size() == 2 &&
             manager->offlineVC()->adsArr().size() == 3 && !manager->onlineVC()->pager()->isLoading();
    }));
    driver->settle();
    return manager;
  }

  // A row without a cell gives an empty vector, so the caller's text comparison fails with a
  // readable message and nothing is dereferenced.
  std::vector<std::string> rowTexts(GEBADManagerItemVC& page, int row) {
    auto cell = page.tableView()->cellForRow({0, row});
    return cell ? textsIn(*cell) : std::vector<std::string>{};
  }
  // Null when the row has no cell or its cell is of another class. The cell is looked up anew on
  // each call, so a reload between two calls does not leave the test holding an old one.
  std::shared_ptr<GEBADManagerCell> row(GEBADManagerItemVC& page, int index) {
    return std::dynamic_pointer_cast<GEBADManagerCell>(page.tableView()->cellForRow({0, index}));
  }
  // Finds the tab by its visible title. The ASSERT leaves just this helper, so after a failed tap
  // the calling test still runs on, with the failure recorded.
  void showTab(GEBAdManagerViewController& manager, const char* title) {
    ASSERT_TRUE(driver->tap(title));
    driver->settle();
  }
};

TEST_F(AdManagerTest, EachAppearanceAsksForTheFirstPageOfAllThreeLists) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  EXPECT_EQ(manager->title(), "广告管理");
  for (const char* path : {kOnline, kReview, kOffline}) {
    auto requests = service().requests("GET", path);
    // Exactly one request per list also guards the requests[0] reads below.
    ASSERT_EQ(requests.size(), 1u) << path;
    EXPECT_EQ(requests[0].queryValue("shop"), "201");
    EXPECT_EQ(requests[0].queryValue("p"), "1");
    // The page size of 6 is why the on-line list opens with 6 rows although it holds 8 in all.
    EXPECT_EQ(requests[0].queryValue("ps"), "6");
  }
  screenshot("admanager-online");

  // The detail above it and back: three more first pages, replacing the lists.
  ASSERT_TRUE(driver->tapRow(*manager->onlineVC()->tableView(), {0, 0}));
  driver->settle();
  ASSERT_NE(dynamic_cast<RKAdManagerDetailViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  ASSERT_EQ(driver->topScreen(), manager);
  // The counts are cumulative: one request from opening plus one from coming back. A request is
  // counted before its rows are in place, hence the second wait, for the pagers to be idle.
  ASSERT_TRUE(waitFor([&] { return requestCount(kOnline) == 2 && requestCount(kReview) == 2 && requestCount(kOffline) == 2; }));
  ASSERT_TRUE(waitFor([&] { return !manager->offlineVC()->pager()->isLoading() && !manager->onlineVC()->pager()->isLoading(); }));
  // Still 6 and 3: had the new first pages been appended, the lists would hold 12 and 6.
  EXPECT_EQ(manager->onlineVC()->adsArr().size(), 6u);
  EXPECT_EQ(manager->offlineVC()->adsArr().size(), 3u);
}

TEST_F(AdManagerTest, RowsShowTheirKindAndState) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  // On line: title, period and the answers left (cap minus used).
  EXPECT_THAT(rowTexts(*manager->onlineVC(), 0), ElementsAre("午市套餐八折", "2026.12.01-2027.12.31", "剩余评价次数", "70"));
  // The last text is worked out, not stored: a cap of 500 less 120 answers used leaves 380.
  EXPECT_THAT(rowTexts(*manager->onlineVC(), 2), ElementsAre("周末亲子套餐", "2026.12.01-2027.01.31", "剩余评价次数", "380"));
  EXPECT_TRUE(driver->hasText("午市套餐八折"));
  // The list picture replaces the placeholder once it arrives.
  const ui::Size placeholder = ui::Image::named(GEBADManagerCell::kPlaceholderImage).size();
  // The picture arrives asynchronously, so the cell is fetched again on each try. Picture and
  // placeholder are told apart by size alone, so the demo picture must not have the placeholder's
  // size.
  EXPECT_TRUE(waitFor([&] {
    driver->settle();
    auto first = row(*manager->onlineVC(), 0);
    return first && first->imgView()->image() && !(first->imgView()->image().size() == placeholder);
  }));
  screenshot("admanager-pictures");

  showTab(*manager, GEBAdManagerViewController::kReviewTitle);
  EXPECT_FALSE(manager->reviewBtn()->isEnabled());
  EXPECT_TRUE(manager->onlineBtn()->isEnabled());
  // One page width of 375 points: the audit list is the second page of the horizontal scroll view.
  EXPECT_EQ(manager->scrollView()->contentOffset().x, 375);
  EXPECT_THAT(rowTexts(*manager->reviewVC(), 0), ElementsAre("周末狂欢", "审核中"));
  // A rejected row adds its reason and a button title, where a row still in audit has just a title
  // and its state.
  EXPECT_THAT(rowTexts(*manager->reviewVC(), 1), ElementsAre("会员日", "审核不通过,图片不清晰", "再次发布"));
  EXPECT_TRUE(row(*manager->reviewVC(), 1)->enter2Btn()->isEnabled());
  EXPECT_TRUE(driver->hasText("审核中"));
  screenshot("admanager-review");

  showTab(*manager, GEBAdManagerViewController::kOfflineTitle);
  const char* reasons[] = {"商家主动下架", "点击次数已用完", "已过期"};
  for (int i = 0; i < 3; ++i) {
    auto texts = rowTexts(*manager->offlineVC(), i);
    // Must hold before texts[1] and texts[2] are read; a missing cell would give an empty vector.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[1], reasons[i]);
    EXPECT_EQ(texts[2], "再次发布");
    EXPECT_TRUE(row(*manager->offlineVC(), i)->enter2Btn()->isEnabled());
  }
  screenshot("admanager-offline");
}

// Calls the static rowContent directly, with models made by hand, to reach states the demo lists
// lack. Its first argument is the list: 0 on line, 1 audit, 2 off line. The last is the shop,
// which may be null.
TEST_F(AdManagerTest, RowContentByKind) {
  RKManagerStoreModel approved, reviewing;
  approved.auditStatus = "1";
  reviewing.auditStatus = "0";
  RKAdsModel rejected;
  rejected.title = "T";
  rejected.auditStatus = "2";
  // The rejected ad's button follows the shop's audit; an offline ad's is always on.
  EXPECT_TRUE(GEBADManagerItemVC::rowContent(1, rejected, &approved).buttonEnabled);
  // With the shop still in audit, or no shop at all, the button is off; just the approved shop
  // above turns it on.
  EXPECT_FALSE(GEBADManagerItemVC::rowContent(1, rejected, &reviewing).buttonEnabled);
  EXPECT_FALSE(GEBADManagerItemVC::rowContent(1, rejected, nullptr).buttonEnabled);
  // No reject reason is set on this ad, so the text ends right after the comma.
  EXPECT_EQ(GEBADManagerItemVC::rowContent(1, rejected, nullptr).texts[1], "审核不通过,");
  RKAdsModel offline;
  offline.pullOffType = "x";  // not a number: taken down by the merchant
  EXPECT_EQ(GEBADManagerItemVC::rowContent(2, offline, &reviewing).texts[1], "商家主动下架");
  EXPECT_TRUE(GEBADManagerItemVC::rowContent(2, offline, &reviewing).buttonEnabled);
  offline.pullOffType = "7";
  // A numeric type without a known reason gets group -1, unlike the unparsable "x" above, which
  // falls back to the merchant's own take-down.
  EXPECT_EQ(GEBADManagerItemVC::rowContent(2, offline, nullptr).group, -1);
  RKAdsModel online;
  online.maxInterestNum = "500";
  online.interestedNum = "120";
  // 500 less 120.
  EXPECT_EQ(GEBADManagerItemVC::rowContent(0, online, nullptr).texts[2], "380");
  RKAdsModel odd;
  // An audit status the list has no row for gives group -1 too.
  odd.auditStatus = "5";
  EXPECT_EQ(GEBADManagerItemVC::rowContent(1, odd, nullptr).group, -1);
}

TEST_F(AdManagerTest, ARejectedAdOfAShopUnderReviewCannotBePublishedAgain) {
  // "0" is the shop's audit status, the value that switches off the button of a rejected ad.
  auto* manager = open(demoShop("0"));
  ASSERT_NE(manager, nullptr);
  showTab(*manager, GEBAdManagerViewController::kReviewTitle);
  auto button = row(*manager->reviewVC(), 1)->enter2Btn();
  EXPECT_FALSE(button->isEnabled());
  // Whether the driver reports a tap on a disabled button as done is left open; what counts is
  // that no screen opens. The next line checks that again whatever the tap returned.
  EXPECT_FALSE(driver->tap(button) && driver->topScreen() != manager);
  EXPECT_EQ(driver->topScreen(), manager);
}

// Pins both sides of the limit: 99 is refused with an alert and 100 opens the editor. The count is
// read from the stored defaults at the time of the tap, so changing it between taps is enough and
// the manager need not be reopened.
TEST_F(AdManagerTest, RepublishNeedsMoreThan99UsableAnswers) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  showTab(*manager, GEBAdManagerViewController::kOfflineTitle);
  for (const char* count : {"99", ""}) {
    SCOPED_TRACE(count);
    if (*count) defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", count);
    else defaults().removeObjectForKey("USERDEFAULTS_STORE_USABLE_COUNT");
    ASSERT_TRUE(driver->tap(row(*manager->offlineVC(), 0)->enter2Btn()));
    driver->settle();
    auto alert = driver->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "可投放次数不足，请充值");
    if (std::string(count) == "99") screenshot("admanager-lowcount");
    // The alert is answered before the next round, which taps the same button again.
    ASSERT_TRUE(driver->answerAlert("确定"));
    driver->settle();
    EXPECT_EQ(driver->topScreen(), manager);
  }
  // Drops the events logged so far, so the check at the end sees what the successful tap logs and
  // nothing earlier.
  sdks.analytics->clear();
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "100");
  ASSERT_TRUE(driver->tap(row(*manager->offlineVC(), 1)->enter2Btn()));
  driver->settle();
  auto* editor = dynamic_cast<RKAdEditViewController*>(driver->topScreen());
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  ASSERT_NE(editor->adInfo(), nullptr);
  // Row 1 of the off-line list is ad 322, so the editor got the ad of the tapped row along with
  // the manager's shop.
  EXPECT_EQ(editor->adInfo()->id, "322");
  ASSERT_NE(editor->storeInfo(), nullptr);
  EXPECT_EQ(editor->storeInfo()->id, "201");
  EXPECT_THAT(sdks.analytics->events(), ::testing::Not(::testing::Contains("myshop_admanagement_againadvertising")));
}

TEST_F(AdManagerTest, TabsSwipesAndRowTaps) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  sdks.analytics->clear();
  // A swipe that ends at 400 in a 375-point page selects the second tab.
  manager->scrollView()->setContentOffset({400, 0});
  // Setting the offset from code is not a finished swipe, so the test makes the delegate call
  // itself. 400 / 375 is about 1.07, which selects page 1, the second tab.
  manager->scrollViewDidEndDecelerating(*manager->scrollView());
  driver->settle();
  EXPECT_FALSE(manager->reviewBtn()->isEnabled());
  // The line under the tabs takes its width from the chosen tab: 95 for the audit tab, 65 for the
  // off-line one.
  EXPECT_EQ(manager->lineImgWidthConstraints(), 95);
  // The constraint is a distance from the first button's centre, not a position on the screen.
  EXPECT_EQ(manager->lineCenterConstraint(), manager->reviewBtn()->frame().midX() - manager->onlineBtn()->frame().midX());
  // A tap on the audit page opens nothing.
  ASSERT_TRUE(driver->tapRow(*manager->reviewVC()->tableView(), {0, 0}));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), manager);
  ASSERT_TRUE(driver->tap(GEBAdManagerViewController::kOfflineTitle));
  driver->settle();
  EXPECT_EQ(manager->lineImgWidthConstraints(), 65);
  ASSERT_TRUE(driver->tapRow(*manager->offlineVC()->tableView(), {0, 2}));
  driver->settle();
  auto* detail = dynamic_cast<RKAdManagerDetailViewController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  EXPECT_EQ(detail->adInfo()->id, "324");
  // The detail is told the row it was opened from as well as the ad: row 2 here, holding ad 324.
  EXPECT_EQ(detail->rowInAdArr(), 2);
  ASSERT_NE(detail->storeInfo(), nullptr);
  EXPECT_EQ(detail->storeInfo()->id, "201");
  // In order: the swipe to the audit tab, the tap on the off-line tab, the row opened there. The
  // tap on the audit row logged nothing.
  EXPECT_THAT(sdks.analytics->events(),
              ElementsAre("myshop_admanagement_checkad", "myshop_admanagement_offline", "myshop_admanagement_offline_detail"));
}

// The wheel over a list scrolls that list to its end and back and never turns the tab; the
// sideways wheel does.
TEST_F(AdManagerTest, TheWheelScrollsAListAndOnlyTheSidewaysWheelTurnsTheTab) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  auto& pager = *manager->scrollView();
  auto list = manager->onlineVC()->tableView();
  // The list has to be longer than its view, or the scroll checks below would pass without any
  // scrolling.
  ASSERT_GT(list->maximumContentOffset().y, 0);
  // 30 notches go well past the end, so the surplus ones would show up as a turned page if they
  // leaked to the horizontal scroll view.
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(driver->wheelNotches(list, 1));
  driver->settle();
  EXPECT_DOUBLE_EQ(list->contentOffset().y, list->maximumContentOffset().y);
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 0);
  EXPECT_FALSE(manager->onlineBtn()->isEnabled());  // 已上线 stays chosen
  for (int i = 0; i < 30; ++i) driver->wheelNotches(list, -1);
  driver->settle();
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 0);
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 0);

  // The final true makes this notch sideways; the same notch without it scrolled the list above.
  ASSERT_TRUE(driver->wheelNotches(list, 1, std::nullopt, true));
  clock().advance(0.5);
  driver->settle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, pager.bounds().width());
  EXPECT_FALSE(manager->reviewBtn()->isEnabled());
  // Repeats the check on the second page, where a leaked upward notch could turn back to the
  // first.
  for (int i = 0; i < 10; ++i) driver->wheelNotches(manager->reviewVC()->tableView(), -1);
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, pager.bounds().width());
}

// The mouse as a finger: a sideways drag over a list turns the page and its tab, said once; a
// drag up and down over it scrolls that list only.
TEST_F(AdManagerTest, ASidewaysDragOverAListTurnsThePageAndItsTab) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  auto& pager = *manager->scrollView();
  const double width = pager.bounds().width();
  auto online = manager->onlineVC()->tableView();
  sdks.analytics->clear();

  ASSERT_TRUE(driver->mouseDrag(online, {0, -100}));
  clock().advance(0.5);
  driver->settle();
  // The drag of -100 moves the content by exactly 100, and it is still there half a second later,
  // so the release adds no further travel.
  EXPECT_DOUBLE_EQ(online->contentOffset().y, 100);
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 0);
  EXPECT_FALSE(manager->onlineBtn()->isEnabled());
  EXPECT_TRUE(sdks.analytics->events().empty());

  // Mostly sideways, with 20 points of vertical drift. The drift must not reach the list, whose
  // offset stays at 100 below. 160 points is less than half of the 375-point page and still turns
  // it.
  ASSERT_TRUE(driver->mouseDrag(online, {-160, 20}));
  clock().advance(0.5);
  driver->settle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, width);
  EXPECT_DOUBLE_EQ(online->contentOffset().y, 100);
  EXPECT_FALSE(manager->reviewBtn()->isEnabled());
  EXPECT_TRUE(manager->onlineBtn()->isEnabled());
  EXPECT_EQ(manager->lineImgWidthConstraints(), 95);
  // One event for one page turn, though the page moved through many offsets on the way.
  EXPECT_THAT(sdks.analytics->events(), ElementsAre("myshop_admanagement_checkad"));
  EXPECT_EQ(driver->topScreen(), manager);  // no row opened
  screenshot("admanager-dragged-sideways");

  // On to the last page from a row of the audit list, and back from the offline list.
  ASSERT_TRUE(driver->mouseDrag(manager->reviewVC()->tableView(), {-160, 0}, ui::Point{100, 80}));
  clock().advance(0.5);
  driver->settle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, 2 * width);
  EXPECT_FALSE(manager->offlineBtn()->isEnabled());
  // Dragging right goes back one page, from the off-line list to the audit list.
  ASSERT_TRUE(driver->mouseDrag(manager->offlineVC()->tableView(), {160, 0}));
  clock().advance(0.5);
  driver->settle();
  EXPECT_DOUBLE_EQ(pager.contentOffset().x, width);
  EXPECT_EQ(driver->topScreen(), manager);
  EXPECT_EQ(driver->alert(), nullptr);  // nor a re-publish button pressed
  // One event per turn in the order made: to the audit list, on to the off-line list, back to the
  // audit list.
  EXPECT_THAT(sdks.analytics->events(), ElementsAre("myshop_admanagement_checkad", "myshop_admanagement_offline",
                                                    "myshop_admanagement_checkad"));
}

TEST_F(AdManagerTest, PagingWaitsItsDelaysAndNeverEnds) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  auto& page = *manager->onlineVC();
  // A short page does not end the list: each scroll to the bottom asks for the next page.
  driver->scrollToBottom(*page.tableView());
  // Just short of the delay: 0.9 sends nothing, and the further 0.2 makes 1.1 and lets the request
  // go. Pending answers are awaited before counting, so a request sent too early would be caught.
  clock().advance(0.9);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(requestCount(kOnline), 1u);
  clock().advance(0.2);
  // The second page brings 2 rows, 6 + 2 = 8. That is fewer than the page size of 6, yet the next
  // scroll to the bottom still asks for page 3.
  ASSERT_TRUE(waitFor([&] { return page.adsArr().size() == 8 && !page.pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kOnline).back().queryValue("p"), "2");
  driver->settle();
  driver->scrollToBottom(*page.tableView());
  clock().advance(1.1);
  ASSERT_TRUE(waitFor([&] { return requestCount(kOnline) == 3 && !page.pager()->isLoading(); }));
  EXPECT_EQ(service().requests("GET", kOnline).back().queryValue("p"), "3");
  // Page 3 adds no rows, and the 8 already listed stay.
  EXPECT_EQ(page.adsArr().size(), 8u);

  // A pull while another waits for its delay sends nothing more.
  page.tableView()->setContentOffset({0, 0});
  driver->settle();
  driver->pullDown(*page.tableView());
  // The second pull falls 1.0 into the first one's delay. At 2.1 after the first pull, the single
  // request has gone out.
  clock().advance(1.0);
  driver->pullDown(*page.tableView());
  clock().advance(1.1);
  ASSERT_TRUE(waitFor([&] { return requestCount(kOnline) == 4 && !page.pager()->isLoading(); }));
  // Runs the clock well past the time the second pull's own delay would have ended, so a queued
  // request would show as a fifth.
  clock().advance(3);
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(requestCount(kOnline), 4u);
  EXPECT_EQ(service().requests("GET", kOnline).back().queryValue("p"), "1");
  // A pull asks for page 1 and replaces the rows, so the 8 shrink back to 6.
  EXPECT_EQ(page.adsArr().size(), 6u);
}

TEST_F(AdManagerTest, AFailedListKeepsItsRowsAndSaysWhy) {
  auto* manager = open();
  ASSERT_NE(manager, nullptr);
  // Replaces the reply for the on-line list alone; the message given here is the text the toast
  // must show.
  service().route("GET", kOnline, devservice::Reply::envelope(nullptr, 0, "服务器繁忙"));
  driver->pullDown(*manager->onlineVC()->tableView());
  // Slightly more than a pull's delay, so the request is sent within this step.
  clock().advance(2.1);
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "服务器繁忙");
  // The rows from opening survive the failure, in contrast to the successful but empty page below,
  // which clears them.
  EXPECT_EQ(manager->onlineVC()->adsArr().size(), 6u);
  // An empty first page empties the list and shows the empty view.
  service().route("GET", kOnline, devservice::Reply::envelope(Json{{"ads", Json::array()}}));
  clock().advance(3);
  driver->pullDown(*manager->onlineVC()->tableView());
  clock().advance(2.1);
  ASSERT_TRUE(waitFor([&] { return manager->onlineVC()->adsArr().empty(); }));
  driver->settle();
  EXPECT_FALSE(manager->onlineVC()->noDataView()->isHidden());
}

}  // namespace ad_manager_test
