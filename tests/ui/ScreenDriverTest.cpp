// The sample screens worked through the screen driver: typing, tapping, toasts, alerts, the
// navigation stack, the window root and screenshots.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/SampleScreens.h"

#include <QImage>

#include <gmock/gmock.h>

namespace {

// Starts each test at the login screen inside a navigation stack, in a window of its own, with a
// driver that acts on that window.
class ScreenDriverTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    sample::registerScreens();
    window = std::make_unique<ui::Window>();
    window->setRootViewController(ui::ScreenFactory::instantiate("SampleLogin", "SampleLogin"));
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    login = dynamic_cast<sample::LoginScreen*>(driver->topScreen());
    ASSERT_NE(login, nullptr);
  }
  void TearDown() override {
    // The driver was built on *window, so it goes before the window does.
    driver.reset();
    window.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  // Not owned: the window's root keeps the screen alive. After a successful login the root is
  // replaced and this pointer no longer leads to a live screen.
  sample::LoginScreen* login = nullptr;
};

TEST_F(ScreenDriverTest, TypingGoesThroughTheChangeNotification) {
  auto phone = driver->textField("请输入手机号");
  auto password = driver->textField("请输入密码");
  ASSERT_TRUE(phone && password);
  EXPECT_FALSE(driver->button("登录")->isEnabled());
  ASSERT_TRUE(driver->type(*phone, "138001380001"));
  // The screen cuts the twelfth digit when the change notification comes.
  EXPECT_EQ(phone->text(), "13800138000");
  EXPECT_FALSE(driver->button("登录")->isEnabled());
  ASSERT_TRUE(driver->type(*password, "secret"));
  EXPECT_TRUE(driver->button("登录")->isEnabled());
  EXPECT_TRUE(password->isFirstResponder());
  driver->tapBackground();  // the screen ends editing
  EXPECT_FALSE(password->isFirstResponder());
  // The password typed above has six characters, so six deletions empty the field and the button
  // goes back to disabled.
  EXPECT_TRUE(driver->deleteBackward(*password, 6));
  EXPECT_FALSE(driver->button("登录")->isEnabled());
  EXPECT_FALSE(driver->tap("登录"));  // disabled
}

TEST_F(ScreenDriverTest, ShouldChangeAndShouldBeginHooksCanRefuse) {
  struct Digits : ui::TextFieldDelegate {
    bool allowBegin = true;
    std::vector<std::pair<ui::TextRange, std::string>> asked;
    bool textFieldShouldBeginEditing(ui::TextField&) override { return allowBegin; }
    bool shouldChangeCharactersInRange(ui::TextField& f, ui::TextRange r, const std::string& s) override {
      // Recorded before the answer is given, so refused edits are in the list too.
      asked.emplace_back(r, s);
      return s.find_first_not_of("0123456789") == std::string::npos;
    }
  };
  auto hooks = std::make_shared<Digits>();
  auto phone = driver->textField("请输入手机号");
  phone->setDelegate(hooks);
  int changes = 0;
  // Registered under the test's own address, so the login screen's observer for the same
  // notification stays in place.
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextField::TextDidChangeNotification, [&](const foundation::Notification& n) {
        if (n.object == phone.get()) ++changes;
      });
  ASSERT_TRUE(driver->type(*phone, "1a2"));  // the number pad has no "a": the hook never sees it
  EXPECT_EQ(phone->text(), "12");
  EXPECT_EQ(changes, 2);
  ASSERT_EQ(hooks->asked.size(), 2u);
  // The 2 goes in after the 1: position 1, with no characters replaced.
  EXPECT_EQ(hooks->asked[1].first, (ui::TextRange{1, 0}));
  EXPECT_FALSE(driver->paste(*phone, "9a"));  // a paste is no typing: the hook refuses it
  EXPECT_EQ(phone->text(), "12");
  EXPECT_TRUE(driver->paste(*phone, "99"));
  // This paste replaces the whole text 12, so the range starts at 0 and covers two characters.
  EXPECT_EQ(hooks->asked.back().first, (ui::TextRange{0, 2}));
  EXPECT_EQ(phone->text(), "99");
  // Giving up focus makes the next typing begin a new edit, which is what allowBegin decides.
  phone->resignFirstResponder();
  hooks->allowBegin = false;
  EXPECT_FALSE(driver->type(*phone, "1"));
  EXPECT_EQ(phone->text(), "99");
  // The observer's lambda refers to locals of this test and must be gone before they are.
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(ScreenDriverTest, ToastShowsForTwoSecondsThenGoes) {
  driver->type(*driver->textField("请输入手机号"), "123");
  // One character is enough to enable the button; 123 then fails the phone check.
  driver->type(*driver->textField("请输入密码"), "x");
  ASSERT_TRUE(driver->tap("登录"));
  EXPECT_EQ(driver->toast(), "手机号码错误");
  clock().advance(1.9);
  EXPECT_EQ(driver->toast(), "手机号码错误");
  clock().advance(0.1);
  EXPECT_EQ(driver->toast(), std::nullopt);
  // The text is already gone at 2.0 seconds; the extra time lets the hidden toast leave the view
  // as well.
  clock().advance(0.3);
  // Removed from the view when hidden; the screen's own indicator went with the first toast.
  EXPECT_TRUE(ui::ProgressHUD::HUDsForView(*login->view()).empty());
}

TEST_F(ScreenDriverTest, ASecondToastReplacesTheFirstAtOnce) {
  login->showAlertMessage("第一条");
  clock().advance(1.5);
  login->showAlertMessage("第二条");
  EXPECT_EQ(driver->toast(), "第二条");
  EXPECT_EQ(ui::ProgressHUD::HUDsForView(*login->view()).size(), 1u);
  // The first toast's hide was due at 2.0 seconds, and this moves the clock to 3.4. The second
  // toast, shown at 1.5, runs to 3.5, so an old hide that touched it would be caught here.
  clock().advance(1.9);
  EXPECT_EQ(driver->toast(), "第二条");
  login->showAlertMessage("");
  EXPECT_EQ(driver->toast(), std::nullopt);
  EXPECT_TRUE(ui::ProgressHUD::HUDsForView(*login->view()).empty());
}

TEST_F(ScreenDriverTest, AToastOnAScreenThatIsGoneIsHarmless) {
  ASSERT_TRUE(driver->tap("注册"));
  driver->settle();
  auto* registerScreen = dynamic_cast<sample::BaseScreen*>(driver->topScreen());
  ASSERT_NE(registerScreen, nullptr);
  // Weak, so the test itself doesn't keep the screen alive. It must have expired after the pop,
  // which shows that neither the back button's callback nor the pending hide holds it.
  std::weak_ptr<ui::ViewController> weak = registerScreen->shared_from_this();
  registerScreen->showAlertMessage("马上离开");
  ASSERT_TRUE(driver->tapTag(100));
  driver->settle();
  EXPECT_TRUE(weak.expired());
  clock().advance(3);  // the pending hide finds nothing
  EXPECT_EQ(driver->topScreenName(), "sample::LoginScreen");
}

TEST_F(ScreenDriverTest, BarButtonPushesAndTheStackIsReported) {
  EXPECT_EQ(driver->navigationStack(), std::vector<std::string>{"sample::LoginScreen"});
  ASSERT_TRUE(driver->tap("注册")) << driver->describe();
  driver->settle();
  EXPECT_THAT(driver->navigationStack(), ::testing::ElementsAre("sample::LoginScreen", "sample::RegisterScreen"));
  EXPECT_EQ(driver->topScreenName(), "sample::RegisterScreen");
  EXPECT_FALSE(driver->swipeBack());  // the registration screen refuses the swipe
  EXPECT_TRUE(driver->hasText("注册"));
}

TEST_F(ScreenDriverTest, LoginReplacesTheRootWithTheTabs) {
  // A weak pointer can be asked after the swap whether the old stack was freed.
  std::weak_ptr<ui::ViewController> oldRoot = window->rootViewController();
  driver->type(*driver->textField("请输入手机号"), "13800138000");
  driver->type(*driver->textField("请输入密码"), "secret");
  ASSERT_TRUE(driver->tap("登录"));
  EXPECT_TRUE(oldRoot.expired());
  ASSERT_NE(dynamic_cast<ui::TabBarController*>(driver->root()), nullptr);
  // The name comes from the list inside the first tab's navigation controller, not from the tab
  // controller that is now the root.
  EXPECT_EQ(driver->topScreenName(), "sample::ListScreen");
  EXPECT_TRUE(driver->hasText("我的Orvalo"));
  EXPECT_TRUE(driver->hasText("一维Orvalo友"));
}

TEST_F(ScreenDriverTest, AlertAnswersByIndex) {
  struct Case {
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    std::string answer;
    int index;
  } cases[] = {
      {"否", {"是"}, "否", 0},
      {"否", {"是"}, "是", 1},
      {std::nullopt, {"确定"}, "确定", 0},
      {"取消", {"拍照", "从相册选择"}, "从相册选择", 2},
  };
  // A cancel button takes index 0 and the others follow, so 从相册选择 is 2, after 取消 and 拍照. Without a
  // cancel button the others start at 0, as 确定 shows.
  for (const auto& c : cases) {
    // Reset for each case, so an answer left from the previous one can't pass.
    int answered = -1;
    auto alert = std::make_shared<ui::AlertView>("发现新版本,是否更新？", "", c.cancel, c.others,
                                                 [&](ui::AlertView&, int i) { answered = i; });
    alert->show();
    EXPECT_EQ(driver->alert(), alert);
    // Behind an alert nothing else can be tapped.
    EXPECT_FALSE(driver->tap("注册"));
    ASSERT_TRUE(driver->answerAlert(c.answer));
    EXPECT_EQ(answered, c.index) << c.answer;
    EXPECT_EQ(driver->alert(), nullptr);
  }
}

// The sheet puts cancel last, unlike the alert: 删除 0, 拍照 1, 相册 2, 取消 3.
TEST_F(ScreenDriverTest, ActionSheetIndexesRunDestructiveOthersCancel) {
  int answered = -1;
  auto sheet = std::make_shared<ui::ActionSheet>("选择图片", "取消", "删除", std::vector<std::string>{"拍照", "相册"},
                                                 [&](ui::ActionSheet&, int i) { answered = i; });
  EXPECT_EQ(sheet->destructiveButtonIndex(), 0);
  EXPECT_EQ(sheet->firstOtherButtonIndex(), 1);
  EXPECT_EQ(sheet->cancelButtonIndex(), 3);
  sheet->showInView(login->view().get());
  ASSERT_TRUE(driver->answerActionSheet("相册"));
  EXPECT_EQ(answered, 2);
  sheet->showInView(login->view().get());
  // answerAlert reaches an action sheet too. After this answer the sheet is down, so the next call
  // finds nothing to answer.
  ASSERT_TRUE(driver->answerAlert("取消"));
  EXPECT_EQ(answered, 3);
  EXPECT_FALSE(driver->answerActionSheet("取消"));
}

TEST_F(ScreenDriverTest, ScreenshotShowsChineseText) {
  auto path = (dataDir() / "login.png").string();
  ASSERT_TRUE(driver->saveScreenshot(path));
  QImage image(QString::fromStdString(path));
  ASSERT_EQ(image.size(), QSize(375, 667));
  // The bar is red, and the white title "登录" draws glyphs (not empty boxes) in its middle.
  QColor bar = image.pixelColor(10, 40);
  // kRed has red 227 and green 56, and the limits leave room around both.
  EXPECT_GT(bar.red(), 200);
  EXPECT_LT(bar.green(), 80);
  int white = 0;
  for (int y = 25; y < 60; ++y) {
    for (int x = 150; x < 225; ++x) {
      QColor c = image.pixelColor(x, y);
      if (c.red() > 200 && c.green() > 200 && c.blue() > 200) ++white;
    }
  }
  // The scanned box is 75 by 35, or 2625 pixels. More than 40 white ones means something was
  // drawn, and fewer than 1312 rules out a mostly white box.
  EXPECT_GT(white, 40);
  EXPECT_LT(white, 75 * 35 / 2);
}

}  // namespace

