// A new user's first road through the app, as the app starts it: the guide, the login entry, then
// logging in with the local service's demo account or registering a new number, up to the main
// tab bar.
#include "account/RKLoginViewController.h"
#include "account/RKRegisterViewController.h"
#include "shell/UJGuideViewController.h"
#include "tests/account/AccountScreenTest.h"

#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"

namespace {

using accounttest::AccountScreenTest;

class FirstRoadTest : public AccountScreenTest {
 protected:
  void SetUp() override {
    AccountScreenTest::SetUp();
    // A new user has not seen the guide yet.
    defaults().removeObjectForKey(RKAppDelegate::kDoNotShowGuideKey);
  }

  // Swipes through the guide and taps its enter button.
  void passTheGuide() {
    delegate->showGuidViewOrNot();
    driver->settle();
    auto* guide = dynamic_cast<UJGuideViewController*>(driver->root());
    ASSERT_NE(guide, nullptr) << driver->topScreenName();
    while (guide->pageControl()->currentPage() < guide->pageControl()->numberOfPages() - 1) {
      driver->swipePage(*guide->pageScrollView(), +1);
    }
    driver->settle();
    ASSERT_TRUE(driver->tap(UJGuideViewController::kEnterTitle));
    driver->settle();
  }

  bool tabBarIsRoot() { return rootIsTabBar(); }
};

TEST_F(FirstRoadTest, GuideThenLoginWithTheDemoAccountReachesTheTabBar) {
  passTheGuide();
  auto* login = dynamic_cast<RKLoginViewController*>(driver->topScreen());
  ASSERT_NE(login, nullptr) << driver->topScreenName();
  driver->type(*login->phoneNum(), "13800138000");
  driver->type(*login->password(), "demo1234");
  ASSERT_TRUE(driver->tap(login->loginBtn()));
  ASSERT_TRUE(waitFor([&] { return tabBarIsRoot(); })) << driver->describe();
  driver->settle();
  EXPECT_EQ(driver->topScreen()->title(), "Orvalo") << "the home tab";

  // The next start goes past the guide and the login straight to the tab bar.
  delegate->showGuidViewOrNot();
  driver->settle();
  EXPECT_TRUE(tabBarIsRoot());
}

TEST_F(FirstRoadTest, GuideThenRegistrationReachesTheTabBar) {
  // A new number registers with the demo service itself.
  passTheGuide();
  ASSERT_TRUE(driver->tap(RKLoginViewController::kRegisterTitle));
  driver->settle();
  auto* registration = dynamic_cast<RKRegisterViewController*>(driver->topScreen());
  ASSERT_NE(registration, nullptr) << driver->topScreenName();
  driver->type(*registration->phoneNum(), "13800138001");
  ASSERT_TRUE(driver->tap(registration->getAuthCodeBtn()));
  ASSERT_TRUE(waitFor([&] { return registration->countdown()->isRunning(); })) << driver->describe();
  driver->type(*registration->authCode(), "1234");
  driver->type(*registration->pwd(), "demo1234");
  ASSERT_TRUE(driver->tap(registration->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return tabBarIsRoot(); })) << driver->describe();
  EXPECT_TRUE(defaults().stringForKey(UJLoginStore::kTokenKey).has_value());
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), "13800138001");
}

}  // namespace
