// The login screen through the screen driver against the local service's demo account.
#include "account/RKAccountRules.h"
#include "account/RKLoginViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

using accounttest::AccountScreenTest;

// Looks in the form body first and then in the query, so the tests do not depend on which of the
// two carries the value. The result is empty when neither has the key.
std::optional<std::string> param(const devservice::RecordedRequest& request, const std::string& key) {
  if (auto v = request.formValue(key)) return v;
  return request.queryValue(key);
}

class RKLoginViewControllerTest : public AccountScreenTest {
 protected:
  // The login entry at the window's root.
  RKLoginViewController& showLogin() {
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    // The top screen is read right after this, so the change of root has to be settled first.
    driver->settle();
    auto* login = dynamic_cast<RKLoginViewController*>(driver->topScreen());
    EXPECT_NE(login, nullptr) << driver->topScreenName() << " root=" << (driver->root() ? driver->root()->className() : "none");
    return *login;
  }
  // Fills both fields because 登录 stays disabled while the password is empty. Pasting puts in the
  // whole text at once; tests about single keys use the driver's typing calls instead.
  void typeCredentials(RKLoginViewController& login, const std::string& phone, const std::string& pwd) {
    driver->paste(*login.phoneNum(), phone);
    driver->paste(*login.password(), pwd);
  }
  // The one log-in the service was asked for was the demo user's, and its token is kept.
  void expectDemoUserLoggedIn() {
    auto requests = service().requests("POST", "/api/user/authentication");
    // Counts the log-ins since the service's log was last cleared. A test that logs in more than
    // once must clear the log in between, or this fails on the second round.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(param(requests[0], "phoneNo"), "13800138000");
    EXPECT_EQ(param(requests[0], "password"), "demo1234");
    EXPECT_EQ(defaults().stringForKey(UJLoginStore::kTokenKey), demotest::seededToken(service().port()));
  }
};

// Follows one log-in from the tap to the tab bar: the indicator shows as soon as the button is
// pressed, and the root changes when the answer has come. What the answer left in the defaults is
// checked after that.
TEST_F(RKLoginViewControllerTest, DemoAccountLogsInStoresTheLoginAndReachesTheTabBar) {
  auto& login = showLogin();
  EXPECT_EQ(login.title(), "登录");
  typeCredentials(login, "13800138000", "demo1234");
  ASSERT_TRUE(driver->tap(login.loginBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();

  expectDemoUserLoggedIn();
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), "13800138000");
  EXPECT_EQ(defaults().objectForKey(UJLoginStore::kUserInfoKey)["user"]["id"], "10001");
  EXPECT_TRUE(defaults().hasKey(UJLoginStore::kIncomeKey));
  EXPECT_TRUE(defaults().hasKey(UJLoginStore::kUserNatureKey));
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("login"));
}

// Compares two ways of writing. The log-in must be in the file by the time the tab bar shows, with
// the virtual clock not advanced, while an ordinary `synchronize()` reaches the file only after
// the clock has moved on by half a second.
TEST_F(RKLoginViewControllerTest, TheLoginReachesTheDiskAtOnceWhileOtherWritesWaitTheirTurn) {
  // Reads and parses the file at each call, so it shows what a restarted app would find and not
  // the values held in memory.
  auto onDisk = [this] { return foundation::parseJson(defaultsOnDisk()).value_or(Json()); };
  auto& login = showLogin();
  writeDefaultsAsTheAppDoes();
  typeCredentials(login, "13800138000", "demo1234");
  ASSERT_TRUE(driver->tap(login.loginBtn()));
  ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
  // A kill now keeps the person logged in.
  Json stored = onDisk();
  EXPECT_EQ(stored.value(UJLoginStore::kTokenKey, Json()), Json(demotest::seededToken(service().port())));
  EXPECT_EQ(stored.value(UJLoginStore::kPhoneKey, Json()), Json("13800138000"));
  EXPECT_EQ(stored.value(UJLoginStore::kUserInfoKey, Json())["user"]["id"], "10001");

  defaults().setObject("USERDEFAULTS_STORE_IS_FASTSEND", "1");
  defaults().synchronize();
  // The value is set and `synchronize()` has been called, yet the file does not have it before the
  // clock moves.
  EXPECT_FALSE(onDisk().contains("USERDEFAULTS_STORE_IS_FASTSEND"));
  clock().advance(0.5);
  EXPECT_EQ(onDisk().value("USERDEFAULTS_STORE_IS_FASTSEND", Json()), Json("1"));
}

// Return in either field presses 登录 as in a desktop form: the number and password typed on the
// keys reach the service and the tab bar follows. With the password still empty 登录 is off:
// Return presses nothing and the number goes on editing, taking what is typed next.
TEST_F(RKLoginViewControllerTest, ReturnInEitherFieldLogsIn) {
  using Key = testsupport::ScreenDriver::Key;
  // Both rounds run the full path from an empty password to the tab bar and end logged out, so the
  // second starts like the first.
  for (const bool inPhone : {true, false}) {
    SCOPED_TRACE(inPhone ? "Return in the phone" : "Return in the password");
    auto& login = showLogin();
    driver->activate();
    // Clears the password so that the first Return meets a disabled button. The number is retyped
    // as well, since the login screen fills in the phone kept from an earlier log-in.
    ASSERT_TRUE(driver->clickAndRetype(login.password(), ""));
    // Ten digits, one short. The "0" pressed after the Return makes it eleven, which proves that
    // the field kept the keyboard.
    ASSERT_TRUE(driver->clickAndRetype(login.phoneNum(), "1380013800"));
    driver->pressKey(Key::Return);  // nothing typed in the password yet: 登录 is off
    EXPECT_TRUE(login.phoneNum()->isEditing());
    driver->pressKeys("0");
    EXPECT_EQ(login.phoneNum()->text(), "13800138000");
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_TRUE(service().requests("POST", "/api/user/authentication").empty());

    ASSERT_TRUE(driver->clickAndRetype(login.password(), "demo1234"));
    // Typing the password left the keyboard in that field, so the round for the phone has to click
    // back into it before pressing Return.
    if (inPhone) {
      ASSERT_TRUE(driver->click(login.phoneNum()));
    }
    driver->pressKey(Key::Return);
    EXPECT_TRUE(driver->isProgressShowing());
    ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
    expectDemoUserLoggedIn();
    EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("login"));
    // Without this the next round would find the old request, both where it expects none and where
    // it expects exactly one.
    service().clearLog();
    logOut();
  }
}

// Return checks the number as the button does: a wrong one gives the toast and no request.
TEST_F(RKLoginViewControllerTest, ReturnWithAWrongNumberGivesTheToast) {
  auto& login = showLogin();
  driver->activate();
  // Eleven digits, but the second one is a 2, which the number rule does not accept.
  ASSERT_TRUE(driver->clickAndRetype(login.phoneNum(), "12800138000"));
  ASSERT_TRUE(driver->clickAndRetype(login.password(), "demo1234"));
  driver->pressKey(testsupport::ScreenDriver::Key::Return);
  EXPECT_EQ(driver->toast(), RKLoginViewController::kPhoneRuleMessage);
  // Unlike Return with 登录 disabled, which leaves the field editing, a Return that does press the
  // button ends the editing even when the number is then refused.
  EXPECT_FALSE(login.password()->isEditing());
  EXPECT_TRUE(service().requests("POST", "/api/user/authentication").empty());
  EXPECT_EQ(driver->topScreen(), &login);
}

// The numbers fail for different reasons: a second digit of 2, 6 or 9, too few digits, a first
// digit other than 1, a letter or a space within eleven characters, and no number at all.
TEST_F(RKLoginViewControllerTest, PhoneRuleFailsWithAToastAndNoRequest) {
  for (const char* phone : {"12800138000", "13800138", "23800138000", "1380013800a", "1380013 800", "16800138000",
                            "19800138000", ""}) {
    SCOPED_TRACE(phone);
    auto& login = showLogin();
    driver->paste(*login.password(), "demo1234");
    if (*phone) driver->paste(*login.phoneNum(), phone);
    // Calls the handler itself instead of tapping, so the rule is tested whatever state the button
    // is in.
    login.clickLogin();
    EXPECT_EQ(driver->toast(), "手机号码错误");
  }
  // Checked once after the loop: not one of the numbers may have led to a request.
  EXPECT_TRUE(service().requests("POST", "/api/user/authentication").empty());
}

// The toast must not block the screen beneath it: the clear button, the keyboard and 登录 all have
// to work while it is up.
TEST_F(RKLoginViewControllerTest, WhileTheToastShowsTheNumberIsClearedRetypedAndSent) {
  auto& login = showLogin();
  typeCredentials(login, "1380013800a", "demo1234");
  ASSERT_TRUE(driver->click(login.loginBtn()));
  ASSERT_EQ(driver->toast(), RKLoginViewController::kPhoneRuleMessage);
  ASSERT_TRUE(driver->clickClearButton(login.phoneNum()));
  EXPECT_EQ(login.phoneNum()->text(), "");
  ASSERT_TRUE(driver->clickAndRetype(login.phoneNum(), "13800138000"));
  EXPECT_EQ(login.phoneNum()->text(), "13800138000");
  EXPECT_EQ(driver->toast(), RKLoginViewController::kPhoneRuleMessage);  // all within its two seconds
  ASSERT_TRUE(driver->click(login.loginBtn()));
  ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
  // One request in all: the first press, with the letter in the number, sent nothing.
  EXPECT_EQ(service().requests("POST", "/api/user/authentication").size(), 1u);
}

// The second character may be 0, 3, 4, 5, 7, 8 or a comma. The comma is part of the rule as it
// stands, and "1,000000000" is eleven characters long like the others, so a stricter rule would
// fail here.
TEST_F(RKLoginViewControllerTest, PhoneRuleAcceptsItsSecondDigitsAndTheComma) {
  for (const char* phone : {"10000000000", "13000000000", "14000000000", "15000000000", "17000000000",
                            "18000000000", "1,000000000"}) {
    EXPECT_TRUE(RKAccountRules::isValidPhone(phone)) << phone;
  }
}

// Appearing is what ends a login: the token, the user info and the liked-ad records go, while the
// phone, the income and the user nature stay. The phone has to stay because the field is filled
// from it.
TEST_F(RKLoginViewControllerTest, ShowingTheScreenEndsTheLoginButKeepsAndPrefillsThePhone) {
  UJLoginStore::storeLogin(std::string("13912345678"),
                           Json{{"token", "t-1"}, {"userNature", "1"}, {"user", {{"id", "7"}, {"income", 5}}}});
  const Json likedAd = {{"advertisingId", "ad-1"}, {"shopId", "s-1"}, {"latitude", 31.2}, {"longitude", 121.4},
                        {"closeToTime", "2026-01-02 10:00:00"}, {"distance", 120}};
  defaults().setObject(UJLoginStore::kLikedAdKey, Json{{"ad-1", likedAd}});
  // Writes the records out before the screen shows, so that the restart below can tell whether
  // their removal reached the disk or happened only in memory.
  defaults().synchronize();
  auto& login = showLogin();
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kTokenKey));
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kUserInfoKey));
  // The previous account's close-to-shop records go with its login, on disk too.
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kLikedAdKey));
  restartDefaults();
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kLikedAdKey));
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), "13912345678");
  EXPECT_TRUE(defaults().hasKey(UJLoginStore::kIncomeKey));
  EXPECT_TRUE(defaults().hasKey(UJLoginStore::kUserNatureKey));
  EXPECT_EQ(login.phoneNum()->text(), "13912345678");

  // Coming back from registration ends a login stored meanwhile again.
  ASSERT_TRUE(driver->tap("注册"));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKRegisterViewController");
  defaults().setObject(UJLoginStore::kTokenKey, "t-2");
  // The same record under a second key. Only the presence of the whole entry is checked, so its
  // inner id does not matter.
  defaults().setObject(UJLoginStore::kLikedAdKey, Json{{"ad-2", likedAd}});
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  // The same screen object as before is on top again, so the clearing cannot depend on the screen
  // being created. It has to happen on each return.
  EXPECT_EQ(driver->topScreen(), &login);
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kTokenKey));
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kLikedAdKey));
}

// The button's selected state and the hidden text are opposites: selected means the password can
// be read.
TEST_F(RKLoginViewControllerTest, EyeButtonShowsThenHidesThePassword) {
  auto& login = showLogin();
  EXPECT_TRUE(login.password()->isSecureTextEntry());
  driver->tap(login.eyeBtn());
  EXPECT_FALSE(login.password()->isSecureTextEntry());
  EXPECT_TRUE(login.eyeBtn()->isSelected());
  driver->tap(login.eyeBtn());
  EXPECT_TRUE(login.password()->isSecureTextEntry());
  EXPECT_FALSE(login.eyeBtn()->isSelected());
}

// The twelfth digit is dropped from the end: "138001380001" becomes "13800138000". A full number
// alone leaves 登录 disabled, a single character in the password enables it, and deleting that
// character disables it again.
TEST_F(RKLoginViewControllerTest, TypingATwelfthDigitLeavesTheFirstElevenAndEnablesLogin) {
  auto& login = showLogin();
  ASSERT_TRUE(driver->type(*login.phoneNum(), "138001380001"));
  EXPECT_EQ(login.phoneNum()->text(), "13800138000");
  EXPECT_FALSE(login.loginBtn()->isEnabled());
  ASSERT_TRUE(driver->type(*login.password(), "a"));
  EXPECT_TRUE(login.loginBtn()->isEnabled());
  ASSERT_TRUE(driver->deleteBackward(*login.password()));
  EXPECT_FALSE(login.loginBtn()->isEnabled());
}

TEST_F(RKLoginViewControllerTest, ARefusedLoginShowsTheServiceMessageAndKeepsTheFields) {
  // Replaces the service's own answer for this path with one that has no data, so the toast has to
  // take its text from the message.
  service().route("POST", "/api/user/authentication",
                  devservice::Reply::envelope(nullptr, 0, "密码错误"));
  auto& login = showLogin();
  typeCredentials(login, "13800138000", "wrong1");
  ASSERT_TRUE(driver->tap(login.loginBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); })) << driver->describe();
  EXPECT_EQ(driver->toast(), "密码错误");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_FALSE(rootIsTabBar());
  // Both fields keep their text, so the person can correct the password without typing everything
  // again.
  EXPECT_EQ(login.phoneNum()->text(), "13800138000");
  EXPECT_EQ(login.password()->text(), "wrong1");
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kTokenKey));

  // Another try shows the indicator again, although the toast took it off the view.
  ASSERT_TRUE(driver->tap(login.loginBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  // Waits for the second answer too, so that no request is still under way when the test ends.
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); })) << driver->describe();
}

TEST_F(RKLoginViewControllerTest, AServiceOutOfReachSaysSoAndAllowsAnotherTry) {
  // A base address where nothing listens: the request ends without any HTTP status.
  auto nowhere = std::make_shared<RKUrlModel>();
  nowhere->setAuth("http://127.0.0.1:1");
  // The URL model belongs to a shared helper, not to the screen, so it applies to every request
  // until it is replaced below.
  UJDataHelper::shareInstance().setUrlModel(nowhere);
  auto& login = showLogin();
  typeCredentials(login, "13800138000", "demo1234");
  ASSERT_TRUE(driver->tap(login.loginBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); })) << driver->describe();
  EXPECT_EQ(driver->toast(), "网络连接失败");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_FALSE(rootIsTabBar());

  UJDataHelper::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
  // Nothing is typed again: the failed try left both fields filled and the button usable.
  ASSERT_TRUE(driver->tap(login.loginBtn()));
  ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
}

TEST_F(RKLoginViewControllerTest, Screenshot) {
  auto& login = showLogin();
  driver->paste(*login.phoneNum(), "13800138000");
  // The texts are checked before the picture is taken, so a wrong screen fails here and does not
  // end up as an image.
  EXPECT_TRUE(driver->hasText(RKLoginViewController::kTitle));
  EXPECT_TRUE(driver->hasText("13800138000"));
  ASSERT_FALSE(screenshot("login").empty());
}

}  // namespace
