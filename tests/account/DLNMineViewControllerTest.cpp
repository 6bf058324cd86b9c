// The "mine" tab through the screen driver: its header from the stored record and the my-info
// reply, the rows by user kind, the followed-shops mark, the notice strip and the launching push.
#include "account/DLNMineAvataCell.h"
#include "account/DLNMyInfoViewController.h"
#include "account/RKMineCommonCell.h"
#include "platform/sdk/LaunchOptions.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKBaseController.h"
#include "shell/RKPaoMaView.h"
#include "tests/account/MineScreenTest.h"

#include <gmock/gmock.h>

namespace mine_tab_test {

using ::testing::Contains;
using ::testing::ElementsAre;
using minetest::MineScreenTest;

// Checks the "mine" tab from its header down: the user and counters, the rows, the mark for
// followed shops, the sliding notice and what a push at launch opens. What the tab shows comes
// from two sources, the login record in the user defaults and replies of the service, so tests
// change one or both and then show the tab again to have it ask anew. Replies arrive later, so a
// test waits for the changed value or the request before it settles the screen and reads the
// cells. The rule for the mark is also tested alone, as a table of cases.
class MineTabTest : public MineScreenTest {
 protected:
  // Fetches the cell in section 0, row 0. The reference outlives the local pointer because the
  // table holds the cell too, so tests ask again after a refresh instead of keeping it.
  DLNMineAvataCell& header(DLNMineViewController& mine) {
    auto cell = std::dynamic_pointer_cast<DLNMineAvataCell>(
        mine.mineTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
    EXPECT_NE(cell, nullptr);
    return *cell;
  }

  // Takes section before row, while forRow() wants the row first. A missing cell gives an empty
  // title, so the comparison fails with a readable message instead of a null access.
  std::string rowTitle(DLNMineViewController& mine, int section, int row) {
    auto cell = std::dynamic_pointer_cast<RKMineCommonCell>(
        mine.mineTableView()->cellForRow(ui::IndexPath::forRow(row, section)));
    return cell ? cell->titleLab()->text() : "";
  }

  // Works on a copy of the stored record: "user" is replaced as a whole, the other fields stay,
  // and nothing changes in the defaults until the copy is written back.
  void storeUser(const Json& user) {
    Json info = defaults().objectForKey(UJLoginStore::kUserInfoKey);
    info["user"] = user;
    defaults().setObject(UJLoginStore::kUserInfoKey, info);
  }
};

TEST_F(MineTabTest, TheHeaderShowsTheStoredUserAndTheCountersOfTheReply) {
  auto& mine = showMine();
  EXPECT_EQ(mine.title(), "我的Orvalo");
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome"));
  EXPECT_TRUE(driver->hasText("王小明"));
  auto& cell = header(mine);
  EXPECT_EQ(cell.storeCount()->text(), "2");
  EXPECT_EQ(cell.toStoreCount()->text(), "6");  // the demo user's go-to-shop orders
  EXPECT_EQ(cell.likeAdCount()->text(), "2");  // the demo user's liked ads
  EXPECT_TRUE(driver->hasText("开通认证"));
  EXPECT_EQ(cell.realNameWidth(), 54);
  screenshot("mine-tab");

  // No name: the stored phone. The badge follows the stored record's real-name id, whatever the
  // reply says; a missing counter shows "0".
  storeUser(Json{{"id", "10001"}, {"name", ""}, {"realAuthenticationId", "88"}});
  // The reply contradicts the stored record on purpose: it denies the authentication while the
  // record has the id "88". It also leaves out the liked ads, which must then show "0" and not the
  // earlier "2".
  service().route("POST", "/v2/api/user/myself",
                  devservice::Reply::envelope(Json{{"focusShopNum", 3}, {"authentication", false}}));
  // Going to another tab and back makes the tab appear again, which is when it asks for the
  // counters.
  ASSERT_TRUE(driver->tapTab("首页"));
  driver->settle();
  auto& again = showMine();
  // The data of the first reply is still there, so the wait is for the new value 3, not for data
  // as such.
  ASSERT_TRUE(waitFor([&] { return again.mineDataDic().value("focusShopNum", Json()) == 3; }));
  driver->settle();
  auto& refreshed = header(again);
  EXPECT_TRUE(driver->hasText(kDemoPhone));
  EXPECT_EQ(refreshed.storeCount()->text(), "3");
  EXPECT_EQ(refreshed.likeAdCount()->text(), "0");
  EXPECT_TRUE(driver->hasText("实名"));
  // The badge is narrower for its shorter text: 54 for 开通认证, 36 for 实名.
  EXPECT_EQ(refreshed.realNameWidth(), 36);
}

TEST_F(MineTabTest, AFailedCounterReplyKeepsZeros) {
  // Set before the tab is tapped, because showing the tab sends the request.
  service().route("POST", "/v2/api/user/myself", devservice::Reply::envelope(nullptr, 0, "出错了"));
  ASSERT_TRUE(driver->tapTab("我的"));
  // The counters stay at "0", so no change on the screen could be awaited; the request is awaited
  // instead.
  ASSERT_TRUE(waitForRequests("POST", "/v2/api/user/myself"));
  auto* mine = dynamic_cast<DLNMineViewController*>(driver->topScreen());
  ASSERT_NE(mine, nullptr);
  driver->settle();
  auto& cell = header(*mine);
  EXPECT_EQ(cell.toStoreCount()->text(), "0");
  EXPECT_EQ(cell.likeAdCount()->text(), "0");
  // A failed counter request is silent: the user did not ask for it, so the zeros stay without a
  // message.
  EXPECT_FALSE(driver->toast().has_value());
}

TEST_F(MineTabTest, TheShopRowFollowsTheUserKind) {
  // A missing kind and "0" have to behave alike, as a user without a shop. With "1" the same row
  // changes its title, loses the tip and opens the shop list.
  struct Case {
    Json nature;  // null: absent
    const char* title;
    bool tip;
    const char* event;
    const char* opened;
  } cases[] = {
      {nullptr, "注册商家", true, "myhome_registeredshop", "商家服务条款"},
      {"0", "注册商家", true, "myhome_registeredshop", "商家服务条款"},
      {"1", "我的店铺", false, "myhome_shopmanagement", "店铺列表"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Null means that the key is absent, so it is removed rather than stored with a null value.
    if (c.nature.is_null()) {
      defaults().removeObjectForKey(UJLoginStore::kUserNatureKey);
    } else {
      defaults().setObject(UJLoginStore::kUserNatureKey, c.nature);
    }
    // The login check runs after the key has changed, and `mine` is taken anew, so the case does
    // not look at the screen of the one before.
    loginCheck();
    auto& mine = showMine();
    EXPECT_EQ(rowTitle(mine, 1, 0), c.title);
    auto cell = std::dynamic_pointer_cast<RKMineCommonCell>(mine.mineTableView()->cellForRow(ui::IndexPath::forRow(0, 1)));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->tipImg()->isHidden(), !c.tip);
    tapRow(*mine.mineTableView(), 1, 0);
    EXPECT_THAT(sdks.analytics->events(), Contains(c.event));
    EXPECT_EQ(topTitle(), c.opened);
    // Two screens, the tab's own and the opened one, show that the tap pushed a single page.
    EXPECT_EQ(driver->navigationStack().size(), 2u);
  }
}

TEST_F(MineTabTest, EveryRowAndCounterLeadsSomewhere) {
  auto& mine = showMine();
  auto table = mine.mineTableView();
  struct Row {
    int section, row;
    const char* title;
  } rows[] = {
      {2, 0, "我的一维Orvalo友"}, {2, 1, "二维码"}, {3, 0, "爱心卡"}, {3, 1, "浏览历史"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.title);
    tapRow(*table, r.section, r.row);
    EXPECT_EQ(topTitle(), r.title);
    // Pages opened from the tab cover the tab bar.
    EXPECT_TRUE(tabBar()->tabBar()->isHidden());
    back();
    EXPECT_EQ(driver->topScreen(), &mine);
  }
  // Checked once after the loop, as the recorder keeps the events. The visit to 爱心卡 is not among
  // the events asked for.
  EXPECT_THAT(sdks.analytics->events(), testing::IsSupersetOf({"myhome_one-friends", "myhome_QRcode", "myhome_browse"}));

  // The invitation row shares the promotion link.
  tapRow(*table, 2, 2);
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome_share"));
  ASSERT_NE(sdks.share->lastRecord(), nullptr);
  // Looks for a part of the link, so neither the host nor the user id is fixed by the test.
  EXPECT_NE(sdks.share->lastRecord()->shareText.find("promotion_download.html?uid="), std::string::npos);

  // The tag picks the counter's button in the header: 0 for orders, 1 for liked ads, 2 for
  // followed shops.
  struct Counter {
    int tag;
    const char* event;
    const char* title;
  } counters[] = {{0, "myhome_orderlist", "我的订单"}, {1, "myhome_favoritead", "心动广告"},
                  {2, "myhome_favoriteshop", "关注商家"}};
  for (const auto& c : counters) {
    SCOPED_TRACE(c.title);
    // The header is looked up again after each return, as the cell may have been replaced while
    // another page was on top.
    ASSERT_TRUE(driver->tap(header(mine).counterButton(c.tag)));
    driver->settle();
    EXPECT_EQ(topTitle(), c.title);
    EXPECT_THAT(sdks.analytics->events(), Contains(c.event));
    back();
  }
  ASSERT_TRUE(driver->tap(header(mine).avataImgView()));
  driver->settle();
  EXPECT_EQ(topTitle(), "编辑个人资料");
  back();
  ASSERT_TRUE(driver->tap(header(mine).realNameButton()));
  driver->settle();
  EXPECT_EQ(topTitle(), "实名认证");
  back();
  ASSERT_TRUE(driver->tap("设置"));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKMineSettingsViewController");
}

// A click on the avatar whose hand jitters by a few points while the button is down still opens
// the profile editor; a press moved further is a drag of the list and opens nothing.
TEST_F(MineTabTest, AClickOnTheAvatarThatJittersAFewPointsStillOpensTheProfileEditor) {
  auto& mine = showMine();
  driver->activate();
  // Besides the upward drag there is one of 30 points to the left: a sideways move the list cannot
  // follow must not count as a click either.
  struct Case {
    ui::Point jitter;
    bool opens;
  } cases[] = {{{3, 0}, true}, {{0, -3}, true}, {{-2, 2}, true}, {{4, -4}, true}, {{0, -30}, false}, {{-30, 0}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moved " << c.jitter.x << "," << c.jitter.y);
    ASSERT_TRUE(driver->mouseDrag(header(mine).avataImgView(), c.jitter));
    driver->settle();
    EXPECT_EQ(dynamic_cast<DLNMyInfoViewController*>(driver->topScreen()) != nullptr, c.opens) << driver->topScreenName();
    if (driver->topScreen() != &mine) {
      ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
      driver->settle();
    }
    ASSERT_EQ(driver->topScreen(), &mine) << driver->topScreenName();
    // The case after the upward drag presses on the avatar again, so the list is put back to its
    // top.
    mine.mineTableView()->setContentOffset({0, 0});
  }
}

TEST(MineNewMarkTest, FollowedShopsWithUnseenAdsMarkTheHeader) {
  // The audit time is optional, so that a shop without one can be told from a shop with an old
  // one.
  auto shop = [](const char* id, std::optional<std::string> audit) {
    auto s = std::make_shared<RKShopsModel>();
    s->id = id;
    s->lastAuditAdTime = std::move(audit);
    return s;
  };
  const std::vector<std::shared_ptr<RKShopsModel>> page = {shop("7", "100"), shop("8", "200")};
  // One unseen shop is enough for the mark. With 7 at "100" and 8 at "200", stored marks of "100"
  // and "150" give true because of shop 8, and "100" and "200" give false. Stored marks that are
  // missing or no dictionary count as nothing seen, a shop without an audit time counts as new,
  // and an empty page gives no mark whatever is stored.
  struct Case {
    const char* name;
    std::vector<std::shared_ptr<RKShopsModel>> shops;
    Json marks;
    bool mark;
  } cases[] = {
      {"empty page, nothing stored", {}, nullptr, false},
      {"empty page, marks stored", {}, Json{{"7", "100"}}, false},
      {"nothing stored", page, nullptr, true},
      {"stored marks not a dictionary", page, Json::array({"7"}), true},
      {"empty dictionary", page, Json::object(), true},
      {"every shop seen", page, Json{{"7", "100"}, {"8", "200"}}, false},
      {"a shop never opened", page, Json{{"7", "100"}}, true},
      {"a newer audit", page, Json{{"7", "100"}, {"8", "150"}}, true},
      {"no audit time", {shop("7", std::nullopt)}, Json{{"7", "100"}}, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DLNMineViewController::hasNewFavoriteStore(c.shops, c.marks), c.mark) << c.name;
  }
}

TEST_F(MineTabTest, OpeningFollowedShopsHidesTheMarkUntilTheTabShowsAgain) {
  auto& mine = showMine();
  // The mark depends on a reply, so it is awaited before the header is read.
  ASSERT_TRUE(waitFor([&] { return mine.isShowFavStoreNewMark(); }));
  driver->settle();
  EXPECT_FALSE(header(mine).storeNewMark()->isHidden());
  ASSERT_TRUE(driver->tap(header(mine).counterButton(DLNMineAvataCell::kStoreTag)));
  driver->settle();
  // Opening the list clears the flag by itself; no marks have been stored yet, which is why it can
  // return.
  EXPECT_FALSE(mine.isShowFavStoreNewMark());
  back();
  // Shown again: asked again, and the demo's shops were never opened.
  ASSERT_TRUE(waitFor([&] { return mine.isShowFavStoreNewMark(); }));
  // Stores a seen time for both demo shops, by shop id, so the next comparison finds nothing new.
  defaults().setObject(DLNMineViewController::kFavoriteShopMarkKey,
                       Json{{"7", "1718000000000"}, {"8", "1718100000000"}});
  ASSERT_TRUE(driver->tapTab("首页"));
  ASSERT_TRUE(driver->tapTab("我的"));
  // The flag is still set from the last showing and drops with the next reply, so this waits for
  // it to become false.
  ASSERT_TRUE(waitFor([&] { return !mine.isShowFavStoreNewMark(); }));
  driver->settle();
  EXPECT_TRUE(header(mine).storeNewMark()->isHidden());
}

// Adds the display time in seconds as a parameter to the tab fixture, so the same test runs for a
// notice that stays and for one that leaves.
class MineNoticeTest : public MineTabTest, public ::testing::WithParamInterface<int> {};

TEST_P(MineNoticeTest, TheNoticeSlidesInAndOut) {
  const int viewSec = GetParam();
  service().route("GET", "/v2/api/notify/variousNotify/2",
                  devservice::Reply::envelope(Json{{"content", "新功能上线"}, {"viewSec", viewSec}}));
  auto& mine = showMine();
  // The strip gets its labels when the notice arrives, so filled labels tell that the reply has
  // been handled.
  ASSERT_TRUE(waitFor([&] { return !mine.paoMaView()->labelArr().empty(); }));
  driver->settle();
  EXPECT_THAT(service().requests("GET", "/v2/api/notify/variousNotify/2"), testing::SizeIs(1));
  // Measured while the strip is in, to be compared with the taller table once it is out.
  const double tableHeight = mine.mineTableView()->frame().height();
  // The strip reaches from 63 to the table's top at 105, which makes it 42 points high.
  EXPECT_EQ(mine.paoMaView()->frame().origin.y, 63);
  EXPECT_EQ(mine.mineTableView()->frame().origin.y, 105);
  EXPECT_TRUE(driver->hasText("   新功能上线   "));
  screenshot(viewSec == 0 ? "mine-notice" : "mine-notice-timed");
  if (viewSec == 0) {
    // The whole notice opens from the strip.
    ASSERT_TRUE(driver->tap(mine.paoMaView()));
    driver->settle();
    EXPECT_EQ(driver->topScreenName(), "DLNNotifDetailsViewController");
    EXPECT_TRUE(driver->hasText("公告"));
    EXPECT_TRUE(driver->hasText("新功能上线"));
    back();
    // With a viewSec of 0 no timer runs: even ten minutes later the strip is in place, and its
    // close button has to remove it.
    clock().advance(600);
    EXPECT_EQ(mine.paoMaView()->frame().origin.y, 63);
    ASSERT_TRUE(driver->tap(mine.paoMaView()->closeBtn()));
  } else {
    // A timed notice leaves by itself and therefore offers no close button.
    EXPECT_TRUE(mine.paoMaView()->closeBtn()->isHidden());
    // The strip came a second or so ago (the tab's settling).
    clock().advance(viewSec - 1.5);
    // For 5 seconds the clock has moved 3.5, and with the second or so spent settling it is still
    // short of 5. The next 1.5 bring the total past 5 in either case.
    EXPECT_EQ(mine.paoMaView()->frame().origin.y, 63);
    clock().advance(1.5);
  }
  driver->settle();
  // The strip goes up by its 42 points, from 63 to 21, and the table gains 42 in height. The
  // table's top moves from 105 to 64, which is 41, so one number cannot be derived from the other.
  EXPECT_EQ(mine.paoMaView()->frame().origin.y, 21);
  EXPECT_EQ(mine.mineTableView()->frame().origin.y, 64);
  EXPECT_EQ(mine.mineTableView()->frame().height(), tableHeight + 42);
}

// 0 takes the branch closed by hand and 5 the timed one; another positive value has to leave room
// for the 1.5 seconds taken off in the test.
INSTANTIATE_TEST_SUITE_P(ViewSec, MineNoticeTest, ::testing::Values(0, 5));

TEST_F(MineTabTest, AnEmptyNoticeShowsNothing) {
  service().route("GET", "/v2/api/notify/variousNotify/2",
                  devservice::Reply::envelope(Json{{"content", ""}, {"viewSec", 3}}));
  auto& mine = showMine();
  // No strip will appear to wait for, so the test waits for the request and then settles.
  ASSERT_TRUE(waitForRequests("GET", "/v2/api/notify/variousNotify/2"));
  driver->settle();
  EXPECT_TRUE(mine.paoMaView()->labelArr().empty());
  EXPECT_EQ(mine.mineTableView()->frame().origin.y, 64);
}

TEST_F(MineTabTest, PullingDownAtTheTopDoesNotMoveTheList) {
  auto& mine = showMine();
  // The list does not bounce: a pull of 120 points at the top leaves the offset at 0.
  driver->pullDown(*mine.mineTableView(), 120);
  EXPECT_EQ(mine.mineTableView()->contentOffset().y, 0);
}

TEST_F(MineTabTest, ALaunchingShopPushOpensTheStoreHomeOnce) {
  // Builds the launch options from the push text, so the parsing of a push is covered along with
  // the way it opens.
  Json launch = *sdk::LaunchOptions::fromPushArgument(R"({"topage":"shop","id":"7"})");
  delegate->didFinishLaunchingWithOptions(launch);
  driver->settle();
  ASSERT_NE(tabBar(), nullptr);
  // The push selects the "mine" tab, index 3, before the store is opened on its stack.
  EXPECT_EQ(tabBar()->selectedIndex(), 3);
  EXPECT_EQ(topTitle(), "");  // the store home shows its shop in a picture header
  EXPECT_EQ(driver->navigationStack(), (std::vector<std::string>{"DLNMineViewController", "RKStoreViewController"}));
  // The flag is cleared once the push has been handled. Left set, it would open the store again
  // the next time the tab shows.
  EXPECT_FALSE(defaults().boolForKey(RKAppDelegate::kHasNotifKey));
  // Back on the tab, and again after a tab switch: nothing opens.
  back();
  ASSERT_TRUE(driver->tapTab("首页"));
  ASSERT_TRUE(driver->tapTab("我的"));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);

  // The next launch without a push opens the first tab, and the "mine" tab opens nothing.
  restartDefaults();
  // An empty object stands for a plain start, which must not find anything left of the earlier
  // push.
  delegate->didFinishLaunchingWithOptions(Json::object());
  driver->settle();
  ASSERT_NE(tabBar(), nullptr);
  EXPECT_EQ(tabBar()->selectedIndex(), 0);
  ASSERT_TRUE(driver->tapTab("我的"));
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), (std::vector<std::string>{"DLNMineViewController"}));
}

TEST_F(MineTabTest, AWithdrawalPushIsLeftToTheWallet) {
  // Recorded as a launch records it, with the wallet not loaded yet (it would consume it).
  defaults().setObject(RKAppDelegate::kHasNotifKey, true);
  // The type decides who handles the push: "mine" opens the shop push above but has to pass this
  // one by.
  defaults().setObject(RKAppDelegate::kNotifTypeKey, "withdrawal");
  defaults().setObject(RKAppDelegate::kNotifContentIdKey, "T1");
  ASSERT_TRUE(driver->tapTab("我的"));
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), (std::vector<std::string>{"DLNMineViewController"}));
  // Flag and type must both survive the visit, because the wallet reads them later to open the
  // withdrawal.
  EXPECT_TRUE(defaults().boolForKey(RKAppDelegate::kHasNotifKey));
  EXPECT_EQ(defaults().stringForKey(RKAppDelegate::kNotifTypeKey), "withdrawal");
}

}  // namespace mine_tab_test
