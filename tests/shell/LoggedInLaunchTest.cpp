// The demo user's first screen through the real login check: the four-tab bar over the
// downloaded basic data, and the login entry once the login has ended.
#include "account/RKLoginViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "shell/RKAppDelegate.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

namespace logged_in_launch_test {

using LoggedInLaunchTest = testsupport::ScreenTest;

TEST_F(LoggedInLaunchTest, TheDemoUserSeesTheFourTabsOverTheDownloadedBasicData) {
  ASSERT_NE(tabBar(), nullptr);
  EXPECT_EQ(tabBar()->viewControllers().size(), 4u);
  EXPECT_EQ(tabBar()->selectedIndex(), 0);
  for (const char* title : {"首页", "商城", "钱包", "我的"}) EXPECT_TRUE(driver->hasText(title)) << title;

  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // The demo's own token for its user, made at its first start.
  EXPECT_EQ(defaults.stringForKey("USERDEFAULTS_USER_TOKEN_KEY"), demotest::seededToken(service().port()));
  EXPECT_EQ(defaults.objectForKey("USERDEFAULTS_USERINFO")["user"].value("name", ""), "王小明");
  std::string industries = defaults.objectForKey(RKAppDelegate::kIndustrysKey).dump();
  EXPECT_NE(industries.find("美食"), std::string::npos);
}

TEST_F(LoggedInLaunchTest, AfterTheLoginEndsTheLoginCheckShowsTheLoginEntry) {
  logOut();
  loginCheck();
  EXPECT_EQ(tabBar(), nullptr);
  auto* stack = dynamic_cast<ui::NavigationController*>(driver->root());
  ASSERT_NE(stack, nullptr);
  EXPECT_NE(dynamic_cast<RKLoginViewController*>(stack->topViewController()), nullptr);
}

}  // namespace logged_in_launch_test
