// Registration through the screen driver against the local service's demo replies: the code
// requests and their countdown on the virtual clock, the input rules, the field caps as typed,
// the registration itself and the terms page.
#include "account/RKAccountRules.h"
#include "account/RKLoginViewController.h"
#include "account/RKRegisterViewController.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKWebViewController.h"
#include "tests/account/AccountScreenTest.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace {

using accounttest::AccountScreenTest;
using devservice::Reply;
using ::testing::Contains;

// The one star stands for everything after the prefix, the phone and the code type together, as in
// 13800138000/0. SMS and voice requests are therefore found and counted as one list, and a route
// set on this pattern answers both.
constexpr const char* kCodePath = "/v2/api/validcode/registuser/*";
constexpr const char* kRegisterPath = "/api/user/registration";

// Each test reaches the form as a user does, from the login entry. showRegister() replaces the
// window's root every time, so a loop that calls it gets an empty form per pass, and a reference
// from the pass before must not be used again.
class RKRegisterViewControllerTest : public AccountScreenTest {
 protected:
  // The login entry at the root and registration pushed from its "注册" button.
  RKRegisterViewController& showRegister() {
    // Building the login entry anew also takes away a tab bar left by an earlier registration,
    // which the waits for the tab bar depend on.
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    driver->settle();
    EXPECT_TRUE(driver->tap(RKLoginViewController::kRegisterTitle));
    driver->settle();
    auto* screen = dynamic_cast<RKRegisterViewController*>(driver->topScreen());
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    return *screen;
  }

  // Pastes the texts and checks nothing itself, so it serves refused input too. An empty phone,
  // code or password is still pasted, while an empty referrer leaves its field untouched.
  void fill(RKRegisterViewController& screen, const std::string& phone, const std::string& code,
            const std::string& pwd, const std::string& referrer = "") {
    driver->paste(*screen.phoneNum(), phone);
    driver->paste(*screen.authCode(), code);
    driver->paste(*screen.pwd(), pwd);
    if (!referrer.empty()) driver->paste(*screen.tuiJianNum(), referrer);
  }

  size_t codeRequests() { return service().requests("GET", kCodePath).size(); }

  // Whether the countdown shows `text` in place of the get-code button.
  static bool counting(RKRegisterViewController& screen, const std::string& text) {
    // The button and the countdown share one place, so all three conditions matter: the button
    // gone, the text visible and the text right. This is not the opposite of idle(): a visible
    // countdown with another number fails both.
    return screen.getAuthCodeBtn()->isHidden() && !screen.countdownText()->isHidden() &&
           screen.countdownText()->text() == text;
  }
  static bool idle(RKRegisterViewController& screen) {
    return !screen.getAuthCodeBtn()->isHidden() && screen.countdownText()->isHidden();
  }
};

// The countdown starts with the reply, not with the tap: the progress indicator covers the time
// between, and it is gone once the timer runs.
TEST_F(RKRegisterViewControllerTest, SmsCodeStartsTheCountdownThatTicksBackToTheButton) {
  auto& screen = showRegister();
  EXPECT_EQ(screen.title(), "注册");
  EXPECT_TRUE(idle(screen));
  driver->paste(*screen.phoneNum(), "13800138000");
  ASSERT_TRUE(driver->tap(screen.getAuthCodeBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return screen.countdown()->isRunning(); })) << driver->describe();

  auto requests = service().requests("GET", kCodePath);
  ASSERT_EQ(requests.size(), 1u);
  // The last part of the path is the code type: 0 here for SMS, 1 for the voice call in the next
  // test.
  EXPECT_EQ(requests[0].path, "/v2/api/validcode/registuser/13800138000/0");
  EXPECT_EQ(requests[0].rawQuery, "");
  // The request goes out without a signature header and without a query; the phone travels in the
  // path alone.
  EXPECT_FALSE(requests[0].header("signature").has_value());
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_TRUE(counting(screen, "等待重试(90)"));

  // From 90, one second gives 89 and 88 more give 1. The 90th second brings the button back
  // instead of showing a 0.
  clock().advance(1.0);
  EXPECT_TRUE(counting(screen, "等待重试(89)"));
  clock().advance(88.0);
  EXPECT_TRUE(counting(screen, "等待重试(1)"));
  clock().advance(1.0);
  EXPECT_TRUE(idle(screen));
  EXPECT_FALSE(screen.countdown()->isRunning());
  EXPECT_THAT(sdks.analytics->events(), Contains("register"));
  EXPECT_THAT(sdks.analytics->events(), Contains("register_code"));
}

// The voice request is made while the SMS countdown is at 60, so that a restart can be told from a
// countdown that simply went on.
TEST_F(RKRegisterViewControllerTest, VoiceCodeAsksForTypeOneAlertsAndRestartsARunningCountdown) {
  auto& screen = showRegister();
  driver->paste(*screen.phoneNum(), "13800138000");
  ASSERT_TRUE(driver->tap(screen.getAuthCodeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen.countdown()->isRunning(); }));
  clock().advance(30.0);
  EXPECT_TRUE(counting(screen, "等待重试(60)"));

  ASSERT_TRUE(driver->tap(screen.voiceBtn()));
  // Unlike the SMS button, the voice button shows no progress indicator; its alert is the sign
  // that the reply has come.
  EXPECT_FALSE(driver->isProgressShowing());
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->describe();
  auto requests = service().requests("GET", kCodePath);
  // The log holds the whole test, so index 0 is the SMS request and index 1 the voice one.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].path, "/v2/api/validcode/registuser/13800138000/1");
  auto alert = driver->alert();
  EXPECT_EQ(alert->title(), "");
  EXPECT_EQ(alert->message(), "请注意接听电话，获取语音验证码");
  ASSERT_EQ(alert->numberOfButtons(), 1);
  // Back to 90 from 60. If the first timer were still alive, the next second would take two steps
  // and show 88.
  EXPECT_TRUE(counting(screen, "等待重试(90)"));

  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(driver->alert(), nullptr);
  // One timer only: still one step per second.
  clock().advance(1.0);
  EXPECT_TRUE(counting(screen, "等待重试(89)"));
  // The 89 seconds left from the second start, which completes its 90.
  clock().advance(89.0);
  EXPECT_TRUE(idle(screen));
}

TEST_F(RKRegisterViewControllerTest, AFailedCodeRequestShowsItsMessageAndStartsNoCountdown) {
  // Set before the screen opens, so both buttons get this refusal. It carries no data, and its
  // message is shown as the toast.
  service().route("GET", kCodePath, Reply::envelope(nullptr, 0, "该手机号已注册"));
  auto& screen = showRegister();
  driver->paste(*screen.phoneNum(), "13800138000");
  for (auto& button : {screen.getAuthCodeBtn(), screen.voiceBtn()}) {
    ASSERT_TRUE(driver->tap(button));
    ASSERT_TRUE(waitFor([&] { return driver->toast() == "该手机号已注册"; })) << driver->describe();
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_TRUE(idle(screen));
    EXPECT_EQ(driver->alert(), nullptr);
    // Waits out the toast: the second button expects the same text, and a toast left by the first
    // would end its wait before any reply had come.
    clock().advance(RKBaseController::kToastSeconds + 1);
  }
  EXPECT_EQ(codeRequests(), 2u);
}

// The rules run in the order phone, code, password, and the first that fails gives the toast. The
// row "phone before code" breaks all three and gets the phone's message; "code before password"
// leaves both empty and gets the code's. The password limits are tried one step outside: 5
// characters and 17.
TEST_F(RKRegisterViewControllerTest, BadInputShowsItsRuleMessageAndSendsNothing) {
  struct Case {
    const char* what;
    const char* phone;
    const char* code;
    const char* pwd;
    const char* message;
  };
  const Case cases[] = {
      {"empty phone", "", "1234", "abc123", "手机号错误"},
      {"second digit 2", "12800138000", "1234", "abc123", "手机号错误"},
      {"ten digits", "1380013800", "1234", "abc123", "手机号错误"},
      {"phone before code", "1380013800a", "12", "abc", "手机号错误"},
      {"three-digit code", "13800138000", "123", "abc123", "验证码错误"},
      {"letter in code", "13800138000", "12a4", "abc123", "验证码错误"},
      {"code before password", "13800138000", "", "", "验证码错误"},
      {"five-character password", "13800138000", "1234", "abc12", "密码由数字和字母组成，6-16位"},
      {"seventeen characters", "13800138000", "1234", "abcdefgh123456789", "密码由数字和字母组成，6-16位"},
      {"space", "13800138000", "1234", "abc 123", "密码由数字和字母组成，6-16位"},
      {"non-Latin letter", "13800138000", "1234", "abc123密码", "密码由数字和字母组成，6-16位"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto& screen = showRegister();
    fill(screen, c.phone, c.code, c.pwd);
    // Called directly, because an empty field disables the button: a tap in the rows with an empty
    // phone or code would never get as far as the rules.
    screen.clickDoneBtn();
    EXPECT_EQ(driver->toast(), c.message);
    EXPECT_FALSE(screen.p_progressHUD()->isShowing());
    // A refusal leaves what was entered in place for the user to correct.
    EXPECT_EQ(screen.phoneNum()->text(), c.phone);
    EXPECT_EQ(screen.pwd()->text(), c.pwd);
  }
  // A bad phone on either code button: the same toast, no request, no countdown.
  auto& screen = showRegister();
  // Eleven digits, so the button is enabled; it is the leading 2 that the rule refuses.
  driver->paste(*screen.phoneNum(), "23800138000");
  ASSERT_TRUE(driver->tap(screen.getAuthCodeBtn()));
  EXPECT_EQ(driver->toast(), "手机号错误");
  EXPECT_FALSE(driver->isProgressShowing());
  ASSERT_TRUE(driver->tap(screen.voiceBtn()));
  EXPECT_EQ(driver->toast(), "手机号错误");
  EXPECT_TRUE(idle(screen));

  // Covers the whole test, the table rows as well as the two code buttons.
  EXPECT_EQ(codeRequests(), 0u);
  EXPECT_TRUE(service().requests("POST", kRegisterPath).empty());
  // Every press of the register button above was refused, so the event records the press and not a
  // registration.
  EXPECT_THAT(sdks.analytics->events(), Contains("register_save"));
}

// Typing is cut at 11 digits for both phones and at 4 for the code. The buttons look at whether
// their fields hold text, not at whether the text passes the rules.
TEST_F(RKRegisterViewControllerTest, TypedFieldsAreCutAtTheirCapsAndButtonsFollowTheFields) {
  auto& screen = showRegister();
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->type(*screen.phoneNum(), "138001380001"));
  EXPECT_EQ(screen.phoneNum()->text(), "13800138000");
  // A phone is all the get-code button needs, while the register button still lacks a code and a
  // password.
  EXPECT_TRUE(screen.getAuthCodeBtn()->isEnabled());
  EXPECT_FALSE(screen.doneBtn()->isEnabled());

  ASSERT_TRUE(driver->type(*screen.authCode(), "12345"));
  EXPECT_EQ(screen.authCode()->text(), "1234");
  ASSERT_TRUE(driver->type(*screen.tuiJianNum(), "139001390009"));
  EXPECT_EQ(screen.tuiJianNum()->text(), "13900139000");
  EXPECT_FALSE(screen.doneBtn()->isEnabled());

  // The password is not cut while typing; the rule limits it at submission.
  ASSERT_TRUE(driver->type(*screen.pwd(), "abcdefgh12345678xyz"));
  EXPECT_EQ(screen.pwd()->text(), "abcdefgh12345678xyz");
  // These 19 characters would be refused on submission, yet the button is on, since phone, code
  // and password are all filled.
  EXPECT_TRUE(screen.doneBtn()->isEnabled());

  // The referrer is optional; emptying the code or the phone disables what needs it.
  ASSERT_TRUE(driver->deleteBackward(*screen.tuiJianNum(), 11));
  EXPECT_TRUE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->deleteBackward(*screen.authCode(), 4));
  EXPECT_FALSE(screen.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->deleteBackward(*screen.phoneNum(), 11));
  EXPECT_FALSE(screen.getAuthCodeBtn()->isEnabled());
}

TEST_F(RKRegisterViewControllerTest, EyeButtonShowsThenHidesThePassword) {
  auto& screen = showRegister();
  EXPECT_TRUE(screen.pwd()->isSecureTextEntry());
  ASSERT_TRUE(driver->tap(screen.eyeBtn()));
  EXPECT_FALSE(screen.pwd()->isSecureTextEntry());
  EXPECT_TRUE(screen.eyeBtn()->isSelected());
  ASSERT_TRUE(driver->tap(screen.eyeBtn()));
  EXPECT_TRUE(screen.pwd()->isSecureTextEntry());
  EXPECT_FALSE(screen.eyeBtn()->isSelected());
  // Kept in one local so that begin and end belong to the same container. Showing and hiding
  // record the same event, hence 2.
  auto events = sdks.analytics->events();
  EXPECT_EQ(std::count(events.begin(), events.end(), "register_password"), 2);
}

TEST_F(RKRegisterViewControllerTest, RegisteringSendsTheFieldsStoresTheLoginAndReachesTheTabBar) {
  struct Case {
    const char* referrer;
    const char* pwd;
  };
  // A fixed reply, so that the same number registers in both cases (the demo's own route, which
  // registers a number once, has tests of its own).
  service().route("POST", kRegisterPath,
                  Reply::envelope(Json{{"token", "demo-token-new"}, {"userNature", "0"},
                                       {"user", {{"id", "10002"}, {"mobileNo", ""}, {"income", 0}, {"userNature", "0"}}}}));
  // An empty referrer is sent as empty text; a comma passes the password rule as written.
  for (const Case& c : {Case{"", "abc123"}, Case{"13900139000", "a,b,c,1"}}) {
    SCOPED_TRACE(c.referrer);
    // Leaves just this pass's request in the log; without it the second pass would find two.
    service().clearLog();
    auto& screen = showRegister();
    fill(screen, "13800138000", "1234", c.pwd, c.referrer);
    ASSERT_TRUE(driver->tap(screen.doneBtn()));
    EXPECT_TRUE(screen.p_progressHUD()->isShowing());
    // The tab bar appears after the login has been stored, so the stored values can be read as
    // soon as this wait is over.
    ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();

    auto requests = service().requests("POST", kRegisterPath);
    ASSERT_EQ(requests.size(), 1u);
    const auto& r = requests[0];
    EXPECT_EQ(r.formValue("phoneNo"), "13800138000");
    EXPECT_EQ(r.formValue("recommendPhoneNo"), c.referrer);
    EXPECT_EQ(r.formValue("validcode"), "1234");
    EXPECT_EQ(r.formValue("password"), c.pwd);
    EXPECT_EQ(r.formValue("appCode"), "Orvalo_iOS");
    EXPECT_EQ(defaults().stringForKey(UJLoginStore::kTokenKey), "demo-token-new");
    // The reply's mobileNo is empty, so the stored phone has to be the one entered in the form.
    EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), "13800138000");
    EXPECT_EQ(defaults().objectForKey(UJLoginStore::kUserInfoKey)["user"]["id"], "10002");
  }
}

// Tab as a person uses it on the form: after a click beside it, it goes on from the field typed in last, in
// the order the fields are shown, and never stops at the countdown beside the code field. A
// referrer typed after Tab lands in the referrer field and the phone is sent as typed.
TEST_F(RKRegisterViewControllerTest, TabGoesOnFromTheFieldTypedInLastAndSkipsTheCountdown) {
  using Key = testsupport::ScreenDriver::Key;
  auto& screen = showRegister();
  driver->activate();
  ASSERT_TRUE(driver->clickAndRetype(screen.phoneNum(), "13900139001"));
  // The click takes the focus from the phone and starts the countdown, which puts a text field
  // beside the code field that Tab could stop at.
  ASSERT_TRUE(driver->click(screen.getAuthCodeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen.countdown()->isRunning(); })) << driver->describe();
  ASSERT_TRUE(counting(screen, "等待重试(90)"));

  // From the phone: the code, the password, the referrer, and round to the phone again; the
  // countdown is never a stop. Shift+Tab goes back.
  ASSERT_TRUE(driver->click(screen.phoneNum()));
  // Starts with the field after the phone and ends with the phone itself, so the fourth Tab checks
  // the way round. Shift+Tab then crosses that same edge backwards, to the referrer, and goes on
  // to the password.
  const std::vector<ui::TextField*> order = {screen.authCode().get(), screen.pwd().get(), screen.tuiJianNum().get(),
                                             screen.phoneNum().get()};
  for (ui::TextField* expected : order) {
    driver->pressKey(Key::Tab);
    EXPECT_TRUE(expected->isEditing()) << expected->placeholder();
    EXPECT_FALSE(screen.countdownText()->isEditing());
  }
  driver->pressKey(Key::ShiftTab);
  EXPECT_TRUE(screen.tuiJianNum()->isEditing());
  driver->pressKey(Key::ShiftTab);
  EXPECT_TRUE(screen.pwd()->isEditing());

  ASSERT_TRUE(driver->clickAndRetype(screen.authCode(), "1234"));
  driver->pressKey(Key::Tab);
  ASSERT_TRUE(screen.pwd()->isEditing());
  driver->pressKeys("abc123");
  ASSERT_TRUE(driver->clickAt({187, 600}));  // beside the form: the editing ends
  EXPECT_FALSE(screen.pwd()->isEditing());
  // No field is being edited now, so Tab has to remember the password. Starting over from the top
  // would put the digits typed next into the phone.
  driver->pressKey(Key::Tab);
  EXPECT_TRUE(screen.tuiJianNum()->isEditing());
  EXPECT_FALSE(screen.phoneNum()->isEditing());
  driver->pressKeys("13700137000");
  EXPECT_EQ(screen.tuiJianNum()->text(), "13700137000");
  EXPECT_EQ(screen.phoneNum()->text(), "13900139001");
  EXPECT_EQ(screen.pwd()->text(), "abc123");
  // The clock was never advanced, so the countdown still reads 90, and none of the typed keys has
  // ended up in it.
  EXPECT_EQ(screen.countdownText()->text(), "等待重试(90)");

  ASSERT_TRUE(driver->click(screen.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return !service().requests("POST", kRegisterPath).empty(); }));
  // A copy rather than a reference, so the request doesn't depend on how long the returned list
  // lives.
  const auto r = service().requests("POST", kRegisterPath).front();
  EXPECT_EQ(r.formValue("phoneNo"), "13900139001");
  EXPECT_EQ(r.formValue("recommendPhoneNo"), "13700137000");
  EXPECT_EQ(r.formValue("password"), "abc123");
}

// Each time 注册 opens, from the login entry's button, the phone field has the caret: a number
// typed at once is kept. Tab then goes phone, code, password, referrer, whatever was clicked on
// the way (the get-code button, the eye, the screen beside the fields).
TEST_F(RKRegisterViewControllerTest, EachOpeningPutsTheCaretInThePhoneAndTabFollowsTheForm) {
  using Key = testsupport::ScreenDriver::Key;
  window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
  driver->settle();
  driver->activate();
  // The second opening shows that the caret is placed each time and not just for the first screen
  // made.
  for (int opening = 1; opening <= 2; ++opening) {
    SCOPED_TRACE(opening);
    ASSERT_TRUE(driver->click(driver->button(RKLoginViewController::kRegisterTitle)));
    driver->settle();
    auto* screen = dynamic_cast<RKRegisterViewController*>(driver->topScreen());
    ASSERT_NE(screen, nullptr) << driver->topScreenName();
    EXPECT_TRUE(screen->phoneNum()->isEditing());
    // No click comes first: the digits reach the phone only if it has the caret already.
    driver->pressKeys("13900139001");
    EXPECT_EQ(screen->phoneNum()->text(), "13900139001");

    ASSERT_TRUE(driver->click(screen->getAuthCodeBtn()));
    ASSERT_TRUE(waitFor([&] { return screen->countdown()->isRunning(); })) << driver->describe();
    // The get-code button was the last thing clicked, yet Tab continues from the phone, the field
    // typed in last. The eye button and the background are tried the same way below.
    driver->pressKey(Key::Tab);
    EXPECT_TRUE(screen->authCode()->isEditing());
    driver->pressKeys("1234");
    ASSERT_TRUE(driver->click(screen->eyeBtn()));
    driver->pressKey(Key::Tab);
    EXPECT_TRUE(screen->pwd()->isEditing());
    driver->pressKeys("abc123");
    driver->tapBackground();
    driver->pressKey(Key::Tab);
    EXPECT_TRUE(screen->tuiJianNum()->isEditing());
    driver->pressKeys("13700137000");

    EXPECT_EQ(screen->phoneNum()->text(), "13900139001");
    EXPECT_EQ(screen->authCode()->text(), "1234");
    EXPECT_EQ(screen->pwd()->text(), "abc123");
    EXPECT_EQ(screen->tuiJianNum()->text(), "13700137000");
    // The next pass presses the button on the login screen, so it has to be on top again. A
    // failure here ends the test, since the second opening could not start.
    ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
    driver->settle();
    ASSERT_EQ(driver->topScreenName(), "RKLoginViewController");
  }
}

// Return in any field of the form presses 注册, as a click on it does: what was typed on the keys
// is sent and the new user reaches the tab bar. With a field still empty 注册 is off and Return
// presses nothing, the field still editing; a code the rule refuses gives the button's toast and
// sends nothing.
TEST_F(RKRegisterViewControllerTest, ReturnInAnyFieldPressesRegister) {
  using Key = testsupport::ScreenDriver::Key;
  using Field = std::shared_ptr<ui::TextField> (*)(RKRegisterViewController&);
  const Field phone = [](RKRegisterViewController& s) { return s.phoneNum(); };
  const Field code = [](RKRegisterViewController& s) { return s.authCode(); };
  const Field pwd = [](RKRegisterViewController& s) { return s.pwd(); };
  const Field referrer = [](RKRegisterViewController& s) { return s.tuiJianNum(); };
  // The phones differ from row to row. A number that registers in one row would not do so again on
  // the demo's route, and the last check tells a row's request from earlier ones by its phone.
  struct Case {
    const char* what;
    Field returnIn;
    const char* phone;
    const char* code;
    const char* toast;  // none: registered, "": nothing pressed
  } cases[] = {
      {"in the phone", phone, "13900139011", "1234", nullptr},
      {"in the code", code, "13900139012", "1234", nullptr},
      {"in the password", pwd, "13900139013", "1234", nullptr},
      {"in the referrer", referrer, "13900139014", "1234", nullptr},
      {"with the code empty, in the password", pwd, "13900139015", "", ""},
      {"with a short code, in the password", pwd, "13900139016", "12", RKAccountRules::kCodeMessage},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row looks for the press event, or for its absence, so the events of the row before must
    // be gone.
    sdks.analytics->clear();
    auto& screen = showRegister();
    driver->activate();
    ASSERT_TRUE(driver->clickAndRetype(screen.phoneNum(), c.phone));
    // An empty code leaves the field untouched, which is what keeps the register button off in
    // that row.
    if (*c.code) {
      ASSERT_TRUE(driver->clickAndRetype(screen.authCode(), c.code));
    }
    ASSERT_TRUE(driver->clickAndRetype(screen.pwd(), "abc123"));
    ASSERT_TRUE(driver->clickAndRetype(screen.tuiJianNum(), "13700137000"));
    // The referrer was filled last, so the caret is moved to the field under test before Return.
    ASSERT_TRUE(driver->click(c.returnIn(screen)));
    driver->pressKey(Key::Return);
    // True for the empty toast alone: a null one fails the first half, and a real message has a
    // first character. So the field goes on editing just when nothing was pressed.
    EXPECT_EQ(c.returnIn(screen)->isEditing(), c.toast && !*c.toast);
    if (!c.toast) {
      EXPECT_THAT(sdks.analytics->events(), Contains("register_save"));
      ASSERT_TRUE(waitFor([&] { return rootIsTabBar(); })) << driver->describe();
      const auto requests = service().requests("POST", kRegisterPath);
      ASSERT_FALSE(requests.empty());
      // The log grows from row to row, so the newest request is the one this row sent.
      EXPECT_EQ(requests.back().formValue("phoneNo"), c.phone);
      EXPECT_EQ(requests.back().formValue("validcode"), "1234");
      EXPECT_EQ(requests.back().formValue("password"), "abc123");
      EXPECT_EQ(requests.back().formValue("recommendPhoneNo"), "13700137000");
      EXPECT_EQ(defaults().stringForKey(UJLoginStore::kPhoneKey), c.phone);
      // The tab bar has replaced the form by now, and the checks below are about a form that
      // stayed.
      continue;
    }
    if (*c.toast) {
      EXPECT_EQ(driver->toast(), c.toast);
      EXPECT_THAT(sdks.analytics->events(), Contains("register_save"));
    } else {
      // Neither a toast nor the event: Return did not reach the button's action at all, whereas
      // the short code above gets its toast and records the press.
      EXPECT_FALSE(driver->toast().has_value());
      EXPECT_THAT(sdks.analytics->events(), ::testing::Not(Contains("register_save")));
    }
    EXPECT_EQ(driver->topScreen(), &screen);
    // Earlier rows have registered, so the log isn't empty; what must not be in it is this row's
    // phone.
    for (const auto& r : service().requests("POST", kRegisterPath)) EXPECT_NE(r.formValue("phoneNo"), c.phone);
  }
}

TEST_F(RKRegisterViewControllerTest, ARefusedRegistrationShowsTheMessageAndStays) {
  service().route("POST", kRegisterPath, Reply::envelope(nullptr, 0, "验证码错误或已过期"));
  auto& screen = showRegister();
  fill(screen, "13800138000", "1234", "abc123");
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); })) << driver->describe();
  EXPECT_EQ(driver->toast(), "验证码错误或已过期");
  EXPECT_FALSE(screen.p_progressHUD()->isShowing());
  EXPECT_EQ(driver->topScreen(), &screen);
  // A refusal must not leave a login behind, so not even the token's key exists.
  EXPECT_FALSE(defaults().hasKey(UJLoginStore::kTokenKey));

  // Another try shows the indicator again.
  clock().advance(RKBaseController::kToastSeconds + 1);
  ASSERT_TRUE(driver->tap(screen.doneBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  // Waiting for the toast as well as the request means the second answer has been handled before
  // the test ends.
  ASSERT_TRUE(waitFor([&] { return service().requests("POST", kRegisterPath).size() == 2 && driver->toast(); }));
}

TEST_F(RKRegisterViewControllerTest, TermsLinkOpensThePrivacyPageOfTheWebHost) {
  // A small page from the local service, so that the web screen has something to load.
  service().route("GET", "/html/static/user_privacy.html",
                  Reply::text("<html><body>条款</body></html>", "text/html; charset=utf-8"));
  auto& screen = showRegister();
  ASSERT_TRUE(driver->tap("使用条款和隐私政策"));
  driver->settle();
  auto* web = dynamic_cast<RKWebViewController*>(driver->topScreen());
  ASSERT_NE(web, nullptr) << driver->topScreenName();
  EXPECT_EQ(web->webTitle(), "使用条款和隐私政策");
  EXPECT_TRUE(driver->hasText("使用条款和隐私政策"));  // the bar title
  // The address is built from the web host and the same path the route above answers; the request
  // check that follows shows that the page is really fetched.
  EXPECT_EQ(web->webUrlStr(), url("/html/static/user_privacy.html"));
  EXPECT_TRUE(waitForRequests("GET", "/html/static/user_privacy.html"));

  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  // Compared by address: going back returns to the same form, not to a new one.
  EXPECT_EQ(driver->topScreen(), &screen);
}

// The countdown outlives the tap that started it, so it must not touch its screen once that is
// gone. The inner block ends the use of the screen reference before the root's replacement can
// make it stale.
TEST_F(RKRegisterViewControllerTest, AScreenGoneMidCountdownLeavesTheLoginScreenWorking) {
  {
    auto& screen = showRegister();
    driver->paste(*screen.phoneNum(), "13800138000");
    ASSERT_TRUE(driver->tap(screen.getAuthCodeBtn()));
    ASSERT_TRUE(waitFor([&] { return screen.countdown()->isRunning(); }));
    // The window's root is replaced while registration is on screen.
    window->setRootViewController(ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    driver->settle();
  }
  auto* login = dynamic_cast<RKLoginViewController*>(driver->topScreen());
  ASSERT_NE(login, nullptr);
  // Longer than the 90 seconds of the countdown, so any step still scheduled falls due while the
  // login screen is on top.
  clock().advance(100.0);
  // Twelve digits cut to eleven show that the login screen still handles its own typing.
  ASSERT_TRUE(driver->type(*login->phoneNum(), "138001380001"));
  EXPECT_EQ(login->phoneNum()->text(), "13800138000");
}

TEST_F(RKRegisterViewControllerTest, ScreenshotsEmptyAndCountingDown) {
  auto& screen = showRegister();
  EXPECT_TRUE(driver->hasText(RKRegisterViewController::kTitle));
  EXPECT_EQ(screen.phoneNum()->text(), "");
  ASSERT_FALSE(screenshot("register-empty").empty());

  fill(screen, "13800138000", "1234", "abc123", "13900139000");
  ASSERT_TRUE(driver->tap(screen.getAuthCodeBtn()));
  ASSERT_TRUE(waitFor([&] { return screen.countdown()->isRunning(); }));
  // Five seconds from 90 give the 85 looked for below, and the clock stands still afterwards, so
  // the picture comes out with the same number each time.
  clock().advance(5.0);
  EXPECT_TRUE(driver->hasText(RKAccountRules::countdownText(85))) << driver->describe();
  ASSERT_FALSE(screenshot("register-counting").empty());
}

}  // namespace
