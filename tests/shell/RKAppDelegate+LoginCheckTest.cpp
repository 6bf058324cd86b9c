// The first-screen choice: guide, login entry or main tab bar for the stored states, the one-time
// re-login marker, the tab a launching push selects, the tab bar's tabs and the login check that
// follows an expired login.
#include "api/Utils.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKBaseController.h"
#include "shell/UJGuideViewController.h"
#include "tests/shell/RKAppDelegateFixture.h"

#include <gmock/gmock.h>

namespace shelltest {
namespace {

// The three screens that can be the window's root after the choice.
enum class Root { Guide, Login, Main };

// Gives the root as text, so that a failed comparison names both screens instead of printing enum
// numbers. The last return serves a value outside the enum.
const char* nameOf(Root root) {
  switch (root) {
    case Root::Guide:
      return "guide";
    case Root::Login:
      return "login entry";
    case Root::Main:
      return "tab bar";
  }
  return "?";
}

// Token and marker are Json because their type matters: a marker "14" and a marker 14 lead to
// different screens.
struct RootCase {
  const char* name;
  Json token;   // null: none stored
  Json marker;  // null: none stored
  bool guideSeen;
  Root expected;
  Json markerAfter;  // null: still none
};

void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }

class RootChoiceTest : public AppDelegateTest, public ::testing::WithParamInterface<RootCase> {
 protected:
  // Tests for the guide and the login entry first; what remains must be the tab bar. EXPECT is
  // used because ASSERT can't leave a function that returns a value.
  Root shown() const {
    if (dynamic_cast<UJGuideViewController*>(root())) return Root::Guide;
    if (showsLoginEntry()) return Root::Login;
    EXPECT_NE(tabBar(), nullptr) << "the root is none of the three";
    return Root::Main;
  }
};

TEST_P(RootChoiceTest, ShowsTheScreenOfTheStoredState) {
  const RootCase& c = GetParam();
  defaults().setObject(UJLoginStore::kTokenKey, c.token);
  defaults().setObject(RKAppDelegate::kOldMineCurrentVerKey, c.marker);
  if (c.guideSeen) guideSeen();
  delegate->showGuidViewOrNot();
  // One side is a std::string so that the characters are compared and not two pointers.
  EXPECT_EQ(nameOf(shown()), std::string(nameOf(c.expected)));
  EXPECT_EQ(defaults().objectForKey(RKAppDelegate::kOldMineCurrentVerKey), c.markerAfter);
  // The check never touches the stored token.
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kTokenKey), c.token);
}

// While the guide is unfinished, the marker isn't written. After it, a text marker is compared as
// a number with 15: "9" asks for a new login although it sorts after "15" as text, and "abc" does
// too. A missing, empty or numeric marker asks for none. The marker then becomes "15", but "16" is
// not lowered. An empty token or one stored as a number counts as logged out.
INSTANTIATE_TEST_SUITE_P(States, RootChoiceTest,
                         ::testing::Values(RootCase{"new installation", nullptr, nullptr, false, Root::Guide, nullptr},
                                           RootCase{"guide not finished, logged in", "t", nullptr, false, Root::Guide,
                                                    nullptr},
                                           RootCase{"no token, no marker", nullptr, nullptr, true, Root::Login, "15"},
                                           RootCase{"token, no marker", "t", nullptr, true, Root::Main, "15"},
                                           RootCase{"token, marker text 14", "t", "14", true, Root::Login, "15"},
                                           RootCase{"token, marker text 9", "t", "9", true, Root::Login, "15"},
                                           RootCase{"token, marker text 15", "t", "15", true, Root::Main, "15"},
                                           RootCase{"token, marker text 16", "t", "16", true, Root::Main, "16"},
                                           RootCase{"token, marker number 14", "t", 14, true, Root::Main, "15"},
                                           RootCase{"token, marker number 15", "t", 15, true, Root::Main, "15"},
                                           RootCase{"token, empty marker", "t", "", true, Root::Main, "15"},
                                           RootCase{"token, marker not a number", "t", "abc", true, Root::Login, "15"},
                                           RootCase{"no token, marker text 14", nullptr, "14", true, Root::Login, "15"},
                                           RootCase{"empty token", "", "15", true, Root::Login, "15"},
                                           RootCase{"token stored as a number", 123, "15", true, Root::Login, "15"}));

TEST_F(AppDelegateTest, AnOldMarkerLogsOutOnceOnly) {
  logIn();
  guideSeen();
  defaults().setObject(RKAppDelegate::kOldMineCurrentVerKey, "14");
  // The first call finds "14", shows the login entry and writes "15". The token stays, so the
  // second call goes to the tab bar.
  delegate->showLoginViewOrNot();
  EXPECT_TRUE(showsLoginEntry());
  delegate->showLoginViewOrNot();
  EXPECT_NE(tabBar(), nullptr);
  restartDefaults();  // the marker was written to storage at once
  EXPECT_EQ(defaults().objectForKey(RKAppDelegate::kOldMineCurrentVerKey), "15");
}

struct TabCase {
  bool hasNotif;
  // The tab wanted by the push, which may be a number, a text or missing.
  Json resetTab;
  int selected;
};

class PushTabTest : public AppDelegateTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(PushTabTest, AWaitingPushSelectsTheWalletOrMineTab) {
  logIn();
  defaults().setObject(RKAppDelegate::kHasNotifKey, GetParam().hasNotif);
  defaults().setObject(RKAppDelegate::kResetTabBarKey, GetParam().resetTab);
  delegate->showLoginViewOrNot();
  ASSERT_NE(tabBar(), nullptr);
  EXPECT_EQ(tabBar()->selectedIndex(), GetParam().selected);
}

// Only 2 and 3 are followed, and only while a push is waiting; other values leave the first tab
// selected. The text "3" works like the number.
INSTANTIATE_TEST_SUITE_P(Tabs, PushTabTest,
                         ::testing::Values(TabCase{true, 3, 3}, TabCase{true, 2, 2}, TabCase{false, 2, 0},
                                           TabCase{false, 3, 0}, TabCase{true, 5, 0}, TabCase{true, 1, 0},
                                           TabCase{true, nullptr, 0}, TabCase{true, "3", 3}));

TEST_F(AppDelegateTest, TheTabBarHasFourTabsWithPlaceholdersUntilTheirScreensExist) {
  class Wallet : public ui::ViewController {};
  // Registered before the tab bar is built, so the wallet tab gets this screen while the mine tab
  // still gets a placeholder.
  ui::ScreenFactory::registerScreen("RKMain", "RKTreasureViewController", [] { return std::make_shared<Wallet>(); });
  logIn();
  delegate->showLoginViewOrNot();
  driver->settle();
  ASSERT_NE(tabBar(), nullptr);
  const auto& tabs = tabBar()->viewControllers();
  ASSERT_EQ(tabs.size(), 4u);
  std::vector<std::string> titles;
  for (const auto& tab : tabs) titles.push_back(tab->tabBarItem().title());
  EXPECT_THAT(titles, ::testing::ElementsAre("首页", "商城", "钱包", "我的"));

  // The first screen in a tab's navigation stack, or null if the tab is no such stack. The pointer
  // is borrowed; the stack keeps the screen alive.
  auto first = [&](int index) {
    auto* stack = dynamic_cast<ui::NavigationController*>(tabs[index].get());
    return stack ? stack->viewControllers().front().get() : nullptr;
  };
  EXPECT_NE(dynamic_cast<Wallet*>(first(RKAppDelegate::kWalletTabIndex)), nullptr);
  auto* mine = dynamic_cast<RKBaseController*>(first(RKAppDelegate::kMineTabIndex));
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->title(), "我的");

  // The placeholder shows its title in the bar and nothing else.
  EXPECT_EQ(tabBar()->selectedIndex(), 0);
  EXPECT_TRUE(driver->hasText("首页"));
  for (const auto& view : first(0)->view()->subviews()) EXPECT_FALSE(view->isVisibleOnScreen()) << view->className();
  EXPECT_TRUE(driver->tapTab("我的"));
  EXPECT_EQ(driver->topScreen(), mine);
}

TEST_F(AppDelegateTest, AnExpiredLoginShowsTheLoginEntryThreeSecondsLater) {
  logIn();
  guideSeen();
  delegate->showLoginViewOrNot();
  auto* stack = dynamic_cast<ui::NavigationController*>(tabBar()->viewControllers()[0].get());
  // Puts a second screen on the stack, so the login entry has to replace the tab bar from deeper
  // inside a tab as well.
  stack->pushViewController(std::make_shared<ui::ViewController>(), false);
  service().route("GET", "/v2/api/expired", devservice::Reply::envelope(nullptr, 0, "expired", "AU100006"));
  bool failed = false;
  RKHTTPClient::shareInstance().httpRequest(url("/v2/api/expired"), nullptr, 0, true, {},
                                            [&](const std::optional<std::string>&) { failed = true; });
  // The request runs in real time and has to be waited for, whereas the delay after it runs on the
  // test clock.
  ASSERT_TRUE(testsupport::waitUntil([&] { return failed; }));
  // Just short of three seconds the tab bar still stands; the last 0.1 s brings the login entry.
  clock().advance(2.9);
  EXPECT_NE(tabBar(), nullptr);
  clock().advance(0.1);
  EXPECT_TRUE(showsLoginEntry());
}

TEST_F(AppDelegateTest, TheJumpToTheTabBarUsesTheDelegatesWindow) {
  auto other = std::make_shared<ui::Window>();
  other->makeKeyAndVisible();  // another window is key now
  Utils::jumpToHomepage();
  EXPECT_NE(tabBar(), nullptr);
  // The key window is left without a root, so the jump did not choose its window by which one is
  // key.
  EXPECT_EQ(other->rootViewController(), nullptr);
}

}  // namespace
}  // namespace shelltest
