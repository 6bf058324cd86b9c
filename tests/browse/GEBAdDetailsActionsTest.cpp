// Liking an ad and its stored record, following, calling and visiting the shop, sharing, and the
// go-to-shop order with the pay screen.
#include "api/RKHTTPClient.h"
#include "browse/RKAdDetailStoreInfoCell.h"
#include "shell/GEBAdDetailsInfoCell.h"
#include "platform/ui/AlertView.h"
#include "tests/browse/AdDetailScreenTest.h"

#include <gmock/gmock.h>

namespace addetailactionstest {

using addetailtest::AdDetailScreenTest;
using ::testing::Contains;

// Adds lookups for the shop row and the description row of the page, and for the stored record of
// liked ads. The lookups run afresh at each call, because the page redraws its rows while a test
// is going on.
class GEBAdDetailsActionsTest : public AdDetailScreenTest {
 protected:
  std::shared_ptr<RKAdDetailStoreInfoCell> storeCell(GEBAdDetailsViewController& screen) {
    // Gives null when the table has no cell at that place or one of another class, so tests check
    // the result before they tap its buttons.
    return std::dynamic_pointer_cast<RKAdDetailStoreInfoCell>(screen.detailsTableView()->cellForRow({1, 0}));
  }
  // The record is an object keyed by ad id. It is kept in the user defaults, so it can hold
  // entries from before the test unless the key is removed first.
  Json liked() { return defaults().objectForKey(UJLoginStore::kLikedAdKey); }
  // The like count the page shows beside the description.
  std::shared_ptr<GEBAdDetailsInfoCell> infoCell(GEBAdDetailsViewController& screen) {
    return std::dynamic_pointer_cast<GEBAdDetailsInfoCell>(screen.detailsTableView()->cellForRow({0, 4}));
  }
  std::string likeCount(GEBAdDetailsViewController& screen) {
    auto cell = infoCell(screen);
    // With no row the text "(no row)" comes back, so a comparison fails with a readable message
    // instead of following a null pointer.
    return cell ? cell->collectCountLab()->text() : "(no row)";
  }
};

TEST_F(GEBAdDetailsActionsTest, LikeStoresTheRecordAndUnlikeKeepsIt) {
  // The whole record is compared below, so it has to start out empty.
  defaults().removeObjectForKey(UJLoginStore::kLikedAdKey);
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->likeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; }));
  EXPECT_EQ(service().lastRequest("/v2/api/advertising/favorited")->method, "POST");
  // The ad id travels in the query string, for the like and not in a body.
  EXPECT_EQ(service().lastRequest("/v2/api/advertising/favorited")->rawQuery, "advertisingId=101");
  EXPECT_EQ(driver->toast(), "已添加到心动广告中，消费时向商家展示就可享受Orvalo友折扣");
  // Both bottom bars show the like state, so the label of the second one must change along with
  // the first.
  EXPECT_EQ(screen->specialLikeLab()->text(), "已喜欢");
  EXPECT_EQ(screen->adDetail()->favorited, "1");
  // A fresh entry holds the shop's id and coordinates as text. The time and distance are blank
  // until the close-to-shop check fills them in.
  const Json entry{{"advertisingId", "101"}, {"closeToTime", ""}, {"distance", ""},
                   {"latitude", "31.230000"}, {"longitude", "121.480000"}, {"shopId", "7"}};
  EXPECT_EQ(liked(), Json({{"101", entry}}));

  // The like is taken back through the other bar's button, which shows that both buttons work on
  // the same state.
  ASSERT_TRUE(driver->tap(screen->specialLikeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "我喜欢"; }));
  EXPECT_EQ(service().lastRequest("/v2/api/advertising/favorited")->method, "DELETE");
  EXPECT_EQ(screen->adDetail()->favorited, "0");
  // Taking the like back changes the ad's record to "0" but leaves the stored entry as it was.
  EXPECT_EQ(liked(), Json({{"101", entry}}));

  // Liked again after the close-to-shop check completed the entry: it starts over.
  Json completed = liked();
  // Plays the part of the check by writing a time and a distance into the stored entry. Liking
  // again must blank both, which makes the entry equal to the first one.
  completed["101"]["closeToTime"] = "2026-12-14 10:00:00";
  completed["101"]["distance"] = 12.5;
  defaults().setObject(UJLoginStore::kLikedAdKey, completed);
  ASSERT_TRUE(driver->tap(screen->likeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; }));
  EXPECT_EQ(liked(), Json({{"101", entry}}));
  // One event per press, whichever way it goes: like, take back, like again.
  EXPECT_EQ(eventCount("addetail_favorite"), 3);

  // The service reports the like when the screen comes back.
  stack()->popViewController(false);
  driver->settle();
  auto again = open("101");
  ASSERT_TRUE(again);
  EXPECT_EQ(again->iLikeLab()->text(), "已喜欢");
}

// The like count on the page follows the person's like and its taking back at once, and the
// service counts the same when the page is opened again.
TEST_F(GEBAdDetailsActionsTest, TheLikeCountFollowsTheLikeAtOnce) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(infoCell(*screen));
  EXPECT_TRUE(infoCell(*screen)->collectCountLab()->isVisibleOnScreen()) << driver->describe();
  EXPECT_EQ(likeCount(*screen), "56");
  // Remembered so that the comparison further down can show that the count changed on the page
  // itself, without the ad being fetched again.
  const std::size_t fetches = service().requestCount("GET", "/v2/api/advertising/101");

  ASSERT_TRUE(driver->tap(screen->likeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; }));
  // The count moves with each press: 56, 57, 56 and 57 again.
  EXPECT_EQ(likeCount(*screen), "57");
  ASSERT_TRUE(driver->tap(screen->specialLikeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "我喜欢"; }));
  EXPECT_EQ(likeCount(*screen), "56");
  ASSERT_TRUE(driver->tap(screen->specialLikeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; }));
  EXPECT_EQ(likeCount(*screen), "57");
  EXPECT_EQ(service().requestCount("GET", "/v2/api/advertising/101"), fetches);

  stack()->popViewController(false);
  driver->settle();
  auto again = open("101");
  ASSERT_TRUE(again);
  // This screen fetched the ad anew, so the 57 now comes from the service and agrees with what the
  // page had worked out.
  EXPECT_EQ(likeCount(*again), "57");
}

TEST_F(GEBAdDetailsActionsTest, LikeCountByTheCountTheAdCameWith) {
  struct Case {
    const char* favorited;
    const char* count;
    const char* shown;  // after one press
  };
  // A plain number goes up or down by one, but not below zero: a liked ad with "0" stays at "0".
  // Text that is no plain number stays as it is: "1.2万", " 7" with its leading space, and a
  // twenty-digit number too large for 64 bits.
  const Case cases[] = {{"0", "10", "11"},       {"0", "0", "1"},       {"1", "10", "9"},
                        {"1", "0", "0"},         {"0", "1.2万", "1.2万"}, {"0", " 7", " 7"},
                        {"0", "99999999999999999999", "99999999999999999999"}};
  // Both methods are scripted, because a case that starts liked sends DELETE and the others send
  // POST.
  service().route("POST", "/v2/api/advertising/favorited", devservice::Reply::envelope(nullptr));
  service().route("DELETE", "/v2/api/advertising/favorited", devservice::Reply::envelope(nullptr));
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.favorited) + " " + c.count);
    scriptAd(scriptedAd({{"favorited", c.favorited}, {"favoritedNum", c.count}}));
    auto screen = open("900");
    ASSERT_TRUE(screen);
    EXPECT_EQ(likeCount(*screen), c.count);
    // The press reverses the state the ad came with, so the label to wait for depends on the case.
    const std::string after = std::string(c.favorited) == "1" ? "我喜欢" : "已喜欢";
    ASSERT_TRUE(driver->tap(screen->likeBtn()));
    ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == after; }));
    EXPECT_EQ(likeCount(*screen), c.shown);
    stack()->popViewController(false);
    driver->settle();
  }
}

// Two quick presses send two likes; the service counts the person once, and so does the page.
TEST_F(GEBAdDetailsActionsTest, TwoQuickLikesCountOnce) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  // Held replies keep the first like unanswered while the second press comes, so both presses find
  // the ad not yet liked.
  service().route("POST", "/v2/api/advertising/favorited", devservice::Reply::envelope(nullptr).held());
  ASSERT_TRUE(driver->tap(screen->likeBtn()));
  ASSERT_TRUE(driver->tap(screen->likeBtn()));
  ASSERT_TRUE(waitForHeld(2, "/v2/api/advertising/favorited"));
  service().release("/v2/api/advertising/favorited");
  // The label changes with the first answer already. Waiting until no request is pending makes
  // sure that the second answer has been handled before the count is read.
  ASSERT_TRUE(waitFor([&] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
  EXPECT_EQ(screen->iLikeLab()->text(), "已喜欢");
  EXPECT_EQ(service().requestCount("POST", "/v2/api/advertising/favorited"), 2u);
  // 56 becomes 57 and not 58, although two requests were answered with success.
  EXPECT_EQ(likeCount(*screen), "57");
}

// A text toast only says something: a click on 我喜欢 beneath it, while it still shows, takes the
// like back.
TEST_F(GEBAdDetailsActionsTest, AClickWhileATextToastShowsReachesTheButton) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  // The click has to land on a button that is showing, so it is taken from the visible bar, as
  // `tapEarn` does for the earn button.
  auto like = screen->specialBottomView()->isHidden() ? screen->likeBtn() : screen->specialLikeBtn();
  ASSERT_TRUE(driver->click(like));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; })) << driver->describe();
  ASSERT_EQ(driver->toast(), "已添加到心动广告中，消费时向商家展示就可享受Orvalo友折扣");
  // Clicked at once, while the toast still fades in, and again while it shows.
  const ui::Point at = like->convertPoint({like->bounds().width() / 2, like->bounds().height() / 2}, nullptr);
  ASSERT_TRUE(driver->clickAtWhileDrawing(at));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "我喜欢"; })) << driver->describe();
  // A toast is still up, so the click that took the like back was made with one showing.
  ASSERT_TRUE(driver->toast().has_value());
  ASSERT_TRUE(driver->click(like));
  ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; })) << driver->describe();
  // Like, take back, like: two POSTs and one DELETE, so none of the three clicks was lost or
  // counted twice.
  EXPECT_EQ(service().requestCount("POST", "/v2/api/advertising/favorited"), 2u);
  EXPECT_EQ(service().requestCount("DELETE", "/v2/api/advertising/favorited"), 1u);
}

TEST_F(GEBAdDetailsActionsTest, TwoAdsOfOneShopGiveTwoEntries) {
  defaults().removeObjectForKey(UJLoginStore::kLikedAdKey);
  // Gives ad 900 the same shop id as ad 101. A record keyed by shop would then end up with one
  // entry instead of two.
  scriptAd(scriptedAd({{"shop", {{"id", "7"}, {"latitude", "31.2304"}, {"longitude", "121.4737"}}}}));
  service().route("POST", "/v2/api/advertising/favorited", devservice::Reply::envelope(nullptr));
  for (const char* id : {"101", "900"}) {
    auto screen = open(id);
    ASSERT_TRUE(screen);
    // Calls the handler directly, since what counts here is the stored record and not which bar is
    // showing.
    screen->clickFavor(nullptr);
    ASSERT_TRUE(waitFor([&] { return screen->iLikeLab()->text() == "已喜欢"; }));
  }
  ASSERT_EQ(liked().size(), 2u);
  EXPECT_EQ(liked()["900"]["shopId"], "7");
  EXPECT_EQ(liked()["101"]["shopId"], "7");
}

TEST_F(GEBAdDetailsActionsTest, LikeButtonOfTheEarnedTipOnlyLikes) {
  // The ad comes already liked, which makes a toggle visible: it would send a DELETE and change
  // the label.
  scriptAd(scriptedAd({{"favorited", "1"}}));
  auto screen = open("900");
  ASSERT_TRUE(screen);
  // The tip is shown by hand, without answering the question first.
  screen->tipView()->setHidden(false);
  ASSERT_TRUE(driver->tap(screen->iLikeBtn()));
  clock().advance(0.3);
  EXPECT_TRUE(screen->tipView()->isHidden());
  EXPECT_EQ(screen->iLikeLab()->text(), "已喜欢");
  // The "*" counts requests of any method, so neither a second like nor a taking back went out.
  EXPECT_EQ(service().requestCount("*", "/v2/api/advertising/favorited"), 0u);
  EXPECT_THAT(sdks.analytics->events(), Contains("addetail_favorite"));
}

TEST_F(GEBAdDetailsActionsTest, FailedLikeShowsTheMessageAndChangesNothing) {
  defaults().removeObjectForKey(UJLoginStore::kLikedAdKey);
  service().route("POST", "/v2/api/advertising/favorited", devservice::Reply::envelope(nullptr, 0, "操作太频繁"));
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->likeBtn()));
  // The message is the last sign of a refused like, so the label and the record are checked after
  // it has appeared.
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("操作太频繁"); }));
  EXPECT_EQ(screen->iLikeLab()->text(), "我喜欢");
  // The key itself must be missing: the record is written after a successful like and not when the
  // button is pressed.
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kLikedAdKey));
}

TEST_F(GEBAdDetailsActionsTest, FollowAndUnfollowTheShop) {
  scriptAd(scriptedAd());
  // The scripted ad's shop 77 is none the demo has: its follows are scripted too.
  for (const char* method : {"PUT", "DELETE"}) service().route(method, "/v2/api/shops/favorited/*", devservice::Reply::envelope(nullptr));
  auto screen = open("900");
  ASSERT_TRUE(screen);
  auto cell = storeCell(*screen);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->followStoreLab()->text(), "关注商家");
  // Button 3 of the shop row is the follow button; 1 opens the route and 2 calls the shop.
  ASSERT_TRUE(driver->tap(cell->button(3)));
  ASSERT_TRUE(waitFor([&] { return cell->followStoreLab()->text() == "已关注"; }));
  EXPECT_EQ(service().lastRequest("/v2/api/shops/favorited/77")->method, "PUT");
  EXPECT_EQ(driver->toast(), "关注商家成功");
  // The ad's record changes along with the label, so that a later redraw from the record shows the
  // same state.
  EXPECT_EQ(screen->adDetail()->favoritedShop, "1");

  ASSERT_TRUE(driver->tap(cell->button(3)));
  ASSERT_TRUE(waitFor([&] { return cell->followStoreLab()->text() == "关注商家"; }));
  EXPECT_EQ(service().lastRequest("/v2/api/shops/favorited/77")->method, "DELETE");
  EXPECT_EQ(screen->adDetail()->favoritedShop, "0");
  EXPECT_EQ(eventCount("addetail_favorite"), 2);

  // Takes the place of the earlier PUT reply, so this third press, which would follow the shop
  // again, is refused.
  service().route("PUT", "/v2/api/shops/favorited/*", devservice::Reply::envelope(nullptr, 0, "关注失败"));
  ASSERT_TRUE(driver->tap(cell->button(3)));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("关注失败"); }));
  EXPECT_EQ(cell->followStoreLab()->text(), "关注商家");
  // After the refusal both the label and the record still say not followed.
  EXPECT_EQ(screen->adDetail()->favoritedShop, "0");
}

// An answer redraws the page from the ad's record; the follow the person gave (or took back) on
// this page stays on the button, and the next press goes the other way.
TEST_F(GEBAdDetailsActionsTest, TheFollowButtonKeepsItsStateAfterAnAnswer) {
  struct Case {
    const char* ad;
    const char* before;  // what the button reads when the page opens
    const char* after;   // and after the first press
    const char* method;  // the first press's request
    bool saysFollowed;   // whether the second press, which goes back, says "关注商家成功"
  };
  // The cases start from opposite states. Ad 1103's shop is not followed, so the press back is an
  // unfollow and has no success toast; ad 101's shop is followed, so the press back follows it
  // again and says so.
  const Case cases[] = {{"1103", "关注商家", "已关注", "PUT", false}, {"101", "已关注", "关注商家", "DELETE", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ad);
    auto screen = open(c.ad);
    ASSERT_TRUE(screen);
    // The shop row lies below the description, so the table is scrolled to its end before the row
    // is looked up.
    driver->scrollToBottom(*screen->detailsTableView());
    ASSERT_TRUE(storeCell(*screen));
    EXPECT_EQ(storeCell(*screen)->followStoreLab()->text(), c.before);
    // The cases share one service, so requests are counted from here and not from zero.
    const std::size_t follows = service().requestCount("PUT", "/v2/api/shops/favorited/*");
    const std::size_t unfollows = service().requestCount("DELETE", "/v2/api/shops/favorited/*");
    ASSERT_TRUE(driver->tap(storeCell(*screen)->button(3)));
    ASSERT_TRUE(waitFor([&] { return storeCell(*screen)->followStoreLab()->text() == c.after; }));
    EXPECT_EQ(service().lastRequest("/v2/api/shops/favorited/*")->method, c.method);
    // Otherwise the follow toast of the first case could still be showing when the toast is
    // checked at the end.
    clock().advance(RKBaseController::kToastSeconds + 0.5);  // the press's toast goes

    // The right answer, as the person picks it from the ad.
    tapEarn(*screen);
    // The right option is read from the loaded record, so the test does not depend on which one
    // the demo ad uses.
    const long right = static_cast<long>(screen->adDetail()->questionAnswer.value_or(0));
    ASSERT_TRUE(driver->tap(screen->answer(static_cast<int>(right))));
    // The earned amount is filled in when the answer's reply arrives; the second added after it
    // lets the panel reach its final state.
    ASSERT_TRUE(waitFor([&] { return !screen->earnMoney()->text().empty(); }));
    clock().advance(1.0);
    driver->settle();
    ASSERT_EQ(screen->earnLab()->text(), "已赚佣金");
    // Goes back from the result to the ad, where the redrawn shop row can be checked.
    ASSERT_TRUE(driver->tap(screen->seeAgainBtn()));
    clock().advance(0.3);
    driver->scrollToBottom(*screen->detailsTableView());
    EXPECT_EQ(storeCell(*screen)->followStoreLab()->text(), c.after) << driver->describe();

    // The next press takes the state back: the first press's request is not sent again.
    ASSERT_TRUE(driver->tap(storeCell(*screen)->button(3)));
    ASSERT_TRUE(waitFor([&] {
      // Two more follow requests than at the start, with none pending, means that both presses
      // have been answered.
      return service().requestCount("*", "/v2/api/shops/favorited/*") == follows + unfollows + 2 &&
             RKHTTPClient::shareInstance().pendingRequestCount() == 0;
    }));
    EXPECT_EQ(storeCell(*screen)->followStoreLab()->text(), c.before);
    // Each method rises by exactly one. If the redraw had lost the state, the second press would
    // repeat the first one's method, giving two of that and none of the other.
    EXPECT_EQ(service().requestCount("PUT", "/v2/api/shops/favorited/*"), follows + 1);
    EXPECT_EQ(service().requestCount("DELETE", "/v2/api/shops/favorited/*"), unfollows + 1);
    // Compares two truth values, so a success toast that should not be there fails as surely as a
    // missing one.
    EXPECT_EQ(driver->toast() == std::optional<std::string>("关注商家成功"), c.saysFollowed);
    stack()->popViewController(false);
    driver->settle();
  }
}

TEST_F(GEBAdDetailsActionsTest, StoreRowTagsReportOnlyZeroToThree) {
  // A bare cell with no screen: its block is the sole listener, so the list holds just what the
  // cell reports.
  RKAdDetailStoreInfoCell cell;
  std::vector<long> reported;
  cell.adDetailStoreInfoBlock = [&](long index) { reported.push_back(index); };
  // Tags 4 and -1 lie on either side of the accepted range and must be dropped without a call.
  for (int tag : {0, 1, 2, 3, 4, -1}) {
    ui::Button button;
    button.setTag(tag);
    cell.clickCellBtn(button);
  }
  EXPECT_EQ(reported, (std::vector<long>{0, 1, 2, 3}));
}

TEST_F(GEBAdDetailsActionsTest, CallingTheShopRecordsItAndAsksBeforeDialling) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(storeCell(*screen)->button(2)));
  auto alert = driver->alert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "02162345678");
  // The call is recorded while the alert is still open, before the person has answered it.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/api/advertising/phone") == 1; }));
  EXPECT_EQ(service().lastRequest("/api/advertising/phone")->formValue("ad"), "101");
  // Nothing is dialled until 呼叫 is pressed, and then it is the number shown as the alert's title.
  EXPECT_TRUE(testsupport::ScreenDriver::dialledNumbers().empty());
  ASSERT_TRUE(driver->answerAlert("呼叫"));
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers(), std::vector<std::string>{"02162345678"});
  EXPECT_THAT(sdks.analytics->events(), Contains("addetail_shopphone"));
}

TEST_F(GEBAdDetailsActionsTest, ANumberThatIsNoPhoneNumberIsNeverDialled) {
  // An empty text, a script link, a number followed by other text, and a code of stars and hashes:
  // none may reach the dialler.
  for (const char* number : {"", "javascript:alert(1)", "021;rm", "*#06#"}) {
    SCOPED_TRACE(number);
    // The shop object is replaced as a whole, so these ads have no shop name or address either.
    scriptAd(scriptedAd({{"shop", {{"id", "77"}, {"phoneNo", number}}}}));
    auto screen = open("900");
    ASSERT_TRUE(screen);
    // Calls the handler directly. With no dialable number it must show a toast in place of the
    // alert.
    screen->clickAskBtn();
    EXPECT_FALSE(driver->alert());
    EXPECT_EQ(driver->toast(), "商家暂无可拨打的电话");
    stack()->popViewController(false);
    driver->settle();
  }
  // Checked after the loop, so it covers all four numbers.
  EXPECT_TRUE(testsupport::ScreenDriver::dialledNumbers().empty());
}

TEST_F(GEBAdDetailsActionsTest, RouteOpensWithTheShopAndRecordsTheVisit) {
  std::optional<Json> given;
  // The real route screen is swapped for a placeholder that keeps its arguments, so they can be
  // checked without opening a map. The old entry is taken out before the new one is registered
  // under the same name.
  ui::ScreenFactory::unregisterScreen("RKBrowse", "RKGoToShopController");
  ui::ScreenFactory::registerScreenWithArguments("RKBrowse", "RKGoToShopController", [&](const Json& arguments) -> std::shared_ptr<ui::ViewController> {
    given = arguments;
    return RKMainStoryboard::placeholderScreen("路线");
  });
  auto screen = open("101", {{"shopDistance", "320"}});
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(storeCell(*screen)->button(1)));
  driver->settle();
  ASSERT_TRUE(given);
  EXPECT_EQ((*given)["shopName"], "老街面馆");
  EXPECT_EQ((*given)["adress"], "南京东路100号");
  // The coordinates are handed over as numbers, while the stored record of a liked ad keeps them
  // as text.
  EXPECT_DOUBLE_EQ((*given)["shopCoordinate"]["latitude"].get<double>(), 31.23);
  EXPECT_DOUBLE_EQ((*given)["shopCoordinate"]["longitude"].get<double>(), 121.48);
  // This is the `shopDistance` the ad screen was opened with, passed on unchanged.
  EXPECT_EQ((*given)["distance"], "320");
  EXPECT_TRUE((*given)["locPt"].contains("latitude"));
  EXPECT_EQ(driver->topScreen()->title(), "路线");
  // The visit is sent in the background, so it is waited for after the route screen has opened.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/api/advertising/shop") == 1; }));
  EXPECT_EQ(service().lastRequest("/api/advertising/shop")->formValue("ad"), "101");
}

TEST_F(GEBAdDetailsActionsTest, ShareSendsTheAdsShopTitlePictureAndLink) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  screen->clickShare();
  // The share record appears some time after the press, so the test waits for it before reading
  // its fields.
  ASSERT_TRUE(waitFor([&] { return sdks.share->lastRecord() != nullptr; }));
  const auto& record = *sdks.share->lastRecord();
  // The ad's title, three line breaks and the link, which ends in the ad's id.
  EXPECT_EQ(record.shareText, "午市套餐八折\r\n\r\n\r\nhttp://www.orvalo.cn/share/ad/101");
  // For this platform the heading is the shop's name, while the ad's title is in the text.
  EXPECT_EQ(record.platformContent.at("wxsession").title, "老街面馆");
  EXPECT_EQ(record.platformContent.at("wxsession").url, "http://www.orvalo.cn/share/ad/101");
  EXPECT_FALSE(record.shareImage.isNull());
  EXPECT_TRUE(record.shareImage.name().empty());  // the ad's own picture, not the app's
}

TEST_F(GEBAdDetailsActionsTest, GoToShopCreatesAnOrderThenReusesIt) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  // Lets the tip finish appearing before its state is read and its button tapped.
  clock().advance(0.25);
  EXPECT_FALSE(screen->toStoreTipView()->isHidden());
  EXPECT_FALSE(screen->bgView()->isHidden());
  EXPECT_THAT(sdks.analytics->events(), Contains("addetail_order"));
  screenshot("addetail-to-store-tip");

  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  // The pay screen opens once the order has been answered, so a change of the top screen is the
  // sign to wait for.
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != screen.get(); }));
  driver->settle();
  auto body = service().lastRequest("/v2/api/usertrade/order")->jsonBody();
  ASSERT_TRUE(body);
  // The whole body is compared, so an extra field fails as well as a missing one. The description
  // is taken from the loaded record, as the page shows it.
  EXPECT_EQ(*body, Json({{"advertisingID", "101"},
                         {"descp", screen->adDetail()->descp.value_or("")},
                         {"shopID", "7"},
                         {"title", "午市套餐八折"}}));
  EXPECT_EQ(driver->topScreenName(), "RKPayTheBillViewController");
  // Kept to compare with the id that the ad carries after the return.
  const auto orderId = screen->adDetail()->relatedOrderId;
  ASSERT_TRUE(orderId);
  EXPECT_EQ(screen->toStoreBtn()->currentTitle(), "优惠买单");
  EXPECT_THAT(sdks.analytics->events(), Contains("addetail_popup_payment"));
  EXPECT_TRUE(screen->toStoreTipView()->isHidden());

  // Back: the service reports the order with the ad, and the button goes straight to paying.
  stack()->popViewController(false);
  driver->settle();
  // Coming back loads the ad again; the button is tapped after that has finished, so it acts on
  // the service's record.
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
  EXPECT_EQ(screen->adDetail()->relatedOrderId, orderId);
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKPayTheBillViewController");
  // Still one order after the second visit to the pay screen: the existing order was used again.
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 1u);
}

// Escape closes the go-to-shop tip as its 再看看 does, and never presses 去买单: no order, no pay
// screen. The tip opens again and pays as before.
TEST_F(GEBAdDetailsActionsTest, EscapeClosesTheGoToShopTipWithoutPaying) {
  using Key = testsupport::ScreenDriver::Key;
  auto screen = open("101");
  ASSERT_TRUE(screen);
  // Remembered so that the test can tell whether Escape also took a screen off the stack.
  const size_t screens = stack()->viewControllers().size();
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  clock().advance(0.25);
  ASSERT_FALSE(screen->toStoreTipView()->isHidden());

  driver->pressKey(Key::Escape);
  clock().advance(0.3);
  driver->settle();
  EXPECT_TRUE(screen->toStoreTipView()->isHidden());
  EXPECT_TRUE(screen->bgView()->isHidden());
  // Escape counts as a cancel in the analytics, and no payment event may appear beside it.
  EXPECT_EQ(eventCount("addetail_popup_cancel"), 1);
  EXPECT_EQ(eventCount("addetail_popup_payment"), 0);
  // An order sent by mistake would be pending for a while; with nothing pending, the zero below
  // can be relied on.
  ASSERT_TRUE(waitFor([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 0u);
  EXPECT_EQ(driver->topScreen(), screen.get());
  EXPECT_EQ(stack()->viewControllers().size(), screens);
  EXPECT_EQ(screen->toStoreBtn()->currentTitle(), "我要到店");

  // With the tip closed, a second Escape must neither count another cancel nor leave the ad
  // screen.
  driver->pressKey(Key::Escape);
  clock().advance(0.3);
  driver->settle();
  EXPECT_EQ(eventCount("addetail_popup_cancel"), 1);
  EXPECT_EQ(driver->topScreen(), screen.get());

  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  clock().advance(0.25);
  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != screen.get(); }));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKPayTheBillViewController");
}

TEST_F(GEBAdDetailsActionsTest, QuickPayTapsMakeOneOrderAndOnePayScreen) {
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  clock().advance(0.25);
  // The held reply keeps the order unanswered, so the second tap comes while the first order is
  // still under way.
  service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(Json{{"id", "9001"}}).held());
  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  ASSERT_TRUE(waitForHeld(1, "/v2/api/usertrade/order"));
  // The progress sign shows while the order is out, and the second tap has not added a request.
  EXPECT_TRUE(driver->isProgressShowing());
  service().release("/v2/api/usertrade/order");
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != screen.get(); }));
  driver->settle();
  // A second order might be sent after the pay screen has opened, so outstanding answers are
  // waited for before counting.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 1u);
  // The tab's first screen, the ad and one pay screen; a second pay screen would make it four.
  EXPECT_EQ(stack()->viewControllers().size(), 3u);
  EXPECT_EQ(screen->adDetail()->relatedOrderId, "9001");
}

TEST_F(GEBAdDetailsActionsTest, PayScreenGetsTheRelatedOrder) {
  std::optional<Json> given;
  // Swaps the pay screen for a placeholder that keeps its arguments, as the route test does.
  ui::ScreenFactory::unregisterScreen("RKPayment", "RKPayTheBillViewController");
  ui::ScreenFactory::registerScreenWithArguments("RKPayment", "RKPayTheBillViewController", [&](const Json& arguments) -> std::shared_ptr<ui::ViewController> {
    given = arguments;
    return RKMainStoryboard::placeholderScreen("买单");
  });
  // The ad arrives with an order already, so the button skips the tip and opens the pay screen at
  // once.
  scriptAd(scriptedAd({{"relatedOrderId", "4242"}}));
  auto screen = open("900");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  driver->settle();
  ASSERT_TRUE(given);
  EXPECT_EQ((*given)["orderId"], "4242");
  // No order is created on the way, and the id handed over is the one from the ad's record.
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 0u);
}

TEST_F(GEBAdDetailsActionsTest, FailedOrderKeepsTheTipOpen) {
  service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(nullptr, 0, "商家暂停营业"));
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  clock().advance(0.25);
  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("商家暂停营业"); }));
  // The tip stays open and the button keeps its title, so the person can try again from where they
  // were.
  EXPECT_FALSE(screen->toStoreTipView()->isHidden());
  EXPECT_EQ(driver->topScreen(), screen.get());
  EXPECT_EQ(screen->toStoreBtn()->currentTitle(), "我要到店");
  // A second try goes out again.
  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  // The second request shows that a refused order does not leave the pay button blocked.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/usertrade/order") == 2; }));
}

TEST_F(GEBAdDetailsActionsTest, AnOrderReplyWithoutAnIdOpensNoBill) {
  struct Case {
    const char* name;
    Json data;
  };
  // Replies that succeed but bring no usable id: missing, empty, null, of the wrong type, or a
  // bare text where an object should be. Each has to end like a failed order.
  const Case cases[] = {{"no id", Json::object()},
                        {"empty id", Json{{"id", ""}}},
                        {"null id", Json{{"id", nullptr}}},
                        {"a list for an id", Json{{"id", Json::array({"1"})}}},
                        {"no object", Json("9001")}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(c.data));
    auto screen = open("101");
    ASSERT_TRUE(screen);
    // The count runs on from case to case, so each one is measured from its own start.
    const std::size_t orders = service().requestCount("POST", "/v2/api/usertrade/order");
    ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
    clock().advance(0.25);
    ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
    ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("订单创建失败"); }));
    EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), orders + 1);
    EXPECT_EQ(driver->topScreen(), screen.get());
    EXPECT_EQ(screen->toStoreBtn()->currentTitle(), "我要到店");
    // No id may be kept, or the next press would go straight to paying for an order that is not
    // known.
    EXPECT_FALSE(screen->adDetail()->relatedOrderId.has_value());
    EXPECT_FALSE(screen->toStoreTipView()->isHidden());
    stack()->popViewController(false);
    driver->settle();
  }
  // A number is an id as good as its digits.
  service().route("POST", "/v2/api/usertrade/order", devservice::Reply::envelope(Json{{"id", 9002}}));
  auto screen = open("101");
  ASSERT_TRUE(screen);
  ASSERT_TRUE(driver->tap(screen->toStoreBtn()));
  clock().advance(0.25);
  ASSERT_TRUE(driver->tap(screen->toStorePayBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != screen.get(); }));
  EXPECT_EQ(screen->adDetail()->relatedOrderId, "9002");
}

// Until an ad has loaded there is nothing to answer, like, order or share: the buttons do nothing
// (no panel of empty answers, no request about an ad that is not there).
TEST_F(GEBAdDetailsActionsTest, AnAdThatFailedToLoadTakesNoAnswerLikeOrShare) {
  service().route("GET", "/v2/api/advertising/900", devservice::Reply::envelope(nullptr, 0, "广告不存在"));
  // Built by hand, because `open` waits for a record that does not come here and would report a
  // failure.
  auto screen = std::dynamic_pointer_cast<GEBAdDetailsViewController>(
      ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController", Json{{"adId", "900"}}));
  ASSERT_TRUE(screen);
  stack()->pushViewController(screen, true);
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return !screen->loadFailedView()->isHidden() && !driver->isProgressShowing(); }));
  // A toast still showing would be mixed up with the effect of the taps that follow.
  clock().advance(2.0);  // the toast goes
  ASSERT_EQ(screen->adDetail(), nullptr);

  // The results of these taps are ignored: whether a tap lands does not matter, as long as nothing
  // happens.
  driver->tap(screen->earnBtn());
  driver->settle();
  EXPECT_FALSE(panelUp(*screen));
  // An option without text would be drawn like this if the panel were filled without an ad.
  EXPECT_FALSE(driver->hasText("A.(null)"));
  EXPECT_EQ(eventCount("addetail_money"), 0);
  driver->tap(screen->likeBtn());
  driver->tap(screen->rightBarButton());
  driver->settle();
  EXPECT_EQ(sdks.share->lastRecord(), nullptr);
  // The dimmed background stays hidden too, so no tip or panel was opened over the failed page.
  EXPECT_TRUE(screen->bgView()->isHidden());

  // Once the ad has come, the same taps work. (By the time the ad's own reply is in, a like sent
  // before it would have reached the service too.)
  scriptAd(scriptedAd());
  ASSERT_TRUE(driver->tap(screen->failedReloadBtn()));
  ASSERT_TRUE(waitFor([&] { return screen->adDetail() != nullptr && !driver->isProgressShowing(); }));
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/advertising/favorited"), 0u);
  tapEarn(*screen);
  EXPECT_TRUE(panelUp(*screen));
  // The first option is drawn as its letter, a dot and the text of `questionOption1`.
  EXPECT_EQ(screen->answer(1)->currentTitle(), "A.一");
}

}  // namespace addetailactionstest
