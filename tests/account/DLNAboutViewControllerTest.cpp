// About, feedback, notice settings and account protection through the screen driver.
#include "account/DLNAboutViewController.h"
#include "account/DLNEditNotifViewController.h"
#include "account/DLNFeedbackViewController.h"
#include "account/DLNNotifDetailsViewController.h"
#include "account/DLNProtectAccountViewController.h"
#include "account/RKAccountRules.h"
#include "account/RKMineSettingsViewController.h"
#include "account/RKMineStoryboard.h"
#include "platform/foundation/Bundle.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKWebViewController.h"
#include "shell/UJGuideViewController.h"
#include "tests/account/MineScreenTest.h"

#include <gmock/gmock.h>

namespace mine_about_test {

using ::testing::Contains;
using minetest::MineScreenTest;

// Walks the settings branch of the "mine" tab: the about page with its web pages and guide,
// feedback, the notice switch and account protection, and pushes a notice detail directly. The
// helpers build on one another: openFromSettings() taps its way to a settings row, showAbout()
// uses it, and showFeedback() starts from showAbout(). Tests then act through the shared driver
// and judge the result by the top screen, the service's request log and the recorded analytics. A
// replaced service route has to be in place before the step that sends its request. The trimming
// rule is tested on its own, without a screen.
class MineAboutTest : public MineScreenTest {
 protected:
  // Settings, then the row at (section, row).
  void openFromSettings(int section, int row) {
    showMine();
    // A failed ASSERT_ returns from this helper and not from the test, so callers check the type
    // of the top screen again. The macro also needs the helper to return void.
    ASSERT_TRUE(driver->tap("设置"));
    driver->settle();
    // The cast doubles as the check that the settings screen is on top, since it gives null for
    // another type.
    auto* settings = dynamic_cast<RKMineSettingsViewController*>(driver->topScreen());
    ASSERT_NE(settings, nullptr);
    tapRow(*settings->tableView(), section, row);
  }

  // Account protection: no row of the app leads there; the screen is built from the storyboard
  // and pushed on the tab's stack.
  DLNProtectAccountViewController* openProtection() {
    auto protect = ui::ScreenFactory::instantiate(RKMineStoryboard::kStoryboard, "DLNProtectAccountViewController");
    // ASSERT_ cannot be used in a function that returns a value, hence the EXPECT_ with an
    // explicit return of null.
    EXPECT_NE(protect, nullptr);
    if (!protect) return nullptr;
    // The push goes to the stack of whatever screen is on top, so the caller must have shown the
    // tab first.
    driver->topScreen()->navigationController()->pushViewController(protect, false);
    driver->settle();
    // Read back from the top screen instead of returning `protect`, so a push that did not bring
    // the screen up gives null.
    return dynamic_cast<DLNProtectAccountViewController*>(driver->topScreen());
  }

  DLNAboutViewController& showAbout() {
    openFromSettings(2, 0);
    auto* about = dynamic_cast<DLNAboutViewController*>(driver->topScreen());
    EXPECT_NE(about, nullptr) << driver->topScreenName();
    return *about;
  }

  DLNFeedbackViewController& showFeedback() {
    auto& about = showAbout();
    // Rows of the about list by index: 0 and 2 open web pages, 1 the guide and 3 feedback. A new
    // row in between shifts the numbers used throughout these tests.
    tapRow(*about.aboutTableView(), 0, 3);
    auto* feedback = dynamic_cast<DLNFeedbackViewController*>(driver->topScreen());
    EXPECT_NE(feedback, nullptr) << driver->topScreenName();
    return *feedback;
  }
};

TEST_F(MineAboutTest, AboutShowsTheVersionAndOpensItsPages) {
  auto& about = showAbout();
  EXPECT_EQ(about.title(), "关于");
  // The version is read from the bundle, so raising it does not break the test.
  EXPECT_EQ(about.versionLabel()->text(), "Orvalo " + foundation::Bundle::shortVersion());
  EXPECT_TRUE(driver->hasText("意见反馈"));
  // The footer fills what the rows leave of a tall screen.
  EXPECT_EQ(about.bottomView()->frame().height(), std::max(DLNAboutViewController::kFooterHeight,
                                                          about.view()->bounds().height() - 451));
  screenshot("mine-about");
  // Row 1 is left out because it opens the guide, which is no web screen and has its own test.
  struct Page {
    int row;
    const char* title;
    const char* path;
  } pages[] = {{0, "关于我们", "/html/static/guanyu.html"}, {2, "功能介绍", "/html/static/gongnengjieshao.html"}};
  for (const auto& p : pages) {
    SCOPED_TRACE(p.title);
    tapRow(*about.aboutTableView(), 0, p.row);
    auto* web = dynamic_cast<RKWebViewController*>(driver->topScreen());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->webTitle(), p.title);
    EXPECT_EQ(web->webUrlStr(), baseURL() + p.path);
    // The next round taps the about list again, so the web screen has to go first.
    back();
  }
  // This link is tapped by its text, as it is not reached through a row of the list, but it opens
  // the same kind of web screen.
  ASSERT_TRUE(driver->tap("使用条款和隐私政策"));
  driver->settle();
  auto* terms = dynamic_cast<RKWebViewController*>(driver->topScreen());
  ASSERT_NE(terms, nullptr);
  EXPECT_EQ(terms->webUrlStr(), baseURL() + "/html/static/user_privacy.html");
}

TEST_F(MineAboutTest, TheGuideReturnsToAboutWithItsBar) {
  auto& about = showAbout();
  tapRow(*about.aboutTableView(), 0, 1);
  auto* guide = dynamic_cast<UJGuideViewController*>(driver->topScreen());
  ASSERT_NE(guide, nullptr) << driver->topScreenName();
  // The guide and the about page share one navigation controller, so the hidden bar can be asked
  // for through `about`. It has to come back when the guide goes, or the about page would be left
  // without a bar.
  EXPECT_TRUE(about.navigationController()->isNavigationBarHidden());
  guide->clickEnterButton();
  driver->settle();
  // Comparing addresses shows that the same about screen is back, not a second one pushed above
  // the guide.
  EXPECT_EQ(driver->topScreen(), &about);
  EXPECT_FALSE(about.navigationController()->isNavigationBarHidden());
}

// Escape leaves no screen, and Alt+Left none without a back arrow: the guide pages show none
// (their one control enters) and stay, for the edge swipe to leave. Escape answers an alert of one
// button by that button, as Return does: the feedback screen stays with what was typed.
TEST_F(MineAboutTest, EscapeAndAltLeftKeepTheGuideAndEscapeAnswersAOneButtonAlert) {
  using Key = testsupport::ScreenDriver::Key;
  auto& about = showAbout();
  tapRow(*about.aboutTableView(), 0, 1);
  auto* guide = dynamic_cast<UJGuideViewController*>(driver->topScreen());
  ASSERT_NE(guide, nullptr) << driver->topScreenName();
  for (Key key : {Key::Escape, Key::AltLeft}) {
    driver->pressKey(key);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), guide);
  }
  // The drag starts at x 4, next to the left edge, and runs 200 points to the right, which makes
  // it an edge swipe.
  ASSERT_TRUE(driver->mouseDrag(guide->view(), {200, 0}, ui::Point{4, 300}));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &about);

  tapRow(*about.aboutTableView(), 0, 3);
  auto* feedback = dynamic_cast<DLNFeedbackViewController*>(driver->topScreen());
  ASSERT_NE(feedback, nullptr) << driver->topScreenName();
  // One space is enough to enable the button, yet counts as blank when submitted, so the tap
  // brings up the alert.
  ASSERT_TRUE(driver->type(*feedback->textView(), " "));
  ASSERT_TRUE(driver->tap(feedback->submitButton()));
  // Both rounds need an alert to be up at their start: the tap above supplies the first, and the
  // tap at the end of the Escape round the second.
  for (Key key : {Key::Escape, Key::Return}) {
    ASSERT_NE(driver->alert(), nullptr);
    EXPECT_EQ(driver->alert()->title(), "请输入反馈内容");
    EXPECT_EQ(driver->alert()->buttonTitleAtIndex(0), "好的");
    driver->pressKey(key);
    EXPECT_EQ(driver->alert(), nullptr);
    driver->settle();
    EXPECT_EQ(driver->topScreen(), feedback);
    EXPECT_EQ(feedback->textView()->text(), " ");
    // Return is the last key, so no further alert is raised after it.
    if (key == Key::Escape) ASSERT_TRUE(driver->tap(feedback->submitButton()));
  }
}

// 意见反馈 keeps the swipe back from going, but its back arrow goes back, and so does Alt+Left,
// through the arrow's own handler: what was being typed stops being edited and 关于 shows. On
// 关于's own first screen of the tab there is no arrow, and Alt+Left does nothing.
TEST_F(MineAboutTest, AltLeftLeavesTheFeedbackAsItsBackArrowDoes) {
  using Key = testsupport::ScreenDriver::Key;
  auto& feedback = showFeedback();
  // The second element from the end is the screen below the top one: with about and feedback last
  // on the stack, end()[-2] is about. It stays on the stack, so the raw pointer remains good after
  // feedback is left.
  auto* about = feedback.navigationController()->viewControllers().end()[-2].get();
  // The screen goes once it is left: its text view is held here to be asked after.
  const auto text = feedback.textView();
  driver->activate();
  ASSERT_TRUE(driver->click(text));
  driver->pressKeys("ok");
  // Checked before leaving, since the later check that editing has stopped would mean nothing if
  // it had not begun.
  ASSERT_TRUE(text->isEditing());
  EXPECT_FALSE(driver->swipeBack());
  driver->settle();
  ASSERT_EQ(driver->topScreen(), &feedback);
  driver->pressKey(Key::AltLeft);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), about);
  EXPECT_FALSE(text->isEditing());

  // Down to the tab's first screen, which shows no arrow: Alt+Left stays there.
  while (driver->navigationStack().size() > 1) {
    // Leaving feedback puts about on top, with settings and the tab's first screen below. A round
    // takes one screen off, so the loop ends after two clicks.
    ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
    driver->settle();
  }
  auto* root = driver->topScreen();
  driver->pressKey(Key::AltLeft);
  driver->settle();
  EXPECT_EQ(driver->topScreen(), root);
}

// A click on a row of 关于's list whose hand jitters by a few points while the button is down
// still opens the row; a press moved further is a drag of the list and opens nothing.
TEST_F(MineAboutTest, AClickThatJittersAFewPointsStillOpensTheRow) {
  // The longest accepted jitter is {4, -4}, about 5.7 points in a straight line, and the refused
  // one is 30, so the limit between click and drag must lie between them.
  struct Case {
    ui::Point jitter;
    bool opens;
  } cases[] = {{{3, 0}, true}, {{0, -3}, true}, {{-2, 2}, true}, {{4, -4}, true}, {{0, -30}, false}};
  auto& about = showAbout();
  driver->activate();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "moved " << c.jitter.x << "," << c.jitter.y);
    // The cell is fetched anew in each round, because the list has been left and shown again since
    // the last one.
    auto row = about.aboutTableView()->cellForRow({0, 3});
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(driver->pressPointer(row));
    ASSERT_TRUE(driver->movePointerBy(c.jitter));
    ASSERT_TRUE(driver->releasePointer());
    driver->settle();
    // Compares two booleans, so a drag that opens the row fails just as a click that does not.
    EXPECT_EQ(dynamic_cast<DLNFeedbackViewController*>(driver->topScreen()) != nullptr, c.opens) << driver->topScreenName();
    if (driver->topScreen() != &about) {
      // The back arrow is used because the feedback screen refuses the swipe back.
      ASSERT_TRUE(driver->click(driver->findByTag(RKBaseController::kBackButtonTag)));
      driver->settle();
    }
    // A drag may have scrolled the list; back at the top, row 3 is where a following case expects
    // it.
    about.aboutTableView()->setContentOffset({0, 0});
    ASSERT_EQ(driver->topScreen(), &about);
  }
}

TEST(AccountTrimTest, UnicodeBlanksGoFromBothEndsOnly) {
  struct Case {
    const char* text;
    const char* trimmed;
  } cases[] = {{"\u3000 好用\u3000", "好用"},       {"\u00a0a b\u2029", "a b"},   {"\t\r\n", ""},
               {"\u3000\u3000", ""},               {"中\u3000文", "中\u3000文"}, {"\xff \xe3\x80", "\xff \xe3\x80"},
               {"\u200b", "\u200b"}};  // a zero-width space is no white space
  for (const Case& c : cases) EXPECT_EQ(RKAccountRules::trimmed(c.text), c.trimmed) << c.text;
}

TEST_F(MineAboutTest, FeedbackIsRefusedWhenBlankAndSentAsTyped) {
  auto& feedback = showFeedback();
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome_settings_feedback"));
  // With no text the button does not react, so an entirely empty feedback cannot be submitted.
  EXPECT_FALSE(feedback.submitButton()->isUserInteractionEnabled());
  EXPECT_TRUE(feedback.textView()->isFirstResponder());
  EXPECT_TRUE(feedback.tipLabel()->isHidden());

  // Every kind of blank is blank: ASCII spaces and line breaks, full-width spaces, no-break and
  // em spaces, the line separator.
  for (const char* blank : {"  \n ", "\u3000\u3000", "\u00a0\t\u2003", "\u2028\u3000 "}) {
    SCOPED_TRACE(blank);
    // The text is emptied directly but entered through the driver, so the button is enabled by
    // typing as a user would do it.
    feedback.textView()->setText("");
    ASSERT_TRUE(driver->type(*feedback.textView(), blank));
    // Enabling looks at whether there is text, not at whether it is blank. The blank check comes
    // with the tap.
    EXPECT_TRUE(feedback.submitButton()->isUserInteractionEnabled());
    ASSERT_TRUE(driver->tap(feedback.submitButton()));
    ASSERT_NE(driver->alert(), nullptr);
    EXPECT_EQ(driver->alert()->title(), "请输入反馈内容");
    ASSERT_TRUE(driver->answerAlert("好的"));
    // Gives a request sent by mistake the time to show up in the log before the log is found
    // empty.
    ASSERT_TRUE(waitForAnswers());
    EXPECT_TRUE(service().requests("POST", "/api/advice/").empty());
  }

  feedback.textView()->setText("");
  ASSERT_TRUE(driver->type(*feedback.textView(), "\u3000 希望多些店铺"));
  screenshot("mine-feedback");
  ASSERT_TRUE(driver->tap(feedback.submitButton()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "已收到您的建议,感谢您的支持");
  auto sent = service().requests("POST", "/api/advice/");
  // Exactly one request also shows that the four blank attempts before it sent nothing.
  ASSERT_EQ(sent.size(), 1u);
  // Trimming serves the blank check alone: the leading full-width space and the ASCII space after
  // it reach the service.
  EXPECT_EQ(sent[0].formValue("advice"), "\u3000 希望多些店铺");
  // Confirming the thanks leaves the feedback screen, so `feedback` must not be used from here on.
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "DLNAboutViewController");
}

TEST_F(MineAboutTest, ARefusedFeedbackKeepsTheText) {
  // An envelope without data, with 0 and a message, is how the service refuses. The message is
  // what the toast has to show.
  service().route("POST", "/api/advice/", devservice::Reply::envelope(nullptr, 0, "提交太频繁"));
  auto& feedback = showFeedback();
  ASSERT_TRUE(driver->type(*feedback.textView(), "好用"));
  ASSERT_TRUE(driver->tap(feedback.submitButton()));
  // A refusal is told by a toast, while success brings an alert, so this waits for the toast.
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "提交太频繁");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_EQ(feedback.textView()->text(), "好用");
  EXPECT_EQ(driver->topScreen(), &feedback);
  // The swipe back is refused here; the back button works.
  EXPECT_FALSE(driver->swipeBack());
}

TEST_F(MineAboutTest, TheNoticeSwitchChangesNothingOutside) {
  openFromSettings(0, 0);
  auto* screen = dynamic_cast<DLNEditNotifViewController*>(driver->topScreen());
  ASSERT_NE(screen, nullptr);
  EXPECT_THAT(sdks.analytics->events(), Contains("myhome_messet"));
  EXPECT_TRUE(driver->hasText("关闭后，提现处理信息将无法及时接收。"));
  auto cell = std::dynamic_pointer_cast<DLNEditNotifCell>(
      screen->editNotifTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->notifSwitch()->isOn());
  screenshot("mine-notice-settings");
  // Taken after the screen has opened, so requests made on the way here do not count against the
  // switch.
  const auto before = service().requests().size();
  ASSERT_TRUE(driver->tap(cell->notifSwitch()));
  EXPECT_FALSE(cell->notifSwitch()->isOn());
  ASSERT_TRUE(driver->tap(cell->notifSwitch()));
  // Lets a request caused by the switch arrive before the two counts are compared.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requests().size(), before);
  EXPECT_TRUE(driver->swipeBack());
  driver->settle();
  // Opened again: the switch starts on.
  auto* settings = dynamic_cast<RKMineSettingsViewController*>(driver->topScreen());
  ASSERT_NE(settings, nullptr);
  tapRow(*settings->tableView(), 0, 0);
  auto* again = dynamic_cast<DLNEditNotifViewController*>(driver->topScreen());
  ASSERT_NE(again, nullptr);
  auto cell2 = std::dynamic_pointer_cast<DLNEditNotifCell>(
      again->editNotifTableView()->cellForRow(ui::IndexPath::forRow(0, 0)));
  EXPECT_TRUE(cell2->notifSwitch()->isOn());
}

TEST_F(MineAboutTest, ANoticeDetailShowsItsThreeTexts) {
  // The screen takes its texts as title, content and time. With two instead of three, even the
  // given title is not used and the placeholder stands in its place.
  struct Case {
    std::vector<std::string> texts;
    const char* title;
  } cases[] = {{{"提现到账", "您的提现已到账", "2016-03-03 10:00"}, "提现到账"},
               {{"只有两项", "内容"}, DLNNotifDetailsViewController::kTitlePlaceholder}};
  for (const auto& c : cases) {
    auto screen = ui::ScreenFactory::instantiate("RKAccount", "DLNNotifDetailsViewController", Json{{"dataAry", c.texts}});
    ASSERT_NE(screen, nullptr);
    // The screen is pushed on the stack of the selected tab, whichever that is, as no row is
    // tapped to reach it.
    auto* nav = dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
    ASSERT_NE(nav, nullptr);
    nav->pushViewController(screen, false);
    driver->settle();
    EXPECT_TRUE(driver->hasText(c.title));
    if (c.texts.size() == 3) {
      EXPECT_TRUE(driver->hasText("您的提现已到账"));
      EXPECT_TRUE(driver->hasText("2016-03-03 10:00"));
      screenshot("mine-notice-detail");
    }
    // Taken off again so that the second case starts from the same stack and cannot find texts of
    // the first.
    nav->popViewController(false);
    driver->settle();
  }
}

TEST_F(MineAboutTest, AccountProtectionListsTheCommonDevices) {
  showMine();
  auto* screen = openProtection();
  ASSERT_NE(screen, nullptr);
  // The devices come with a reply, so the array is awaited first; settling then lets the table
  // show them.
  ASSERT_TRUE(waitFor([&] { return screen->phoneArr().size() == 2; }));
  driver->settle();
  EXPECT_EQ(screen->title(), "帐号保护");
  EXPECT_TRUE(driver->hasText("常用设备"));
  EXPECT_TRUE(driver->hasText("王小明的 iPhone"));
  EXPECT_TRUE(driver->hasText("ios 9.3"));
  EXPECT_TRUE(driver->hasText(DLNProtectAccountViewController::kFooter));
  screenshot("mine-protect-account");
}

TEST_F(MineAboutTest, AnAccountWithoutDevicesShowsOnlyTheHeader) {
  // Replaced before the screen opens, because opening it sends the request. The device has a model
  // and no system version, which must give an empty detail text.
  service().route("GET", "/api/user/phone",
                  devservice::Reply::envelope(Json{{"phones", Json::array({Json{{"phoneModel", "旧手机"}}})}}));
  showMine();
  auto* screen = openProtection();
  ASSERT_NE(screen, nullptr);
  ASSERT_TRUE(waitFor([&] { return screen->phoneArr().size() == 1; }));
  driver->settle();
  // Devices are the rows of section 1; forRow() takes the row first and the section second.
  auto cell = screen->protectTableView()->cellForRow(ui::IndexPath::forRow(0, 1));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->textLabel()->text(), "旧手机");
  EXPECT_EQ(cell->detailTextLabel()->text(), "");

  service().route("GET", "/api/user/phone", devservice::Reply::envelope(Json{{"phones", Json::array()}}));
  back();
  auto* empty = openProtection();
  ASSERT_NE(empty, nullptr);
  // The first opening already made one request, so the second has to be awaited by a count of 2.
  // The device array cannot be awaited, since an empty reply leaves nothing to see in it.
  ASSERT_TRUE(waitForRequests("GET", "/api/user/phone", 2));
  driver->settle();
  EXPECT_TRUE(driver->hasText("常用设备"));
  EXPECT_EQ(empty->protectTableView()->numberOfRows(1), 0);
}

}  // namespace mine_about_test
