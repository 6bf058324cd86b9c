// Password recovery, the new password and the password change through the screen driver against
// the local service, with the app delegate's real login check behind both roads.
#include "account/DLNEditPwdViewController.h"
#include "account/RKAccountRules.h"
#include "account/RKGetBackPwdViewController.h"
#include "account/RKLoginViewController.h"
#include "account/RKSetNewPwdController.h"
#include "platform/ui/NavigationController.h"
#include "tests/account/AccountScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gmock/gmock.h>


namespace password_screens_test {

using accounttest::AccountScreenTest;
using ::testing::Contains;

// Looks in the form fields, then the query, then a JSON body, and returns the first hit, so the
// tests do not depend on how a request carries its values. A JSON value that is not a string comes
// back as its JSON text, for example 0 as "0". A key found in none of the three gives nullopt.
std::optional<std::string> param(const devservice::RecordedRequest& request, const std::string& key) {
  if (auto v = request.formValue(key)) return v;
  if (auto v = request.queryValue(key)) return v;
  if (auto body = request.jsonBody(); body && body->is_object() && body->contains(key)) {
    const Json& value = (*body)[key];
    return value.is_string() ? value.get<std::string>() : value.dump();
  }
  return std::nullopt;
}

ui::Color hex(const std::string& text) { return Utils::colorWithHexString(text); }

// The screens end in the app delegate's login check, which shows the entry in this window.
class PasswordScreensTest : public AccountScreenTest {
 protected:
  // The base set-up has to come first, since the token is asked for at the port of the service it
  // provides. An empty token fails here, before the test body runs, instead of as a refused call
  // later on.
  void SetUp() override {
    AccountScreenTest::SetUp();
    demoToken_ = demotest::seededToken(service().port());
    ASSERT_FALSE(demoToken_.empty());
    // A test's requests are the ones its screens send.
    service().clearLog();
  }
  // The demo user's token: the demo's own, made at its first start.
  std::string demoToken_;

  // Null when another screen is on top, so it serves both as the check for the login screen and as
  // the way to its fields.
  RKLoginViewController* loginOnTop() { return dynamic_cast<RKLoginViewController*>(driver->topScreen()); }

  // Sets a new root each time, so a loop can call it again and get a recovery screen with empty
  // fields, whatever the round before left on the window.
  RKGetBackPwdViewController& showRecovery() {
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    driver->settle();
    EXPECT_TRUE(driver->tap(RKLoginViewController::kForgotTitle));
    driver->settle();
    auto* screen = dynamic_cast<RKGetBackPwdViewController*>(driver->topScreen());
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }

  // Goes through the real recovery, so the service confirms the code and its log holds that POST
  // before the test starts its own steps. Tests that use this therefore look at the PUT path and
  // not at the total count.
  RKSetNewPwdController& showNewPassword() {
    auto& recovery = showRecovery();
    driver->paste(*recovery.phoneNum(), "13800138000");
    driver->paste(*recovery.authCode(), "1234");
    EXPECT_TRUE(driver->tap(recovery.doneBtn()));
    // The next screen waits for the service's answer to the code, so settling alone is not enough
    // here.
    EXPECT_TRUE(waitFor([&] { return driver->topScreenName() == "RKSetNewPwdController"; })) << driver->describe();
    driver->settle();
    return *dynamic_cast<RKSetNewPwdController*>(driver->topScreen());
  }

  // Types into a field and ends its editing with a tap on the background.
  void typeAndEnd(ui::TextField& field, const std::string& text) {
    // Typing adds to the end of what the field holds: "123" typed after "abc" leaves "abc123". The
    // new password screen checks a field when its editing ends, which is why the background is
    // tapped afterwards.
    driver->type(field, text);
    driver->tapBackground();
  }

  // A logged-in user on the change screen, pushed as the settings screen does. The token is the
  // demo user's: the service knows a user by the calls it signs with it.
  DLNEditPwdViewController& showChange() {
    // Puts the login straight into the store, with no request to the service, so the log stays
    // free for what the change screen sends.
    UJLoginStore::storeLogin(std::string("13800138000"),
                             Json{{"token", demoToken_}, {"userNature", "0"}, {"user", {{"id", "10001"}, {"income", 0}}}});
    // A plain base controller takes the place of settings as the root, which gives the back button
    // a screen to return to.
    auto settings = std::make_shared<RKBaseController>();
    window->setRootViewController(std::make_shared<ui::NavigationController>(settings));
    driver->settle();
    settings->navigationController()->pushViewController(std::make_shared<DLNEditPwdViewController>(), false);
    driver->settle();
    auto* screen = dynamic_cast<DLNEditPwdViewController*>(driver->topScreen());
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }

  // Leaves the button alone: whether it is enabled for these texts is up to the screen, and
  // callers start the submit themselves.
  void fillChange(DLNEditPwdViewController& screen, const std::string& old, const std::string& pwd0,
                  const std::string& pwd1) {
    driver->paste(*screen.oldPwdField(), old);
    driver->paste(*screen.pwd0TextField(), pwd0);
    driver->paste(*screen.pwd1TextField(), pwd1);
  }

  // The demo user logs in on the login screen on top; true once the tab bar shows.
  bool logInWith(const std::string& password) {
    // Returns false on another screen, so the caller's ASSERT reports it and no null pointer is
    // used.
    RKLoginViewController* login = loginOnTop();
    if (!login) return false;
    driver->paste(*login->phoneNum(), "13800138000");
    driver->paste(*login->password(), password);
    // A tap that fails ends here at once; the wait for the tab bar starts only after one that
    // worked.
    return driver->tap(login->loginBtn()) && waitFor([&] { return rootIsTabBar(); });
  }
};

// ---- recovery ----

TEST_F(PasswordScreensTest, RecoveryButtonsFollowTheFieldsWithoutCaps) {
  auto& screen = showRecovery();
  EXPECT_EQ(screen.title(), "找回密码");
  EXPECT_THAT(sdks.analytics->events(), Contains("login_forgetpassword"));
  EXPECT_FALSE(screen.getAuthCodeBtn()->isEnabled());
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  // One digit is enough for the code button. Whether the number is a proper one is checked on the
  // tap, not while typing.
  driver->type(*screen.phoneNum(), "1");
  EXPECT_TRUE(screen.getAuthCodeBtn()->isEnabled());
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  // Six characters stay as typed although the rule refuses a code of five digits: the field does
  // not cut the text, and the button does not judge it.
  driver->type(*screen.authCode(), "123456");
  EXPECT_TRUE(screen.doneBtn()->isEnabled());
  EXPECT_EQ(screen.authCode()->text(), "123456");
  // Removes the single digit, which leaves the phone empty. The next-step button goes off too,
  // though the code is still filled in, because it needs both fields.
  driver->deleteBackward(*screen.phoneNum());
  EXPECT_FALSE(screen.getAuthCodeBtn()->isEnabled());
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
}

TEST_F(PasswordScreensTest, RecoveryRuleFailuresToastAndSendNothing) {
  // The phones fail by having ten digits and by starting with 128; the codes by having five
  // digits, three digits, and a letter. A wrong phone with a good code still gets the phone's
  // toast.
  struct Case {
    const char* phone;
    const char* code;
    bool getCode;  // the get-code button, else the next-step button
    const char* toast;
  } cases[] = {
      {"1380013800", "", true, "手机号错误"},
      {"12800138000", "1234", false, "手机号错误"},
      {"13800138000", "12345", false, "验证码错误"},
      {"13800138000", "123", false, "验证码错误"},
      {"13800138000", "12a4", false, "验证码错误"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + "/" + c.code);
    auto& screen = showRecovery();
    driver->paste(*screen.phoneNum(), c.phone);
    // Tests the first character, so the empty code of the first case is not pasted.
    if (*c.code) driver->paste(*screen.authCode(), c.code);
    ASSERT_TRUE(driver->tap(c.getCode ? screen.getAuthCodeBtn() : screen.doneBtn()));
    // Read straight after the tap without a wait, since the rule is checked on the device.
    EXPECT_EQ(driver->toast(), c.toast);
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_EQ(driver->topScreen(), &screen);
  }
  // Counts the whole log over the five rounds, on whatever path, so a request sent by an earlier
  // case fails here as well.
  EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(PasswordScreensTest, RecoveryCodeStartsTheNinetySecondCountdown) {
  auto& screen = showRecovery();
  driver->paste(*screen.phoneNum(), "13800138000");
  ASSERT_TRUE(driver->tap(screen.getAuthCodeBtn()));
  EXPECT_THAT(sdks.analytics->events(), Contains("login_fogetpassword_code"));
  EXPECT_TRUE(driver->isProgressShowing());
  // The indicator is already showing while the request is out; the countdown begins when the
  // answer has come, and by then the indicator must be gone.
  ASSERT_TRUE(waitFor([&] { return screen.countdown()->isRunning(); }));
  EXPECT_FALSE(driver->isProgressShowing());
  ASSERT_EQ(service().requests("GET", "/v2/api/validcode/forgetpw/13800138000/0").size(), 1u);

  EXPECT_TRUE(screen.getAuthCodeBtn()->isHidden());
  EXPECT_FALSE(screen.countdownText()->isHidden());
  EXPECT_EQ(screen.countdownText()->text(), "等待重试(90)");
  clock().advance(1.0);
  EXPECT_EQ(screen.countdownText()->text(), "等待重试(89)");
  // 1 + 88 = 89 seconds have passed, so 90 - 89 = 1 is left and the button is still hidden. The
  // next second ends the countdown, and the text and the button change places.
  clock().advance(88.0);
  EXPECT_EQ(screen.countdownText()->text(), "等待重试(1)");
  EXPECT_TRUE(screen.getAuthCodeBtn()->isHidden());
  clock().advance(1.0);
  EXPECT_FALSE(screen.getAuthCodeBtn()->isHidden());
  EXPECT_TRUE(screen.countdownText()->isHidden());
  EXPECT_FALSE(screen.countdown()->isRunning());
}

TEST_F(PasswordScreensTest, RecoveryServiceFailureKeepsTheUserOnTheScreen) {
  // The path ends in the phone number, so the wildcard catches the confirming call. The message in
  // this answer is the text expected in the toast.
  service().route("POST", "/v2/api/validcode/forgetpw/*", devservice::Reply::envelope(nullptr, 0, "验证码已失效"));
  auto& screen = showRecovery();
  driver->paste(*screen.phoneNum(), "13800138000");
  driver->paste(*screen.authCode(), "1234");
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast() == std::optional<std::string>("验证码已失效"); }));
  EXPECT_EQ(driver->topScreen(), &screen);
  // The code stays in the field, so the user can correct it or try again without typing it all
  // anew.
  EXPECT_EQ(screen.authCode()->text(), "1234");
}

// ---- new password ----

TEST_F(PasswordScreensTest, RecoveryThroughToTheLoginScreen) {
  auto& screen = showNewPassword();
  // Sent by the recovery screen inside showNewPassword, before this screen appeared.
  auto confirm = service().requests("POST", "/v2/api/validcode/forgetpw/13800138000");
  ASSERT_EQ(confirm.size(), 1u);
  EXPECT_EQ(param(confirm[0], "validcode"), "1234");
  EXPECT_EQ(screen.title(), "设置密码");
  // The new password screen carries the phone and the code on, because the reset request below
  // sends both again along with the password.
  EXPECT_EQ(screen.phoneNum(), "13800138000");
  EXPECT_EQ(screen.authCode(), "1234");

  typeAndEnd(*screen.pwd(), "abc123");
  // One good password does not enable the button; the repeated one has to be entered too.
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  typeAndEnd(*screen.reInputPwd(), "abc123");
  ASSERT_TRUE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "密码已重置，请登录");

  auto reset = service().requests("PUT", "/api/user/forgetpw");
  ASSERT_EQ(reset.size(), 1u);
  EXPECT_EQ(param(reset[0], "password"), "abc123");
  EXPECT_EQ(param(reset[0], "phoneNo"), "13800138000");
  EXPECT_EQ(param(reset[0], "validcode"), "1234");

  // The login check falls between 1.2 and 1.25 seconds after the toast. At 1.2 the screen must
  // still be there, so the user has time to read the message.
  clock().advance(1.2);
  EXPECT_EQ(driver->topScreen(), &screen);
  clock().advance(0.05);
  driver->settle();
  ASSERT_NE(loginOnTop(), nullptr) << driver->topScreenName();
  // One screen on the stack: the login entry became the root and was not pushed over the recovery
  // screens.
  EXPECT_EQ(driver->navigationStack().size(), 1u);
  // Resetting a password logs nobody in and stores no phone, so there is none to offer here.
  EXPECT_EQ(loginOnTop()->phoneNum()->text(), "");
}

TEST_F(PasswordScreensTest, NewPasswordFieldChecksColourTheLineAndTip) {
  auto& screen = showNewPassword();
  const ui::Color editing = hex("#4c92cd"), valid = hex("#dcdcdc"), invalid = hex("#e3383e");
  // While the field is being edited the line has the editing colour and the tip shows; "abc" is
  // not judged until the editing ends.
  driver->type(*screen.pwd(), "abc");
  EXPECT_EQ(screen.pwdLine()->backgroundColor(), editing);
  EXPECT_FALSE(screen.pwdTip()->isHidden());
  // Ends the editing. "abc" has three characters and no digit, so the line and the tip turn to the
  // invalid colour.
  driver->tapBackground();
  EXPECT_EQ(screen.pwdLine()->backgroundColor(), invalid);
  EXPECT_EQ(screen.pwdTip()->textColor(), invalid);
  EXPECT_FALSE(screen.pwdTip()->isHidden());

  // An invalid first password: ending the second field says nothing about the pair.
  typeAndEnd(*screen.reInputPwd(), "abd");
  EXPECT_EQ(driver->toast(), std::nullopt);
  EXPECT_FALSE(screen.doneBtn()->isEnabled());

  typeAndEnd(*screen.pwd(), "123");  // now "abc123"
  EXPECT_EQ(screen.pwdLine()->backgroundColor(), valid);
  EXPECT_TRUE(screen.pwdTip()->isHidden());

  // Added to the "abd" already there, this makes "abd999", which differs from "abc123". The first
  // password is valid now, so the pair is compared and the toast appears.
  driver->type(*screen.reInputPwd(), "999");
  driver->tapBackground();
  EXPECT_EQ(driver->toast(), "两次输入不一致");
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  EXPECT_TRUE(service().requests("PUT", "/api/user/forgetpw").empty());
}

TEST_F(PasswordScreensTest, NewPasswordSubmitChecksThePairAgain) {
  // In the first case the repeated password becomes "abc123x" and the pair differs. In the second
  // the first password becomes "abc123!", which breaks the rule and also differs from the other;
  // the toast names the rule, so that check comes before the comparison.
  struct Case {
    bool first;        // which field is edited after the button was enabled
    const char* text;  // typed at its end
    const char* toast;
  } cases[] = {
      {false, "x", "两次输入不一致"},
      {true, "!", "密码由数字和字母组成，6-16位"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toast);
    auto& screen = showNewPassword();
    typeAndEnd(*screen.pwd(), "abc123");
    typeAndEnd(*screen.reInputPwd(), "abc123");
    ASSERT_TRUE(screen.doneBtn()->isEnabled());
    // Still editing when the button is tapped: its state is from before this change.
    driver->type(c.first ? *screen.pwd() : *screen.reInputPwd(), c.text);
    // The state comes from the last time an editing ended, so the button can still be tapped. That
    // is why the tap has to check the texts itself.
    ASSERT_TRUE(screen.doneBtn()->isEnabled());
    ASSERT_TRUE(driver->tap(screen.doneBtn()));
    EXPECT_EQ(driver->toast(), c.toast);
    // The failed check also turns the button off, so it agrees with the texts again.
    EXPECT_FALSE(screen.doneBtn()->isEnabled());
    EXPECT_EQ(driver->topScreen(), &screen);
  }
  EXPECT_TRUE(service().requests("PUT", "/api/user/forgetpw").empty());
}

TEST_F(PasswordScreensTest, NewPasswordServiceFailureStaysWithoutLoginCheck) {
  // Replaces the service's own answer on this path, for the second try at the end as well.
  service().route("PUT", "/api/user/forgetpw", devservice::Reply::envelope(nullptr, 0, "验证码错误，请重新获取"));
  auto& screen = showNewPassword();
  typeAndEnd(*screen.pwd(), "abc123");
  typeAndEnd(*screen.reInputPwd(), "abc123");
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "验证码错误，请重新获取");
  EXPECT_FALSE(driver->isProgressShowing());
  // Well past the delay after which a successful reset goes to the login screen, so a login check
  // started by mistake would show here.
  clock().advance(5.0);
  EXPECT_EQ(driver->topScreen(), &screen);

  // Another try shows the indicator again, although the toast took it off the view.
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
}

// ---- change ----

TEST_F(PasswordScreensTest, ChangeRuleFailuresAlertWithOneButton) {
  // The cases follow the order of the checks: old password, rule for the new one, repeated one,
  // then the pair. Texts made of blanks count as empty, as "   " and " \n" show, while a space
  // inside "abc 123" breaks the rule.
  struct Case {
    const char* old;
    const char* pwd0;
    const char* pwd1;
    const char* alert;
  } cases[] = {
      {"", "abc123", "abc123", "请输入旧密码"},
      {"   ", "abc123", "abc123", "请输入旧密码"},
      {"old123", "abc", "abc", "密码由数字和字母组成，6-16位"},
      {"old123", "abc 123", "abc 123", "密码由数字和字母组成，6-16位"},
      {"old123", "abc123", " \n", "请重新输入一次密码"},
      {"old123", "abc123", "abc124", "两次密码不一致，请重新输入"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    auto& screen = showChange();
    EXPECT_EQ(screen.title(), "修改密码");
    fillChange(screen, c.old, c.pwd0, c.pwd1);
    // Calls the action directly, so the checks run whether or not the button is enabled for these
    // texts.
    screen.clickDone();
    auto alert = driver->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), c.alert);
    EXPECT_EQ(alert->message(), "");
    // One button, so there is nothing to choose: answering it closes the alert and leaves the user
    // on the form.
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "好的");
    ASSERT_TRUE(driver->answerAlert("好的"));
    EXPECT_EQ(driver->alert(), nullptr);
    EXPECT_EQ(driver->topScreen(), &screen);
  }
  EXPECT_TRUE(service().requests("PUT", "/api/user/password").empty());
}

TEST_F(PasswordScreensTest, ChangeSendsTheCheckedPasswordAndEndsAtTheLoginScreen) {
  auto& screen = showChange();
  // Spaces around the passwords are not part of them: what was checked is what is sent.
  fillChange(screen, " demo1234 ", "abc123 ", "abc123 ");
  screen.clickDone();
  EXPECT_EQ(driver->alert(), nullptr);
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "密码修改成功");
  auto change = service().requests("PUT", "/api/user/password");
  ASSERT_EQ(change.size(), 1u);
  EXPECT_EQ(param(change[0], "password"), "abc123");
  // " demo1234 " was typed, and the old password goes out without its spaces just as the new one
  // does.
  EXPECT_EQ(param(change[0], "oldPassword"), "demo1234");
  // The login is dropped as soon as the change has succeeded, while the toast still shows and
  // before the login screen comes.
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kTokenKey));
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kUserInfoKey));

  // Still on the form at 1.45 seconds; the remaining 0.05 makes 1.5, by which time the login check
  // has run.
  clock().advance(1.45);
  EXPECT_EQ(driver->topScreen(), &screen);
  clock().advance(0.05);
  driver->settle();
  EXPECT_NE(loginOnTop(), nullptr) << driver->topScreenName();
}

TEST_F(PasswordScreensTest, ChangeFailureToastsAndKeepsTheFields) {
  service().route("PUT", "/api/user/password", devservice::Reply::envelope(nullptr, 0, "原密码错误"));
  auto& screen = showChange();
  fillChange(screen, "old123", "abc123", "abc123");
  screen.clickDone();
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "原密码错误");
  EXPECT_EQ(screen.oldPwdField()->text(), "old123");
  // A refused change must not log the user out: the token is still the one stored by showChange.
  EXPECT_EQ(defaults().stringForKey(UJLoginStore::kTokenKey), demoToken_);
  clock().advance(5.0);
  EXPECT_EQ(driver->topScreen(), &screen);
}

TEST_F(PasswordScreensTest, ARefusedOldPasswordIsRetypedWhileTheToastShows) {
  auto& screen = showChange();
  // Uses clicks and retyping as on a real window, since the point is whether the field can be
  // reached while a toast covers the screen. No route is set, so the service itself refuses
  // "wrong1".
  ASSERT_TRUE(driver->clickAndRetype(screen.oldPwdField(), "wrong1"));
  ASSERT_TRUE(driver->clickAndRetype(screen.pwd0TextField(), "abc123"));
  ASSERT_TRUE(driver->clickAndRetype(screen.pwd1TextField(), "abc123"));
  ASSERT_TRUE(driver->click(screen.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  ASSERT_EQ(driver->toast(), "原密码错误");
  // Retyping replaces the text where typing would add to it, so the field reads exactly "demo1234"
  // and not the two passwords in a row.
  ASSERT_TRUE(driver->clickAndRetype(screen.oldPwdField(), "demo1234"));
  EXPECT_EQ(screen.oldPwdField()->text(), "demo1234");
  EXPECT_EQ(driver->toast(), "原密码错误");  // all within its two seconds
  ASSERT_TRUE(driver->click(screen.doneBtn()));
  // The old toast is still up when the second request goes out, so waiting for just a toast would
  // end at once with the wrong one.
  ASSERT_TRUE(waitFor([&] { return driver->toast() != std::optional<std::string>("原密码错误"); }));
  EXPECT_EQ(driver->toast(), DLNEditPwdViewController::kSuccessMessage);
  // One refused and one accepted: the failure left the button usable.
  EXPECT_EQ(service().requestCount("PUT", "/api/user/password"), 2u);
}

TEST_F(PasswordScreensTest, ChangeButtonSeesTheTextsBeforeEachEdit) {
  auto& screen = showChange();
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  driver->type(*screen.oldPwdField(), "o");
  driver->type(*screen.pwd0TextField(), "n");
  // When this edit is judged the third field still counts as empty, because the button looks at
  // the texts as they were before the edit.
  driver->type(*screen.pwd1TextField(), "a");
  // The last missing character does not count yet.
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  // One more edit, in whichever field, now sees three filled texts and turns the button on.
  driver->type(*screen.oldPwdField(), "1");
  EXPECT_TRUE(screen.doneBtn()->isEnabled());
}

TEST_F(PasswordScreensTest, ChangeScreenRefusesTheBackSwipeButGoesBackByButton) {
  auto& screen = showChange();
  // The swipe is refused by this screen, while the back button further down takes the ordinary way
  // back to the root.
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreen(), &screen);
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

// ---- both roads ----

TEST_F(PasswordScreensTest, AClickOnTheButtonAgainWhileTheSuccessShowsSendsNothingMore) {
  struct Case {
    const char* name;
    bool change;  // else a new password after recovery
    const char* path;
    double delay;
  };
  // The delays come from the screens' own constants, so the test follows them if they change. The
  // change has to come first: it needs the seeded token and the old password, and both are out of
  // use afterwards. Recovery needs neither.
  const Case cases[] = {
      {"change", true, "/api/user/password", DLNEditPwdViewController::kGotoLoginDelay},
      {"new password", false, "/api/user/forgetpw", RKSetNewPwdController::kGotoLoginDelay},
  };
  // The token that the current round is expected to end: the seeded one first, then the one stored
  // by the log-in of the round before.
  std::string lastToken = demoToken_;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Shared, because the screen reference ends with its branch while the button is clicked twice
    // after it.
    std::shared_ptr<ui::Button> done;
    if (c.change) {
      auto& screen = showChange();
      ASSERT_TRUE(driver->clickAndRetype(screen.oldPwdField(), "demo1234"));
      ASSERT_TRUE(driver->clickAndRetype(screen.pwd0TextField(), "abc123"));
      ASSERT_TRUE(driver->clickAndRetype(screen.pwd1TextField(), "abc123"));
      done = screen.doneBtn();
    } else {
      auto& screen = showNewPassword();
      typeAndEnd(*screen.pwd(), "abc123");
      typeAndEnd(*screen.reInputPwd(), "abc123");
      done = screen.doneBtn();
    }
    ASSERT_TRUE(driver->click(done));
    ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
    // The second click falls while the success toast shows, before the delay has led to the login
    // screen.
    ASSERT_TRUE(driver->click(done));
    clock().advance(c.delay);
    driver->settle();
    ASSERT_NE(loginOnTop(), nullptr) << driver->topScreenName();
    EXPECT_EQ(driver->navigationStack().size(), 1u);
    // Logging in with the new password goes out after anything the second click could have sent.
    ASSERT_TRUE(logInWith("abc123")) << driver->describe();
    // Exactly one. The log is not cleared between rounds, but each round has its own path, so the
    // counts do not mix.
    EXPECT_EQ(service().requestCount("PUT", c.path), 1u);
    // The change ended the token the user had; the log-in stored a new one, which signs calls.
    const std::string token = defaults().stringForKey(UJLoginStore::kTokenKey).value_or("");
    EXPECT_NE(token, lastToken);
    // The service must refuse the ended token with 401 and take the new one with 200. The calls
    // are signed by a separate client, so the app's own state plays no part in the answer.
    for (const auto& [used, status] : {std::pair{lastToken, 401}, std::pair{token, 200}}) {
      auto reply = demotest::SignedClient(service().port(), "13800138000", used).Get("/v2/api/account/summary");
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, status) << used;
    }
    // The reset in the second round must end this token in the same way.
    lastToken = token;
  }
}

// Return in any field of the three password forms presses the form's button, as a click does,
// with the same checks: on 找回密码 the code is confirmed and 设置密码 follows; on 设置密码 the
// password is reset; on 密码修改 a mismatched pair gets the button's alert, a matching one is sent.
TEST_F(PasswordScreensTest, ReturnInAnyFieldPressesTheFormsButton) {
  using Key = testsupport::ScreenDriver::Key;
  enum class Form { Recovery, NewPassword, Change };
  struct Case {
    Form form;
    int field;           // in the order shown
    // "abc124" makes the pair differ and should bring the alert; "abc123" matches and should be
    // sent. The other two forms do not read it.
    const char* again;   // 密码修改's second new password
  } cases[] = {
      // The change first: the reset ends the demo user's token.
      {Form::Change, 0, "abc124"},    {Form::Change, 1, "abc124"},    {Form::Change, 2, "abc124"},
      {Form::Change, 1, "abc123"},    {Form::Recovery, 0, ""},        {Form::Recovery, 1, ""},
      {Form::NewPassword, 0, ""},     {Form::NewPassword, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "form " << static_cast<int>(c.form) << ", field " << c.field << " " << c.again);
    // Cleared in each round, so the counts and the first entries read below belong to this case.
    // What showNewPassword sends comes after this point and is therefore in the log.
    service().clearLog();
    std::vector<std::shared_ptr<ui::TextField>> fields;
    std::vector<std::string> texts;
    if (c.form == Form::Recovery) {
      auto& screen = showRecovery();
      fields = {screen.phoneNum(), screen.authCode()};
      texts = {"13800138000", "1234"};
    } else if (c.form == Form::NewPassword) {
      auto& screen = showNewPassword();
      fields = {screen.pwd(), screen.reInputPwd()};
      texts = {"abc123", "abc123"};
    } else {
      auto& screen = showChange();
      fields = {screen.oldPwdField(), screen.pwd0TextField(), screen.pwd1TextField()};
      texts = {"demo1234", "abc123", c.again};
    }
    // Makes the window active before the clicks and keys below, which go to it as from a real
    // mouse and keyboard.
    driver->activate();
    for (std::size_t i = 0; i < fields.size(); ++i) ASSERT_TRUE(driver->clickAndRetype(fields[i], texts[i]));
    // Filling ends in the last field, so the field under test is clicked again to have the
    // keyboard when Return is pressed.
    ASSERT_TRUE(driver->click(fields[static_cast<std::size_t>(c.field)]));
    driver->pressKey(Key::Return);
    switch (c.form) {
      case Form::Recovery:
        ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKSetNewPwdController"; })) << driver->describe();
        // One POST means Return confirmed the code once; showRecovery does not send it by itself.
        EXPECT_EQ(service().requests("POST", "/v2/api/validcode/forgetpw/13800138000").size(), 1u);
        break;
      case Form::NewPassword:
        ASSERT_TRUE(waitFor([&] { return !service().requests("PUT", "/api/user/forgetpw").empty(); }));
        EXPECT_EQ(param(service().requests("PUT", "/api/user/forgetpw")[0], "password"), "abc123");
        break;
      case Form::Change:
        if (std::string(c.again) != "abc123") {
          ASSERT_NE(driver->alert(), nullptr) << driver->describe();
          EXPECT_EQ(driver->alert()->title(), DLNEditPwdViewController::kMismatchMessage);
          ASSERT_TRUE(driver->answerAlert(driver->alert()->buttonTitleAtIndex(0)));
          // The mismatch is found on the device, so the alert must come without a request.
          EXPECT_TRUE(service().requests("PUT", "/api/user/password").empty());
        } else {
          ASSERT_TRUE(waitFor([&] { return !service().requests("PUT", "/api/user/password").empty(); }));
          EXPECT_EQ(param(service().requests("PUT", "/api/user/password")[0], "password"), "abc123");
        }
        break;
    }
    // Longer than the delay of both password screens, so a login check started in this round has
    // run before the next one sets its own root.
    clock().advance(2);
    driver->settle();
  }
}

// Return that presses nothing leaves the field editing: on 密码修改 with every field empty (修改 off)
// the caret stays in 旧密码 and what is typed next goes in. The last field's first character does
// not count for the button yet, so Return there presses nothing either; the next one turns it on
// and Return sends what was typed.
TEST_F(PasswordScreensTest, ReturnThatPressesNothingKeepsTheFieldEditing) {
  using Key = testsupport::ScreenDriver::Key;
  auto& screen = showChange();
  driver->activate();
  ASSERT_TRUE(driver->click(screen.oldPwdField()));
  driver->pressKey(Key::Return);
  // Return on a disabled button must not end the editing. The keys pressed next are sent without
  // another click, so they reach the field only if it kept the caret.
  EXPECT_TRUE(screen.oldPwdField()->isEditing());
  driver->pressKeys("demo1234");
  EXPECT_EQ(screen.oldPwdField()->text(), "demo1234");
  ASSERT_TRUE(driver->clickAndRetype(screen.pwd0TextField(), "abc123"));
  // One character, judged by the text before it, which was empty. The button stays off although
  // the three fields now hold something.
  ASSERT_TRUE(driver->clickAndRetype(screen.pwd1TextField(), "a"));
  ASSERT_FALSE(screen.doneBtn()->isEnabled());
  driver->pressKey(Key::Return);
  EXPECT_TRUE(screen.pwd1TextField()->isEditing());
  EXPECT_EQ(driver->alert(), nullptr);
  // Typed after the "a" to make "abc123". With the first of these keys the third field already
  // counts as filled, so the button is on by the time Return comes.
  driver->pressKeys("bc123");
  driver->pressKey(Key::Return);
  ASSERT_TRUE(waitFor([&] { return !service().requests("PUT", "/api/user/password").empty(); }));
  EXPECT_EQ(param(service().requests("PUT", "/api/user/password")[0], "password"), "abc123");
  clock().advance(2);
  driver->settle();
}

TEST_F(PasswordScreensTest, Screenshots) {
  auto& recovery = showRecovery();
  driver->paste(*recovery.phoneNum(), "13800138000");
  EXPECT_FALSE(screenshot("recovery").empty());
  auto& newPassword = showNewPassword();
  // Left in editing, so the picture shows the line in its editing colour and the tip below the
  // field.
  driver->type(*newPassword.pwd(), "abc");
  EXPECT_FALSE(screenshot("new-password").empty());
  auto& change = showChange();
  // The pair differs, but nothing is submitted, so the picture shows the filled form without an
  // alert.
  fillChange(change, "old123", "abc123", "abc12");
  EXPECT_FALSE(screenshot("change-password").empty());
}

}  // namespace password_screens_test
