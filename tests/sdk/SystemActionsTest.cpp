/*
 * Checks how requests to leave the app are filtered, confirmed and recorded: opening URLs,
 * dialling, opening settings and exiting. A tel URL or call() first puts an alert over the window,
 * and the number is recorded only after the user answers 呼叫. RecordingSystemActions keeps these
 * requests for the tests to read, and screens reach the installed object through
 * SystemActions::shared(). The desktop version ends the Qt event loop instead, so its test has to
 * run that loop. Tests that ask the user something need a visible window first.
 */
#include "platform/sdk/RecordingSystemActions.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/sdk/SdkTest.h"
#include "tests/support/ScreenDriver.h"

#include <QCoreApplication>
#include <QTimer>

namespace systemactionstest {

class SystemActionsTest : public sdktest::SdkTest {
 protected:
  void TearDown() override {
    sdk::Services::installDesktop();
    SdkTest::TearDown();
  }
};

TEST_F(SystemActionsTest, OnlyUrlsOfOpenableSchemesAreHandedOn) {
  sdk::RecordingSystemActions actions;
  // Schemes are compared without regard to case, so HTTPS passes. A text with no scheme is
  // refused, and so is 1http, since a scheme must begin with a letter.
  struct Case {
    const char* url;
    bool opens;
  } cases[] = {
      {"http://www.orvalo.com.cn/download", true},
      {"HTTPS://example.com", true},
      {"mailto:help@orvalo.com.cn", true},
      {"weixin://", false},
      {"alipay://platformapi", false},
      {"www.orvalo.com.cn", false},
      {"", false},
      {"1http://x", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(actions.canOpenURL(c.url), c.opens) << c.url;
    EXPECT_EQ(actions.openURL(c.url), c.opens) << c.url;
  }
  // Each URL went through both calls, yet the accepted ones appear once: canOpenURL only answers,
  // and openURL records the text as it was written.
  EXPECT_EQ(actions.openedURLs(), (std::vector<std::string>{"http://www.orvalo.com.cn/download",
                                                            "HTTPS://example.com", "mailto:help@orvalo.com.cn"}));

  // An app the test says is installed.
  actions.setOpenableSchemes({"weixin"});
  // The new list replaces the default schemes instead of adding to them, which is why http is
  // refused on the next line.
  EXPECT_TRUE(actions.openURL("weixin://"));
  EXPECT_FALSE(actions.canOpenURL("http://x"));
  EXPECT_TRUE(actions.dialledNumbers().empty());
}

TEST_F(SystemActionsTest, TelUrlsCallTheirNumberOnceTheUserConfirms) {
  sdk::RecordingSystemActions actions;
  ui::Window window;
  window.makeKeyAndVisible();
  testsupport::ScreenDriver driver(window);
  // True here means that the question was put to the user, not that the number was dialled. The
  // form with slashes and the one without, further down, are both read.
  EXPECT_TRUE(actions.openURL("tel://4008000000"));
  ASSERT_TRUE(driver.alert());
  // The alert shows the bare number, with the scheme and slashes taken off.
  EXPECT_EQ(driver.alert()->title(), "4008000000");
  EXPECT_TRUE(actions.dialledNumbers().empty());  // not before the user's word
  ASSERT_TRUE(driver.answerAlert("呼叫"));
  EXPECT_TRUE(actions.openURL("tel:13800000000"));
  ASSERT_TRUE(driver.answerAlert("呼叫"));
  // Neither an empty number nor a text that is no number is put to the user.
  EXPECT_FALSE(actions.openURL("tel://"));
  EXPECT_FALSE(actions.openURL("tel:javascript:alert(1)"));
  EXPECT_FALSE(driver.alert());
  EXPECT_EQ(actions.dialledNumbers(), (std::vector<std::string>{"4008000000", "13800000000"}));
  // Calls are kept in a list of their own, so a tel URL does not count as an opened one.
  EXPECT_TRUE(actions.openedURLs().empty());
}

TEST_F(SystemActionsTest, OnlyPhoneNumbersAreCalled) {
  // Digits may be mixed with a plus, spaces, brackets and hyphens, but at least one digit is
  // needed, so "--" fails. Letters, semicolons, stars and hashes are refused, and so are
  // full-width digits, which are not ASCII.
  struct Case {
    const char* text;
    bool number;
  } cases[] = {{"021-12345678", true}, {"+86 (21) 1234 5678", true}, {"400", true}, {"", false},
               {"--", false},          {"021;rm", false},            {"*#06#", false}, {"１２３", false}};
  for (const Case& c : cases) EXPECT_EQ(sdk::SystemActions::isPhoneNumber(c.text), c.number) << c.text;
  // Without a window there is nobody to ask: nothing is dialled.
  sdk::RecordingSystemActions actions;
  EXPECT_FALSE(actions.call("021-12345678"));
  EXPECT_TRUE(actions.dialledNumbers().empty());
}

// A screen that dials its service line after the user confirms, and leaves the app from a button.
class ServiceLineScreen : public ui::ViewController {
 public:
  void viewDidLoad() override {
    auto call = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{20, 100, 200, 40});
    call->setTitle("客服电话");
    // shared() is looked up when the button is tapped, not when it is built, so the tap reaches
    // whichever actions are installed at that moment.
    call->addAction(ui::ControlEvent::TouchUpInside, [] { sdk::SystemActions::shared().call("4008000000"); });
    view()->addSubview(call);
    auto settings = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{20, 160, 200, 40});
    settings->setTitle("去设置");
    settings->addAction(ui::ControlEvent::TouchUpInside, [] { sdk::SystemActions::shared().openSettings(); });
    view()->addSubview(settings);
    auto leave = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{20, 220, 200, 40});
    leave->setTitle("退出");
    leave->addAction(ui::ControlEvent::TouchUpInside, [] { sdk::SystemActions::shared().exit(0); });
    view()->addSubview(leave);
  }
};

TEST_F(SystemActionsTest, ScreensReachTheInstalledActions) {
  auto services = sdk::Services::installScripted();
  EXPECT_EQ(&sdk::SystemActions::shared(), services.systemActions.get());
  ui::Window window;
  window.setRootViewController(std::make_shared<ServiceLineScreen>());
  window.makeKeyAndVisible();
  testsupport::ScreenDriver driver(window);

  // Declining the confirmation dials nothing.
  ASSERT_TRUE(driver.tap("客服电话"));
  // The same alert is answered both ways: 取消 has to leave the list empty, so that the single
  // number found later can only come from the second tap.
  ASSERT_TRUE(driver.answerAlert("取消"));
  EXPECT_TRUE(services.systemActions->dialledNumbers().empty());
  ASSERT_TRUE(driver.tap("客服电话"));
  ASSERT_TRUE(driver.answerAlert("呼叫"));
  EXPECT_EQ(driver.dialledNumbers(), std::vector<std::string>{"4008000000"});

  ASSERT_TRUE(driver.tap("去设置"));
  EXPECT_EQ(services.systemActions->settingsOpened(), 1);

  // The status is optional: before the exit it is empty, which differs from the 0 that the button
  // passes.
  EXPECT_FALSE(services.systemActions->exitStatus());
  ASSERT_TRUE(driver.tap("退出"));
  EXPECT_EQ(services.systemActions->exitStatus(), 0);
  // The app goes once: a second request keeps the first status.
  sdk::SystemActions::shared().exit(3);
  EXPECT_EQ(services.systemActions->exitStatus(), 0);
}

TEST_F(SystemActionsTest, LeavingOnTheDesktopEndsTheEventLoopWithTheStatus) {
  sdk::Services::installDesktop();
  // The timer fires only once the loop is running. Calling exit() before exec() would have no
  // effect on the loop, and exec() would then not return.
  QTimer::singleShot(0, [] { sdk::SystemActions::shared().exit(7); });
  // Blocks until the timer's callback runs, then returns the status given to exit().
  EXPECT_EQ(QCoreApplication::exec(), 7);
  EXPECT_EQ(sdk::SystemActions::shared().exitStatus(), 7);
}

}  // namespace systemactionstest
