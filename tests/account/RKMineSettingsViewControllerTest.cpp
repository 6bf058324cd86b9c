// Settings through the screen driver: the cache size and its clearing, the rows' screens, and
// log-out against the local service.
#include "account/RKLoginViewController.h"
#include "account/RKMineCommonCell.h"
#include "account/RKMineSettingsViewController.h"
#include "platform/foundation/Crypto.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "shell/RKAppDelegate.h"
#include "tests/account/MineScreenTest.h"

#include <gmock/gmock.h>

#include <fstream>

namespace mine_settings_test {

using ::testing::Contains;
using minetest::MineScreenTest;

// Adds to the Mine screen fixture a road into settings, a reader for the cache row's text and a
// writer for the image cache's folder. Tests combine them: write a picture, open settings, then
// compare what the row shows with what the cache itself reports.
class MineSettingsTest : public MineScreenTest {
 protected:
  // Gets there as a user does, by tapping 设置 on the Mine screen. The checks are EXPECT because
  // gtest's ASSERT macros work only in functions that return void. The reference owns nothing: it
  // refers to the screen on the stack, so use it while that screen is still there.
  RKMineSettingsViewController& showSettings() {
    showMine();
    EXPECT_TRUE(driver->tap("设置"));
    driver->settle();
    auto* settings = dynamic_cast<RKMineSettingsViewController*>(driver->topScreen());
    EXPECT_NE(settings, nullptr) << driver->topScreenName();
    return *settings;
  }

  // Reads the label the user sees instead of asking the cache, so a row that was not refreshed
  // shows up as a wrong text.
  std::string cacheText(RKMineSettingsViewController& settings) {
    auto cell = std::dynamic_pointer_cast<RKMineCommonCell>(
        settings.tableView()->cellForRow(ui::IndexPath::forRow(1, 0)));
    // A cell of another type, no cell, or a hidden label gives the empty string, which matches
    // none of the sizes the tests expect.
    return cell && !cell->detailLab()->isHidden() ? cell->detailLab()->text() : "";
  }

  // A picture of `bytes` bytes in the image cache's folder.
  void cachePicture(std::size_t bytes) {
    auto dir = net::ImageCache::shared().directory();
    // The stream below does not create folders, so the folder has to exist first; if it is already
    // there this does nothing.
    std::filesystem::create_directories(dir);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement
    // and its full size is on disk before a screen measures it. The name is fixed: a second call
    // replaces the picture and does not add to the total.
    std::ofstream(dir / "picture", std::ios::binary) << std::string(bytes, 'x');
  }
};

// The unit changes at exactly 1024 * 1024 bytes. Ten bytes less is 1048566 / 1024 = 1023.990...,
// shown as "1023.99K"; at the limit the text is "1.00M". Zero still gets a text, "0.00K".
TEST(MineCacheSizeTest, KilobytesBelowAMegabyteThenMegabytes) {
  struct Case {
    std::uint64_t bytes;
    const char* text;
  } cases[] = {{0, "0.00K"}, {512 * 1024, "512.00K"}, {1024 * 1024 - 10, "1023.99K"},
               {1024 * 1024, "1.00M"}, {3 * 1024 * 1024 + 512 * 1024, "3.50M"}};
  for (const auto& c : cases) EXPECT_EQ(RKMineSettingsViewController::cacheSizeText(c.bytes), c.text) << c.bytes;
}

TEST_F(MineSettingsTest, TheCacheIsClearedOnlyWhenConfirmed) {
  // Written before the screen opens, so the first text the row shows already counts it: 524288 /
  // 1024 = 512.00K.
  cachePicture(512 * 1024);
  auto& settings = showSettings();
  EXPECT_EQ(settings.title(), "设置");
  EXPECT_EQ(cacheText(settings), "512.00K");
  screenshot("mine-settings");
  // forRow takes the row first and the section second, so this is row 1 of section 0, the cache
  // row.
  ASSERT_TRUE(driver->tapRow(*settings.tableView(), ui::IndexPath::forRow(1, 0)));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "是否立即清除缓存");
  ASSERT_TRUE(driver->answerAlert("取消"));
  EXPECT_EQ(cacheText(settings), "512.00K");
  // The label could stay the same while the files were gone, so after a cancel the disk is checked
  // as well.
  EXPECT_EQ(net::ImageCache::shared().diskSize(), 512u * 1024);
  ASSERT_TRUE(driver->tapRow(*settings.tableView(), ui::IndexPath::forRow(1, 0)));
  ASSERT_TRUE(driver->answerAlert("确定"));
  // No settle comes between the answer and this read: the row must already show the new size when
  // the answer returns.
  EXPECT_EQ(cacheText(settings), "0.00K");
  EXPECT_EQ(net::ImageCache::shared().diskSize(), 0u);
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome_settings_clearcache"));
}

// A drag from the left edge across the alert leaves the settings under it, for its buttons.
TEST_F(MineSettingsTest, ADragAcrossTheCacheAlertDoesNotGoBack) {
  cachePicture(512 * 1024);
  auto& settings = showSettings();
  ASSERT_TRUE(driver->tapRow(*settings.tableView(), ui::IndexPath::forRow(1, 0)));
  ASSERT_NE(driver->alert(), nullptr);
  // The drag starts 4 points from the left edge and goes 250 to the right, the movement that would
  // otherwise go back one screen.
  ASSERT_TRUE(driver->mouseDrag(driver->alert(), {250, 0}, ui::Point{4, 300}));
  driver->settle();
  // Compares addresses, so a second settings screen of the same type would not pass.
  EXPECT_EQ(driver->topScreen(), &settings);
  // The alert must have come through the drag with its buttons still working.
  ASSERT_TRUE(driver->answerAlert("确定"));
  EXPECT_EQ(cacheText(settings), "0.00K");
}

TEST_F(MineSettingsTest, RowsOpenTheirScreens) {
  auto& settings = showSettings();
  // The rows are these four and no more: no row leads to account protection.
  auto& table = *settings.tableView();
  // ASSERT, because the row counts below ask for sections 0 to 2 and mean nothing if those are not
  // there.
  ASSERT_EQ(table.numberOfSections(), 3);
  EXPECT_EQ(table.numberOfRows(0), 2);
  EXPECT_EQ(table.numberOfRows(1), 1);
  EXPECT_EQ(table.numberOfRows(2), 1);
  for (const char* title : {"新消息通知", "手动清除缓存", "密码修改", "关于Orvalo"}) EXPECT_TRUE(driver->hasText(title)) << title;
  EXPECT_FALSE(driver->hasText("帐号保护"));
  struct Row {
    // Section first here, the reverse of IndexPath::forRow. Row 1 of section 0 is left out of the
    // table because it asks about the cache in an alert and opens no screen.
    int section, row;
    const char* screen;
  } rows[] = {{0, 0, "DLNEditNotifViewController"},
              {1, 0, "DLNEditPwdViewController"},
              {2, 0, "DLNAboutViewController"}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.screen);
    tapRow(*settings.tableView(), r.section, r.row);
    EXPECT_EQ(driver->topScreenName(), r.screen);
    back();
    // Going back must reach the same settings object, since the next round taps a row in its
    // table.
    EXPECT_EQ(driver->topScreen(), &settings);
  }
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome_settings_aboutus"));
}

TEST_F(MineSettingsTest, CancellingLogOutChangesNothing) {
  auto& settings = showSettings();
  ASSERT_TRUE(driver->tap(settings.quitButton()));
  // The event is recorded at the tap, before the alert is answered, so a cancelled log-out counts
  // as well.
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome_settings_logout"));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "退出当前账号");
  ASSERT_TRUE(driver->answerAlert("取消"));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &settings);
  EXPECT_TRUE(defaults().stringForKey(UJLoginStore::kTokenKey).has_value());
  EXPECT_TRUE(service().requests("DELETE", "/api/user/authentication").empty());
}

// The request goes first, signed with the login's token; then the login is gone (liked ads
// with it), the phone stays, and the login entry is the root.
TEST_F(MineSettingsTest, LogOutEndsTheSessionAtTheServiceThenShowsTheLoginEntry) {
  // Copied now because logging out removes it from the defaults, and the signature check below
  // still needs it.
  const std::string token = *defaults().stringForKey(UJLoginStore::kTokenKey);
  // Puts a liked ad in the store first; without it, finding the key gone later would prove
  // nothing.
  defaults().setObject(UJLoginStore::kLikedAdKey, Json{{"101", {{"advertisingId", "101"}}}});
  auto& settings = showSettings();
  ASSERT_TRUE(driver->tap(settings.quitButton()));
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();

  EXPECT_NE(dynamic_cast<RKLoginViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
  EXPECT_EQ(tabBar(), nullptr);
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kTokenKey));
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kUserInfoKey));
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kLikedAdKey));
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), kDemoPhone);

  // The login entry may be up before the service has logged the request, so the test waits for it.
  ASSERT_TRUE(waitForRequests("DELETE", "/api/user/authentication"));
  auto requests = service().requests("DELETE", "/api/user/authentication");
  ASSERT_EQ(requests.size(), 1u);
  auto ak = requests[0].header("ak");
  auto signature = requests[0].header("signature");
  ASSERT_TRUE(ak && signature);
  // ak = Base64(phone ":" timestamp ":" md5(source)); the signature covers the token.
  auto decoded = foundation::Crypto::base64Decode(*ak);
  ASSERT_TRUE(decoded);
  // If there is no colon at all, `first` is npos and `first + 1` wraps to 0; the second search
  // then finds nothing either, so the one check on `second` covers both colons.
  auto first = decoded->find(':'), second = decoded->find(':', first + 1);
  ASSERT_NE(second, std::string::npos) << *decoded;
  EXPECT_EQ(decoded->substr(0, first), kDemoPhone);
  // The length leaves out both colons. In "12:34:ab" the colons are at 2 and 5, so two characters
  // are taken from position 3, "34".
  const std::string timestamp = decoded->substr(first + 1, second - first - 1);
  const std::string sourceMd5 = decoded->substr(second + 1);
  // Builds the signature again from the request's own timestamp and md5 plus the token saved
  // above, so the result does not depend on when the request was made.
  EXPECT_EQ(*signature,
            foundation::Crypto::sha1Hex(token + timestamp + foundation::Crypto::md5Hex(timestamp + sourceMd5)));
  screenshot("mine-logged-out");

  // The phone is offered again; logging in shows the tab bar from its first tab.
  auto* login = dynamic_cast<RKLoginViewController*>(driver->topScreen());
  ASSERT_NE(login, nullptr);
  EXPECT_EQ(login->phoneNum()->text(), kDemoPhone);
  driver->paste(*login->password(), "demo1234");
  ASSERT_TRUE(driver->tap(login->loginBtn()));
  // The tab bar comes after the service has answered the login, hence the wait.
  ASSERT_TRUE(waitFor([&] { return tabBar() != nullptr; })) << driver->describe();
  driver->settle();
  EXPECT_EQ(tabBar()->selectedIndex(), 0);
}

TEST_F(MineSettingsTest, AnExpiryAnswerToLogOutLeavesTheLoginEntryShown) {
  // The log-out call itself gets the expiry answer, at a time when the login is already being
  // given up.
  service().route("DELETE", "/api/user/authentication", devservice::Reply::envelope(nullptr, 0, "", "AU100006"));
  // Set beforehand so that its disappearance shows when the expiry answer has been handled.
  defaults().setObject(RKAppDelegate::kHasNotifKey, true);
  auto& settings = showSettings();
  ASSERT_TRUE(driver->tap(settings.quitButton()));
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_NE(dynamic_cast<RKLoginViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
  // The expiry answer is handled like any other: the launch push mark goes, and the login check
  // runs again later, on the same entry.
  ASSERT_TRUE(waitFor([&] { return !defaults().boolForKey(RKAppDelegate::kHasNotifKey); }));
  // Moves the test clock far enough for the later login check to run, then looks again at which
  // screen is on top.
  clock().advance(3.0);
  driver->settle();
  EXPECT_NE(dynamic_cast<RKLoginViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), kDemoPhone);
}

}  // namespace mine_settings_test
