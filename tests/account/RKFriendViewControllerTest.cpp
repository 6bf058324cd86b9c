// Friends and the promotion QR code through the screen driver, against the demo service's two
// pages of friends.
#include "account/DLNQRCodeViewController.h"
#include "account/RKFriendViewController.h"
#include "api/RKHTTPClient.h"
#include "model/api/RKUrlModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/DateFormat.h"
#include "platform/sdk/RecordingShare.h"
#include "shell/NSDate+Format.h"
#include "shell/RKPagedListController.h"
#include "tests/account/MineScreenTest.h"
#include "tests/support/QRDecode.h"

#include <gmock/gmock.h>

namespace mine_friends_test {

using minetest::MineScreenTest;

// The tests enter through the "mine" screen's table and judge paging by the requests the service
// has recorded as well as by the rows. Delays are driven by the test clock, so a request that is
// due later goes out only once the clock is advanced.
class MineFriendsTest : public MineScreenTest {
 protected:
  // Returns without waiting for the first page, so a test can still see the progress indicator;
  // callers wait on userArr() themselves.
  RKFriendViewController& showFriends() {
    auto& mine = showMine();
    tapRow(*mine.mineTableView(), 2, 0);
    auto* friends = dynamic_cast<RKFriendViewController*>(driver->topScreen());
    EXPECT_NE(friends, nullptr) << driver->topScreenName();
    return *friends;
  }

  // Counts everything recorded since the test began, so the expected numbers below are running
  // totals.
  std::size_t friendRequests() { return service().requests("GET", "/api/user/belowUsers1").size(); }
  std::string lastPage() {
    auto requests = service().requests("GET", "/api/user/belowUsers1");
    return requests.empty() ? "" : requests.back().queryValue("p").value_or("");
  }
};

TEST(MineFriendTimeTest, TodayYesterdayThisYearOlderAndNone) {
  // 2016-06-15 12:00 in the phone's time zone.
  const double now = *Format::dateFromString("2016-06-15 12:00", "yyyy-MM-dd HH:mm");
  auto at = [](const char* text) {
    // Login times arrive as text in milliseconds, while dates here are in seconds, hence the
    // factor of 1000.
    return std::to_string(static_cast<long long>(*Format::dateFromString(text, "yyyy-MM-dd HH:mm")) * 1000);
  };
  struct Case {
    std::optional<std::string> time;
    const char* text;
  } cases[] = {
      {at("2016-06-15 09:05"), "09:05登录"},       {at("2016-06-14 23:40"), "昨日23:40登录"},
      {at("2016-03-03 08:00"), "03-03登录"},        {at("2015-03-03 08:00"), "2015-03-03登录"},
      {std::nullopt, "-"},                          {std::string(""), "-"},
      {std::string("不是时间"), "-"},
  };
  // The wording follows calendar days, not elapsed hours: 23:40 on 14 June is little more than
  // twelve hours before now and still reads as yesterday. The year is shown only when it differs
  // from the current one, and a missing, empty or non-numeric time gives "-".
  for (const auto& c : cases) {
    EXPECT_EQ(RKFriendCell::loginTimeText(c.time, now), c.text) << c.time.value_or("(none)");
  }
}

TEST_F(MineFriendsTest, PagesOfFriendsWithPullToRefreshAndLoadMore) {
  auto& friends = showFriends();
  EXPECT_EQ(friends.title(), "我的一维Orvalo友");
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return friends.userArr().size() == 10; }));
  driver->settle();
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_TRUE(friends.noFriendView()->isHidden());
  EXPECT_EQ(lastPage(), "1");
  EXPECT_EQ(service().requests("GET", "/api/user/belowUsers1")[0].queryValue("ps"), "10");
  EXPECT_TRUE(driver->hasText("小王"));
  screenshot("mine-friends");

  // Near the end: the next page a second later.
  driver->scrollToBottom(*friends.tableView());
  ASSERT_TRUE(waitForAnswers());
  // Still one request: scrolling near the end only schedules the next page, and the clock has not
  // moved yet.
  EXPECT_EQ(friendRequests(), 1u);
  clock().advance(1.0);
  // The second page is appended to the first: 10 + 4 = 14 rows.
  ASSERT_TRUE(waitFor([&] { return friends.userArr().size() == 14; }));
  EXPECT_EQ(lastPage(), "2");
  // A short page does not end the list: the next scroll asks for page 3, which adds nothing.
  driver->scrollToBottom(*friends.tableView());
  clock().advance(1.0);
  ASSERT_TRUE(waitForRequests("GET", "/api/user/belowUsers1", 3));
  EXPECT_EQ(lastPage(), "3");
  // Page 3 has to be finished before the pulls begin, so that the total of three is a steady base
  // for the counts that follow.
  ASSERT_TRUE(waitFor([&] { return !friends.pager()->isLoading(); }));
  EXPECT_EQ(friends.userArr().size(), 14u);

  // Two pulls within two seconds send one request, two seconds after the first.
  driver->pullDown(*friends.tableView());
  clock().advance(1.0);
  driver->pullDown(*friends.tableView());
  // With the first pull at 0 s and the second at 1.0 s, this brings the clock to 1.9 s, where
  // nothing may have been sent. At 2.0 s the request goes out, so the second pull does not restart
  // the wait.
  clock().advance(0.9);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(friendRequests(), 3u);
  clock().advance(0.1);
  ASSERT_TRUE(waitForRequests("GET", "/api/user/belowUsers1", 4));
  EXPECT_EQ(lastPage(), "1");
  ASSERT_TRUE(waitFor([&] { return !friends.pager()->isLoading(); }));
  // Runs well past 3.0 s, when a request of the second pull's own would have been due; the total
  // must stay at four.
  clock().advance(3);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(friendRequests(), 4u);
  // A refresh starts again at page 1 and replaces the rows; appending would have given 24.
  EXPECT_EQ(friends.userArr().size(), 10u);
}

TEST_F(MineFriendsTest, AFailedPageIsAskedForAgainAndKeepsTheRows) {
  auto& friends = showFriends();
  ASSERT_TRUE(waitFor([&] { return friends.userArr().size() == 10; }));
  // Set only after the first page has arrived, so that page 2 is the one that fails.
  service().route("GET", "/api/user/belowUsers1", devservice::Reply::envelope(nullptr, 0, "服务繁忙"));
  driver->scrollToBottom(*friends.tableView());
  clock().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "服务繁忙");
  EXPECT_EQ(friends.userArr().size(), 10u);
  EXPECT_EQ(lastPage(), "2");
  ASSERT_TRUE(waitFor([&] { return !friends.pager()->isLoading(); }));
  clock().advance(2.0);
  driver->scrollToBottom(*friends.tableView());
  // The list already stands at its end, so a small drag away and back gives it new scroll movement
  // to react to.
  driver->drag(*friends.tableView(), {0, 10});
  driver->drag(*friends.tableView(), {0, -10});
  clock().advance(1.0);
  ASSERT_TRUE(waitForRequests("GET", "/api/user/belowUsers1", 3));
  // The page number must not move on after a failure. The three requests are page 1, the failed
  // page 2 and page 2 again; asking for page 3 would skip rows.
  EXPECT_EQ(lastPage(), "2");
}

TEST_F(MineFriendsTest, WithoutFriendsTheEmptyViewOffersEarningsAndSharing) {
  // The route has to be in place before the screen opens, because the first page is requested on
  // opening.
  service().route("GET", "/api/user/belowUsers1", devservice::Reply::envelope(Json{{"users", Json::array()}}));
  auto& friends = showFriends();
  ASSERT_TRUE(waitFor([&] { return !friends.noFriendView()->isHidden(); }));
  driver->settle();
  EXPECT_TRUE(driver->hasText(RKFriendViewController::kEmptyText));
  screenshot("mine-friends-empty");
  ASSERT_TRUE(driver->tap(RKFriendViewController::kShareTitle));
  // The share goes to the recording share object, so a record there is the proof that the button
  // worked.
  ASSERT_NE(sdks.share->lastRecord(), nullptr);
  ASSERT_TRUE(driver->tap(RKFriendViewController::kGetMoreTitle));
  driver->settle();
  EXPECT_EQ(topTitle(), "提升收益");
}

TEST_F(MineFriendsTest, TheQRCodeReadsBackAsThePromotionLink) {
  auto& mine = showMine();
  tapRow(*mine.mineTableView(), 2, 1);
  auto* qr = dynamic_cast<DLNQRCodeViewController*>(driver->topScreen());
  ASSERT_NE(qr, nullptr) << driver->topScreenName();
  EXPECT_EQ(qr->title(), "二维码");
  // The expected link is put together here from the app's URL template and the Base64 form of the
  // user id, then compared with both the link function and the picture.
  const std::string link = RKUrlModel::urlWithTemplate(*RKHTTPClient::shareInstance().urlModel()->app(),
                                                       "/app/promotion/promotion_download.html?uid=" +
                                                           foundation::Crypto::base64Encode("10001"));
  EXPECT_EQ(RKBaseController::promotionLink(), link);
  const ui::Image image = qr->qrImgView()->image();
  ASSERT_FALSE(image.isNull());
  // The image must be as wide as its view, so the code is shown without being scaled.
  EXPECT_EQ(image.size().width, qr->qrImgView()->frame().width());
  // Decoding the picture checks what a scanner would read, and the matcher also requires exactly
  // one code in it.
  EXPECT_THAT(testsupport::decodeQRCodes(image), testing::ElementsAre(link));
  screenshot("mine-qrcode");
}

}  // namespace mine_friends_test
