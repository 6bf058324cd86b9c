// Pushes: the launching push recorded for the known targets and the tab it selects, the channel
// binding and its notice, and pushes that arrive while the app runs.
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/LaunchOptions.h"
#include "tests/shell/RKAppDelegateFixture.h"

#include <gmock/gmock.h>

namespace shelltest {
namespace {

using Keys = RKAppDelegate;

// One launch through a push: the payload, what storage held before it and what it must hold after
// it. A null expectation means the key must read back as null.
struct PushCase {
  const char* name;
  const char* payload;
  bool loggedIn;
  // Stored beforehand (an earlier push): content id and tab.
  Json earlierContentId;
  Json earlierTab;
  // After the launch.
  Json hasNotif, type, contentId, tab;
  int selectedTab;  // -1: the login entry is shown
};

void PrintTo(const PushCase& c, std::ostream* os) { *os << c.name; }

class LaunchingPushTest : public AppDelegateTest, public ::testing::WithParamInterface<PushCase> {};

// The stored state is prepared first, then a single launch runs with the payload, and only
// afterwards are storage and window examined. The launch picks its first screen from that state,
// so the order matters.
TEST_P(LaunchingPushTest, RecordsKnownTargetsAndSelectsTheirTab) {
  const PushCase& c = GetParam();
  // Without this flag the launch shows the guide as its root, and neither the tab bar nor the
  // login entry would be found below.
  guideSeen();
  if (c.loggedIn) logIn();
  // These seeds tell an overwritten key from an untouched one: a case that expects "T1" and 3
  // afterwards passes only if the launch left both alone.
  defaults().setObject(Keys::kNotifContentIdKey, c.earlierContentId);
  defaults().setObject(Keys::kResetTabBarKey, c.earlierTab);
  // The result is dereferenced without a check, so each payload in the list has to be one the
  // parser accepts.
  Json options = *sdk::LaunchOptions::fromPushArgument(c.payload);

  delegate->didFinishLaunchingWithOptions(options);

  // The push package always gets it.
  EXPECT_THAT(sdks.push->handledNotifications(), ::testing::ElementsAre(*foundation::parseJson(c.payload)));
  restartDefaults();  // what was recorded is in storage
  EXPECT_EQ(defaults().objectForKey(Keys::kHasNotifKey), c.hasNotif);
  EXPECT_EQ(defaults().objectForKey(Keys::kNotifTypeKey), c.type);
  EXPECT_EQ(defaults().objectForKey(Keys::kNotifContentIdKey), c.contentId);
  EXPECT_EQ(defaults().objectForKey(Keys::kResetTabBarKey), c.tab);
  // The recorded tab and the visible screen are checked apart: while logged out, tab 2 is stored
  // for the withdrawal, yet the login entry is shown.
  if (c.selectedTab < 0) {
    EXPECT_TRUE(showsLoginEntry());
  } else {
    // The assertion ends the test here when another screen is the root, because the next line
    // dereferences the tab bar.
    ASSERT_NE(tabBar(), nullptr);
    EXPECT_EQ(tabBar()->selectedIndex(), c.selectedTab);
  }
}

// Withdrawal goes with tab 2 and shop with tab 3. A known target without an id clears the earlier
// "T1", while an unknown target leaves the earlier "T1" and tab 3 in storage and still starts on
// tab 0, so an old stored tab doesn't move the selection in that case.
INSTANTIATE_TEST_SUITE_P(
    Payloads, LaunchingPushTest,
    ::testing::Values(PushCase{"withdrawal", R"({"topage":"withdrawal","id":"T20151001","aps":{"alert":"提现成功"}})",
                               true, nullptr, nullptr, true, "withdrawal", "T20151001", 2, 2},
                      PushCase{"shop with a numeric id", R"({"topage":"shop","id":12})", true, nullptr, 2, true, "shop",
                               12, 3, 3},
                      PushCase{"shop without id removes the old id", R"({"topage":"shop"})", true, "T1", nullptr, true,
                               "shop", nullptr, 3, 3},
                      PushCase{"withdrawal while logged out waits", R"({"topage":"withdrawal","id":"T2"})", false,
                               nullptr, nullptr, true, "withdrawal", "T2", 2, -1},
                      PushCase{"no target", R"({"aps":{"alert":"hello"}})", true, nullptr, nullptr, nullptr, nullptr,
                               nullptr, nullptr, 0},
                      PushCase{"unknown target is not recorded", R"({"topage":"activity","id":"9"})", true, "T1", 3,
                               nullptr, nullptr, "T1", 3, 0},
                      PushCase{"target that is not text", R"({"topage":2,"id":"9"})", true, nullptr, nullptr, nullptr,
                               nullptr, nullptr, nullptr, 0}));

// Listens for the channel notice during the whole test. The list keeps the object of each notice,
// so tests can check how many came and which object they carried.
class ChannelTest : public AppDelegateTest {
 protected:
  void SetUp() override {
    AppDelegateTest::SetUp();
    foundation::NotificationCenter::defaultCenter().addObserver(
        this, Keys::kChannelIdUpdateNotification,
        [this](const foundation::Notification& n) { noticeObjects.push_back(n.object); });
  }
  void TearDown() override {
    // The observer's lambda captures this fixture. It has to go before the fixture does, or a
    // later notice would write into a list that no longer exists.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    AppDelegateTest::TearDown();
  }
  std::vector<const void*> noticeObjects;
};

TEST_F(ChannelTest, TheTokenBindsAChannelWhoseIdIsStoredAndAnnounced) {
  // Both answers are scripted ahead of the launch, since the launch itself asks for the token and
  // the token leads on to the binding.
  sdks.push->scriptToken({std::string("device-token-1"), std::nullopt});
  sdks.push->scriptBind(sdk::RecordingPush::channel("3811736412345678901"));
  guideSeen();
  delegate->didFinishLaunchingWithOptions(Json::object());
  // Two turns of the clock, because the answers are chained: the binding is asked for only after
  // the token has come, so its own answer needs a further turn.
  clock().advance(0);
  clock().advance(0);
  EXPECT_THAT(sdks.push->deviceTokens(), ::testing::ElementsAre("device-token-1"));
  EXPECT_EQ(sdks.push->bindRequests(), 1);
  restartDefaults();
  EXPECT_EQ(defaults().objectForKey(Keys::kBPushChannelIdKey), "3811736412345678901");
  EXPECT_THAT(noticeObjects, ::testing::ElementsAre(delegate.get()));
}

// Covers two answers without a channel id: one with an error and one that is empty but reports no
// error. Neither may replace "old", and each still posts its notice, which makes two.
TEST_F(ChannelTest, ABindingWithoutChannelKeepsTheOldIdAndStillAnnounces) {
  defaults().setObject(Keys::kBPushChannelIdKey, "old");
  delegate->didRegisterForRemoteNotificationsWithDeviceToken("t");
  // No binding answer is scripted here, so the test hands one in itself. The assertion stops the
  // test if it could not be delivered.
  ASSERT_TRUE(sdks.push->releaseBind({Json{{"error_code", 30607}}, sdk::Error{"push", 30607, "bind failed"}}));
  clock().advance(0);
  delegate->didRegisterForRemoteNotificationsWithDeviceToken("t");
  ASSERT_TRUE(sdks.push->releaseBind({Json::object(), std::nullopt}));
  clock().advance(0);
  EXPECT_EQ(defaults().objectForKey(Keys::kBPushChannelIdKey), "old");
  EXPECT_EQ(noticeObjects.size(), 2u);
}

// A refused token must end the chain: no device token is passed on, no binding is asked for and no
// notice goes out.
TEST_F(ChannelTest, ARefusedRegistrationBindsNothing) {
  sdks.push->scriptToken({std::nullopt, sdk::Error{"push", 3010, "no valid aps-environment"}});
  delegate->didRegisterUserNotificationSettings();
  clock().advance(0);
  EXPECT_TRUE(sdks.push->deviceTokens().empty());
  EXPECT_EQ(sdks.push->bindRequests(), 0);
  EXPECT_TRUE(noticeObjects.empty());
}

TEST_F(AppDelegateTest, PushesWhileRunningOnlyReachThePushPackage) {
  logIn();
  guideSeen();
  delegate->didFinishLaunchingWithOptions(Json::object());
  // The snapshot is taken after the launch, so that whatever the launch writes doesn't count as a
  // change made by the pushes.
  Json before = defaults().dictionaryRepresentation();
  delegate->didReceiveRemoteNotification({{"topage", "withdrawal"}, {"id", "T3"}});
  delegate->didReceiveLocalNotification({"标题", "内容", "", nullptr});
  // The launch had no push in its options, so the one handled notification is the remote push; the
  // local one is listed separately.
  EXPECT_EQ(sdks.push->handledNotifications().size(), 1u);
  ASSERT_EQ(sdks.push->localNotices().size(), 1u);
  EXPECT_EQ(sdks.push->localNotices()[0].notification.alertBody, "内容");
  EXPECT_FALSE(sdks.push->localNotices()[0].identifierKey);
  EXPECT_EQ(defaults().dictionaryRepresentation(), before);
  // The same withdrawal target selects tab 2 when it launches the app; while the app runs, the
  // selection stays on tab 0.
  EXPECT_EQ(tabBar()->selectedIndex(), 0);
}

}  // namespace
}  // namespace shelltest
