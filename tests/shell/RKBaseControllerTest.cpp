// The base screen through the screen driver: the bar, the back button and swipe-back rule, page
// analytics, the bar buttons, the toast and the progress indicator.
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "shell/RKBaseController.h"
#include "tests/shell/ShellTest.h"

#include <gmock/gmock.h>

#include <filesystem>

// Screens as the app derives them, at global scope so that their runtime names are plain.
class RKTestDetailController : public RKBaseController {
 public:
  // The base runs first, as it does in the other derived screens here; the title then gives the
  // driver a text to look for when a test asks whether this screen is in view.
  void viewDidLoad() override {
    RKBaseController::viewDidLoad();
    setTitle("详情");
  }
};

// Adds nothing to its parent, so only its runtime type sets it apart. The analytics test relies on
// that: a name taken from the parent would report the same page twice.
class RKTestSubDetailController : public RKTestDetailController {};

// A form that must not be left by swiping.
class RKTestFormController : public RKBaseController {
 public:
  // Refuses whatever the screen's place in the stack, where the base rule refuses only for the
  // first screen of one. This blocks the swipe alone; the back button does not ask it.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
};

namespace {

using ::testing::ElementsAre;

// Each test starts with a plain base screen already shown as the only one on a stack, so the
// root's own page view and its own indicator count in what the tests expect.
class RKBaseControllerTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    root = std::make_shared<RKBaseController>();
    nav = showStack(root);
  }
  // Returns with the screen already on top: callers read the bar, the button and the gesture's
  // delegate straight away, without settling the driver themselves.
  std::shared_ptr<RKTestDetailController> pushDetail() {
    auto detail = std::make_shared<RKTestDetailController>();
    push(*nav, detail);
    return detail;
  }
  // Counts hidden indicators as well. A loaded screen keeps one of its own, so the count at rest
  // is 1, and 2 while a toast is up.
  size_t hudCount(RKBaseController& screen) { return ui::ProgressHUD::HUDsForView(*screen.view()).size(); }

  std::shared_ptr<RKBaseController> root;
  std::shared_ptr<ui::NavigationController> nav;
};

TEST_F(RKBaseControllerTest, BarIsOpaqueRedWithAWhiteBoldTitle) {
  pushDetail();
  const auto& bar = nav->navigationBar();
  EXPECT_FALSE(bar->isTranslucent());
  ASSERT_TRUE(bar->barTintColor().has_value());
  EXPECT_EQ(*bar->barTintColor(), ui::Color::rgb255(0xe3, 0x38, 0x3e));
  // Both attributes are optional, so they are asserted before being dereferenced below; a missing
  // one ends the test instead of reading an empty value.
  ASSERT_TRUE(bar->titleTextAttributes().font && bar->titleTextAttributes().foregroundColor);
  EXPECT_EQ(*bar->titleTextAttributes().font, ui::Font::boldSystemFontOfSize(18));
  EXPECT_EQ(*bar->titleTextAttributes().foregroundColor, ui::Color::whiteColor());
  EXPECT_TRUE(root->extendedLayoutIncludesOpaqueBars());
  EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);
  EXPECT_TRUE(driver->hasText("详情"));
}

TEST_F(RKBaseControllerTest, RootHasNoBackButtonAndCannotBeSwipedAway) {
  EXPECT_EQ(root->leftBarButton(), nullptr);
  EXPECT_EQ(root->navigationItem().leftBarButtonItem(), nullptr);
  EXPECT_EQ(driver->findByTag(RKBaseController::kBackButtonTag), nullptr);
  // The rule is asked directly first and through a driven swipe after, so both the answer and its
  // effect on the stack's gesture are covered.
  ui::GestureRecognizer gesture;
  EXPECT_FALSE(root->gestureRecognizerShouldBegin(gesture));
  EXPECT_FALSE(driver->swipeBack());
}

TEST_F(RKBaseControllerTest, PushedScreenGetsTheBackButtonAndCanBeSwipedBack) {
  auto detail = pushDetail();
  ASSERT_NE(detail->leftBarButton(), nullptr);
  // The number is written out here while other tests use kBackButtonTag, so changing the tag's
  // value fails this line even if the button and the constant still agree.
  EXPECT_EQ(detail->leftBarButton()->tag(), 100);
  EXPECT_EQ(detail->leftBarButton()->currentImage().name(), "ic_topbar_back_nor");
  // The right name alone would not show that a picture was found under it.
  EXPECT_FALSE(detail->leftBarButton()->currentImage().isNull());
  EXPECT_EQ(detail->navigationItem().leftBarButtonItem()->customView(), detail->leftBarButton());
  // The pushed screen took the gesture over when it came into view.
  EXPECT_EQ(nav->interactivePopGestureRecognizer().delegate().get(),
            static_cast<ui::GestureRecognizerDelegate*>(detail.get()));

  ASSERT_TRUE(driver->tapTag(100));
  // The pop is animated, so the stack is read only once the driver has let the transition finish.
  driver->settle();
  EXPECT_THAT(driver->navigationStack(), ElementsAre("RKBaseController"));

  pushDetail();
  ASSERT_TRUE(driver->swipeBack());
  driver->settle();
  EXPECT_THAT(driver->navigationStack(), ElementsAre("RKBaseController"));
  // Back on the root, the root holds the gesture again and refuses it.
  EXPECT_FALSE(driver->swipeBack());
}

// The push leaves two screens. The refused swipe must keep both, and the tap must then bring the
// stack down to one, which shows that the override governs the gesture and not leaving as such.
TEST_F(RKBaseControllerTest, ScreenThatOverridesTheRuleStays) {
  push(*nav, std::make_shared<RKTestFormController>());
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->navigationStack().size(), 2u);
  ASSERT_TRUE(driver->tapTag(100));  // the back button still leaves
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

// Having no stack is not the same as being first on one: the first screen of a stack has no back
// item and refuses the swipe, while this one has the item and allows the gesture.
TEST_F(RKBaseControllerTest, ScreenWithoutNavigationControllerStillGetsABackItem) {
  auto alone = std::make_shared<RKBaseController>();
  window->setRootViewController(alone);
  driver->settle();
  ASSERT_NE(alone->leftBarButton(), nullptr);
  EXPECT_EQ(alone->leftBarButton()->tag(), 100);
  EXPECT_NE(alone->navigationItem().leftBarButtonItem(), nullptr);
  ui::GestureRecognizer gesture;
  EXPECT_TRUE(alone->gestureRecognizerShouldBegin(gesture));
  alone->onReturnBtnClicked();  // nothing to pop: nothing happens
  EXPECT_EQ(window->rootViewController(), alone);
}

// A screen whose view loads early has no navigation controller yet, so a choice made at that
// moment would be the one for a screen standing alone. These cases need it made again on joining:
// a button for a pushed screen, none for the first one, and no change where the screen set its
// own.
TEST_F(RKBaseControllerTest, TheBackButtonIsDecidedWhenTheScreenJoinsAStack) {
  // Views loaded before the screens join a stack.
  auto pushed = std::make_shared<RKTestDetailController>();
  // Asking for the view loads it, so viewDidLoad has run before the push below.
  pushed->view();
  push(*nav, pushed);
  ASSERT_NE(driver->findByTag(RKBaseController::kBackButtonTag), nullptr) << driver->describe();
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_THAT(driver->navigationStack(), ElementsAre("RKBaseController"));

  auto first = std::make_shared<RKTestDetailController>();
  first->view();
  auto firstNav = showStack(first);
  EXPECT_TRUE(driver->hasText("详情"));
  EXPECT_EQ(driver->findByTag(RKBaseController::kBackButtonTag), nullptr);
  EXPECT_EQ(first->navigationItem().leftBarButtonItem(), nullptr);

  // A left button the screen set itself stays.
  auto own = std::make_shared<RKTestDetailController>();
  own->view();
  // Tag 7 differs from the back button's tag, so the search by kBackButtonTag below finds nothing
  // unless the default button has displaced this one.
  own->setLeftBarButtonWithImage("", std::string("关闭"), 7, [] {});
  push(*firstNav, own);
  EXPECT_TRUE(driver->hasText("关闭"));
  EXPECT_EQ(driver->findByTag(RKBaseController::kBackButtonTag), nullptr);
}

// The root begins in SetUp, and each push ends the page below and begins the new one. Popping to
// the root skips the middle screen, so that one is not begun again: four pages begin, and three
// end because the root is still showing.
TEST_F(RKBaseControllerTest, PageViewsCarryTheRuntimeClassName) {
  pushDetail();
  push(*nav, std::make_shared<RKTestSubDetailController>());
  nav->popToRootViewController(true);
  driver->settle();
  EXPECT_THAT(sdks.analytics->pagesBegun(),
              ElementsAre("RKBaseController", "RKTestDetailController", "RKTestSubDetailController",
                          "RKBaseController"));
  EXPECT_THAT(sdks.analytics->pagesEnded(),
              ElementsAre("RKBaseController", "RKTestDetailController", "RKTestSubDetailController"));
}

// ---- bar buttons ----

struct WidthCase {
  // Width of the picture, which is also what the button fits to, as the test gives it no title.
  double fitted;
  double expected;
};

class BarButtonWidthTest : public RKBaseControllerTest, public ::testing::WithParamInterface<WidthCase> {};

// The limit is tested on the fitted width before the five points are added, so widths do not rise
// steadily: 70 is not above seventy and becomes 75, while 71 is and becomes 70. Left and right
// buttons follow the same rule.
TEST_P(BarButtonWidthTest, FittedWidthGrowsByFiveUnlessAboveSeventy) {
  const auto c = GetParam();
  const ui::Image picture = ui::Image::filled(ui::Color::whiteColor(), {c.fitted, 20});
  root->setRightBarButtonWithImage(picture, picture, false, std::nullopt, {}, ui::Color::whiteColor(), 15, 2);
  root->setLeftBarButtonWithImage(picture, picture, false, std::nullopt, {}, ui::Color::whiteColor(), 15, 2);
  EXPECT_EQ(root->rightBarButton()->frame().width(), c.expected);
  EXPECT_EQ(root->leftBarButton()->frame().width(), c.expected);
}

// 70 and 71 stand on either side of the limit, and 68 shows that a result may pass seventy as long
// as the fitted width did not.
INSTANTIATE_TEST_SUITE_P(Widths, BarButtonWidthTest,
                         ::testing::Values(WidthCase{40, 45}, WidthCase{68, 73}, WidthCase{70, 75},
                                           WidthCase{71, 70}, WidthCase{80, 70}));

// A button normally puts the picture first and the title after it. The insets swap them: with a
// width of 60, a left inset of 60 - 16 = 44 moves the picture to 44..60, and -16 pulls the title
// back over the room the picture had taken.
TEST_F(RKBaseControllerTest, RightButtonShowsTitleAtTheLeftEdgeAndImageAtTheRightEnd) {
  const ui::Image picture = ui::Image::filled(ui::Color::whiteColor(), {16, 16});
  root->setRightBarButtonWithImage(picture, picture, false, "分享", {}, ui::Color::whiteColor(), 15, 2);
  auto button = root->rightBarButton();
  const double width = button->frame().width();
  EXPECT_EQ(button->imageEdgeInsets(), (ui::EdgeInsets{0, width - 16, 0, 0}));
  EXPECT_EQ(button->titleEdgeInsets(), (ui::EdgeInsets{0, -16, 0, 0}));
  // The insets take effect on the subviews' frames only at layout, so it is forced before the
  // frames are read.
  button->layoutIfNeeded();
  EXPECT_NEAR(button->imageView()->frame().maxX(), width, 0.5);
  EXPECT_NEAR(button->titleLabel()->frame().x(), 0, 0.5);
}

// The two insets follow from the picture's width of 12: the picture is shifted left by all of it,
// and the title moves five points right of its usual place behind the picture.
TEST_F(RKBaseControllerTest, LeftButtonMovesTheImageOutAndTheTitleIn) {
  const ui::Image picture = ui::Image::filled(ui::Color::whiteColor(), {12, 21});
  root->setLeftBarButtonWithImage(picture, picture, false, "返回", {}, ui::Color::whiteColor(), 15, 2);
  EXPECT_EQ(root->leftBarButton()->imageEdgeInsets(), (ui::EdgeInsets{0, -12, 0, 0}));
  EXPECT_EQ(root->leftBarButton()->titleEdgeInsets(), (ui::EdgeInsets{0, 5, 0, 0}));
  EXPECT_EQ(root->leftBarButton()->contentHorizontalAlignment(), ui::ContentHorizontalAlignment::Left);
  // Views clip what lies outside them here, so the picture is drawn from the button's left edge.
  auto button = root->leftBarButton();
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame().x(), 0);
  EXPECT_FALSE(button->imageView()->isHidden());
  // 12 points of picture and the inset of 5. The title keeps its place behind the picture although
  // the picture's own inset is negative.
  EXPECT_EQ(button->titleLabel()->frame().x(), 17);
  EXPECT_LE(button->titleLabel()->frame().maxX(), button->frame().width() + 0.5);
}

TEST_F(RKBaseControllerTest, TitleOnlyButtonIsWhiteBoldFifteenWithItsTag) {
  int taps = 0;
  // An empty image name means no picture, which leaves the title, the tag and the tap handler to
  // be checked on their own.
  root->setRightBarButtonWithImage("", "保存", 7, [&taps] { ++taps; });
  auto button = root->rightBarButton();
  EXPECT_TRUE(button->currentImage().isNull());
  EXPECT_EQ(button->currentTitle(), "保存");
  EXPECT_EQ(button->currentTitleColor(), ui::Color::whiteColor());
  EXPECT_EQ(button->titleLabel()->font(), ui::Font::boldSystemFontOfSize(15));
  EXPECT_EQ(button->titleLabel()->textAlignment(), ui::TextAlignment::Right);
  EXPECT_EQ(button->tag(), 7);
  ASSERT_TRUE(driver->tap("保存"));
  EXPECT_EQ(taps, 1);
  // A later builder call replaces the button.
  root->setRightBarButtonWithImage("", "完成", 8, {});
  EXPECT_NE(root->rightBarButton(), button);
  EXPECT_FALSE(driver->hasText("保存"));
  // An empty handler is not registered at all, so a tap on this button has nothing to call.
  EXPECT_FALSE(root->rightBarButton()->hasActions(ui::ControlEvent::TouchUpInside));
}

// A name that finds no picture is treated like an empty one: the button is still built from its
// title, and the call does not fail.
TEST_F(RKBaseControllerTest, MissingBundleImageGivesATitleOnlyButton) {
  root->setLeftBarButtonWithImage("no_such_image", "取消", 3, {});
  EXPECT_TRUE(root->leftBarButton()->currentImage().isNull());
  EXPECT_TRUE(driver->hasText("取消"));
}

// The third argument decides where the pictures go. With true they become backgrounds and the
// image slot stays empty; the other tests pass false and get them as images.
TEST_F(RKBaseControllerTest, BackgroundImagesStretchAndSelectedImageCoversHighlightAndSelection) {
  const ui::Image normal = ui::Image::filled(ui::Color::whiteColor(), {30, 20});
  const ui::Image selected = ui::Image::filled(ui::Color::blackColor(), {30, 20});
  root->setRightBarButtonWithImage(normal, selected, true, std::nullopt, {}, ui::Color::whiteColor(), 15, 2);
  auto button = root->rightBarButton();
  EXPECT_TRUE(button->imageForState(ui::ControlStateNormal).isNull());
  EXPECT_EQ(button->backgroundImageForState(ui::ControlStateNormal), normal);
  EXPECT_EQ(button->backgroundImageForState(ui::ControlStateHighlighted), selected);
  EXPECT_EQ(button->backgroundImageForState(ui::ControlStateSelected), selected);
}

// ---- toast and progress indicator ----

TEST_F(RKBaseControllerTest, SecondToastReplacesTheFirstAndShowsForTwoSeconds) {
  // The first toast's two seconds would end at 2.0, while the second runs from 1.0 to 3.0.
  root->showAlertMessage("保存成功");
  clock().advance(1.0);
  root->showAlertMessage("网络连接失败");
  EXPECT_EQ(driver->toast(), "网络连接失败");
  EXPECT_EQ(hudCount(*root), 2u);  // the screen's own indicator and the new toast
  // Now 2.9 seconds after the first toast and 1.9 after the second. A timer left over from the
  // first would already have taken the second one away.
  clock().advance(1.9);
  EXPECT_EQ(driver->toast(), "网络连接失败");
  clock().advance(0.5);  // 2.0 seconds, then the fade
  EXPECT_EQ(driver->toast(), std::nullopt);
  EXPECT_EQ(hudCount(*root), 1u);
}

TEST_F(RKBaseControllerTest, ToastSitsAboveTheMiddleInBoldFourteen) {
  root->showAlertMessage("已复制");
  // The screen's own indicator comes first and the toast, added later, last; hence back() below.
  auto huds = ui::ProgressHUD::HUDsForView(*root->view());
  ASSERT_EQ(huds.size(), 2u);
  const auto& toast = huds.back();
  EXPECT_EQ(toast->mode(), ui::ProgressHUDMode::Text);
  // Negative is upwards: the box sits 100 points above the middle of the view.
  EXPECT_EQ(toast->yOffset(), -100);
  EXPECT_EQ(toast->detailsLabelText(), "已复制");
  EXPECT_TRUE(toast->labelText().empty());
  EXPECT_EQ(toast->detailsLabelFont(), ui::Font::boldSystemFontOfSize(14));
}

// An empty message and no message act alike: both clear what is showing and put nothing in its
// place. The clock is not advanced here, so the old toast must be gone at once, without its fade.
TEST_F(RKBaseControllerTest, EmptyToastShowsNothingButClearsTheOneShowing) {
  root->showAlertMessage("第一条");
  root->showAlertMessage("");
  EXPECT_EQ(driver->toast(), std::nullopt);
  root->showAlertMessage(std::nullopt);
  EXPECT_EQ(driver->toast(), std::nullopt);
  EXPECT_EQ(hudCount(*root), 1u);
}

// Toasts are removed when they are done, but a progress indicator is only hidden and stays in the
// view. The test goes through each way of hiding it, and shows the same object again afterwards.
TEST_F(RKBaseControllerTest, IndicatorCanBeShownAgainAfterAToast) {
  root->showProgressHUD();
  EXPECT_TRUE(driver->isProgressShowing());
  root->showAlertMessage("加载失败");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_EQ(driver->toast(), "加载失败");
  // Longer than the toast's two seconds and its fade, so the indicator is shown again on a screen
  // free of toasts.
  clock().advance(3);
  root->showProgressHUD();
  EXPECT_TRUE(driver->isProgressShowing());
  root->hideProgressHUD();
  clock().advance(0.5);
  EXPECT_FALSE(driver->isProgressShowing());
  root->showProgressHUD();  // hiding keeps it too
  EXPECT_TRUE(driver->isProgressShowing());
  EXPECT_EQ(root->progressHUD()->superview(), root->view().get());

  // An indicator the screen keeps itself is hidden by a toast as well, and kept.
  root->hideProgressHUD();
  // A second indicator beside the screen's own, which the base holds no pointer to; the toast has
  // to find it among the view's indicators.
  auto own = std::make_shared<ui::ProgressHUD>(*root->view());
  root->view()->addSubview(own);
  own->show(true);
  root->showAlertMessage("请重试");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_EQ(own->superview(), root->view().get());
  own->show(true);
  EXPECT_TRUE(driver->isProgressShowing());
}

// A field in a list that scrolls, lying under the middle of the screen where indicators show.
class RKTestListFormController : public RKBaseController {
 public:
  // The content is 2000 points high in a list of 603, so one notch of the wheel has room to move
  // it. The field spans 100 to 400 in the list, which puts it under the middle of the view.
  void viewDidLoad() override {
    RKBaseController::viewDidLoad();
    list = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, 375, 603));
    list->setContentSize({375, 2000});
    field = std::make_shared<ui::TextField>(ui::Rect(20, 100, 335, 300));
    list->addSubview(field);
    view()->addSubview(list);
  }
  std::shared_ptr<ui::ScrollView> list;
  std::shared_ptr<ui::TextField> field;
};

// The same click, keys and wheel turn are sent over both kinds of indicator. Over a toast they
// reach the field and the list beneath; over the progress indicator they stop there, so the field
// gains no focus, the text stays empty and the list does not move.
TEST_F(RKBaseControllerTest, AToastLetsClicksWheelAndKeysThroughButTheProgressIndicatorHoldsThem) {
  struct Case {
    const char* name;
    bool toast;  // else the progress indicator
    bool passes;
  };
  for (const Case& c : {Case{"toast", true, true}, Case{"progress indicator", false, false}}) {
    SCOPED_TRACE(c.name);
    auto form = std::make_shared<RKTestListFormController>();
    push(*nav, form);
    if (c.toast) {
      form->showAlertMessage("网络连接失败");
    } else {
      form->showProgressHUD();
    }
    // The toast is the newest indicator in the view; in the other case the screen's own is the
    // only one, so back() fits both.
    auto cover = ui::ProgressHUD::HUDsForView(*form->view()).back();
    // A person clicks, turns the wheel and types right over the indicator's box.
    const ui::Point middle = cover->boxFrame().center();
    const ui::Rect fieldInWindow = form->field->convertRect(form->field->bounds(), nullptr);
    // Guards the test itself: if the field did not lie under the point clicked, the progress case
    // would pass without the indicator having held anything back.
    ASSERT_TRUE(fieldInWindow.contains(cover->convertPoint(middle, nullptr)));
    ASSERT_TRUE(driver->click(cover, middle));
    EXPECT_EQ(form->field->isFirstResponder(), c.passes);
    // Keys go to whatever has the focus, so this follows from the click: with the field not
    // focused, the letters reach no text.
    driver->pressKeys("abc");
    EXPECT_EQ(form->field->text(), c.passes ? "abc" : "");
    ASSERT_TRUE(driver->wheelNotches(cover, 1, middle));
    EXPECT_EQ(form->list->contentOffset().y > 0, c.passes);
    // The indicator itself stays as it was: the toast for its two seconds, the spinner until hidden.
    if (c.toast) {
      EXPECT_EQ(driver->toast(), "网络连接失败");
      clock().advance(RKBaseController::kToastSeconds + 0.5);
      EXPECT_EQ(driver->toast(), std::nullopt);
    } else {
      EXPECT_TRUE(driver->isProgressShowing());
      form->hideProgressHUD();
    }
    // Puts the root back on top, so the second case starts from the same stack with a form of its
    // own.
    nav->popViewController(false);
    driver->settle();
  }
}

TEST_F(RKBaseControllerTest, TextChangesAreHeardWhileTheScreenIsShownAndNotAfterItGoes) {
  // The handlers hold the counter by shared pointer, so it can be read after the screen is gone
  // and would still be valid if a handler outlived the screen.
  auto heard = std::make_shared<int>(0);
  auto post = [] {
    foundation::NotificationCenter::defaultCenter().postNotification(ui::TextField::TextDidChangeNotification);
  };
  auto screen = std::make_shared<RKBaseController>();
  screen->observeTextChanges([heard] { ++*heard; });
  post();
  EXPECT_EQ(*heard, 1);
  // Called by hand because this screen is on no stack. It drops the observation, so the next post
  // leaves the count at 1.
  screen->viewWillDisappear(false);
  post();
  EXPECT_EQ(*heard, 1);

  // A screen dropped while shown never hears viewWillDisappear: going is enough.
  screen->observeTextChanges([heard] { ++*heard; });
  // Releases the last reference without viewWillDisappear. The observation has to end with the
  // screen itself, or the post below would raise the count to 2.
  screen.reset();
  post();
  EXPECT_EQ(*heard, 1);
}

// A form with a name field, a phone field and a note view, each observed on its own.
class RKTestNoteFormController : public RKBaseController {
 public:
  void viewDidLoad() override {
    RKBaseController::viewDidLoad();
    name = std::make_shared<ui::TextField>(ui::Rect(20, 80, 300, 30));
    name->setPlaceholder("姓名");
    phone = std::make_shared<ui::TextField>(ui::Rect(20, 120, 300, 30));
    phone->setPlaceholder("电话");
    note = std::make_shared<ui::TextView>(ui::Rect(20, 160, 300, 100));
    for (const auto& v : std::vector<std::shared_ptr<ui::View>>{name, phone, note}) view()->addSubview(v);
  }
  // Observations are made here and not in viewDidLoad because the base drops them when the screen
  // disappears, and viewDidLoad does not run again on return. Capturing this is sound for the same
  // reason: they do not outlive the screen.
  void viewWillAppear(bool animated) override {
    RKBaseController::viewWillAppear(animated);
    observeTextChanges([this] { ++fieldChanges; });
    // Naming the sender narrows this one to the phone field, while the call above, with no sender,
    // hears any text field. Neither replaces the other.
    observeTextChanges([this] { ++phoneChanges; }, ui::TextField::TextDidChangeNotification, phone.get());
    observeTextChanges([this] { ++noteChanges; }, ui::TextView::TextDidChangeNotification);
  }
  std::shared_ptr<ui::TextField> name, phone;
  std::shared_ptr<ui::TextView> note;
  int fieldChanges = 0, phoneChanges = 0, noteChanges = 0;
};

// Typing posts one change per character: two in the name and three in the phone give 5 field
// changes, 3 of them from the phone, and the note's two go only to the text view's observer.
TEST_F(RKBaseControllerTest, ObservationsOfFieldsAndTextViewsRunSideBySideWhileShown) {
  auto form = std::make_shared<RKTestNoteFormController>();
  push(*nav, form);
  ASSERT_TRUE(driver->type(*driver->textField("姓名"), "王五"));
  ASSERT_TRUE(driver->type(*driver->textField("电话"), "138"));
  ASSERT_TRUE(driver->type(*form->note, "备注"));
  EXPECT_EQ(form->fieldChanges, 5);  // every character of both fields
  EXPECT_EQ(form->phoneChanges, 3);
  EXPECT_EQ(form->noteChanges, 2);

  // Covered by another screen, the form hears nothing; back in view it observes again.
  pushDetail();
  // Posted by hand, since the covered form's fields cannot be typed in. An observation still alive
  // would make the count 6.
  foundation::NotificationCenter::defaultCenter().postNotification(ui::TextField::TextDidChangeNotification);
  EXPECT_EQ(form->fieldChanges, 5);
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  ASSERT_TRUE(driver->type(*driver->textField("电话"), "8"));
  EXPECT_EQ(form->fieldChanges, 6);  // once: the earlier observations went with the screen's leaving
  // 3 from before and the one new digit. Had the old observations survived beside the new ones,
  // this would be 5 and the field count 7.
  EXPECT_EQ(form->phoneChanges, 4);
}

// A screen with a bar of its own colour.
class RKTestBlueBarController : public RKBaseController {
 public:
  // The colour is set once, when the view loads, yet it has to come back each time the screen
  // returns to view; the base keeps it and applies it again.
  void viewDidLoad() override {
    RKBaseController::viewDidLoad();
    setTitle("店铺");
    setNavigationBarColor(ui::Color::rgb255(0x21, 0x96, 0xf3));
  }
};

// The stack has a single bar that its screens share, so each one must put its own colour on it
// when it appears. The test goes blue, red, blue and red again, leaving once by the button and
// once by a swipe, because both ways back must restore the colour.
TEST_F(RKBaseControllerTest, AScreensBarColourLastsWhileItIsShown) {
  const ui::Color red = ui::Color::rgb255(0xe3, 0x38, 0x3e), blue = ui::Color::rgb255(0x21, 0x96, 0xf3);
  const auto& bar = nav->navigationBar();
  auto store = std::make_shared<RKTestBlueBarController>();
  push(*nav, store);
  EXPECT_EQ(bar->barTintColor(), blue);
  pushDetail();
  EXPECT_EQ(bar->barTintColor(), red);
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(bar->barTintColor(), blue);
  EXPECT_TRUE(driver->hasText("店铺"));
  ASSERT_TRUE(driver->swipeBack());
  driver->settle();
  EXPECT_EQ(bar->barTintColor(), red);
}

// The indicator is already in the view before the full-size view is added over it, so showing it
// must also bring it to the front, or it would be spinning out of sight.
TEST_F(RKBaseControllerTest, IndicatorComesAboveContentAddedAfterIt) {
  root->view()->addSubview(std::make_shared<ui::View>(ui::Rect(0, 0, 375, 667)));
  root->showProgressHUD();
  EXPECT_EQ(root->view()->subviews().back(), root->progressHUD());
}

TEST_F(RKBaseControllerTest, ScreenshotOfAPushedScreenWithBothButtonsAndAToast) {
  auto detail = pushDetail();
  detail->setRightBarButtonWithImage("", "分享", 1, {});
  detail->showAlertMessage("分享成功");
  // Well inside the toast's two seconds, so it is still up when the picture is taken.
  clock().advance(0.4);
  EXPECT_EQ(driver->toast(), "分享成功");
  EXPECT_TRUE(driver->hasText("分享"));
  const auto path = std::filesystem::temp_directory_path() / "orvalo-shell-base-screen.png";
  // Checks only that the picture could be saved; its contents are compared with nothing. The file
  // name is fixed, so repeated runs use the same file.
  ASSERT_TRUE(driver->saveScreenshot(path.string()));
}

}  // namespace
