/*
 * Checks views, labels, controls and text input directly on the ui objects. Animations run on the
 * fixture's virtual clock: the end state is readable at once, while the completion waits until
 * advance() has covered delay plus duration. The control and text tests tell user input, such as
 * taps and typing, from changes made by code, which do not report a change. The later blocks
 * reopen the unnamed namespace to use the same ViewTest fixture, so they must stay in this
 * translation unit.
 */
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

namespace {

class ViewTest : public testsupport::AppTest {};

TEST_F(ViewTest, AnimationSetsTheEndStateAndCompletesOnTheClock) {
  auto v = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  std::vector<double> completedAt;
  double start = clock().now();
  // Duration 0.3 after a delay of 1.0, so the completion is due at 1.3: at 1.29 it has not run,
  // 0.01 later it has.
  ui::View::animate(0.3, 1.0, ui::AnimationCurveLinear, [&] {
    v->setAlpha(0);
    v->setFrame({0, 63, 375, 42});
  }, [&](bool finished) {
    EXPECT_TRUE(finished);
    completedAt.push_back(clock().now() - start);
  });
  EXPECT_DOUBLE_EQ(v->alpha(), 0);
  EXPECT_EQ(v->frame(), ui::Rect(0, 63, 375, 42));
  clock().advance(1.29);
  EXPECT_TRUE(completedAt.empty());
  clock().advance(0.01);
  ASSERT_EQ(completedAt.size(), 1u);
  EXPECT_NEAR(completedAt[0], 1.3, 1e-6);
}

TEST_F(ViewTest, ACompletionHoldingAWeakViewIsHarmlessAfterTheViewIsGone) {
  auto v = std::make_shared<ui::View>();
  std::weak_ptr<ui::View> weak = v;
  bool ran = false;
  // A shared pointer captured here would keep the view alive until the completion ran; with a weak
  // one, lock() gives null for a view already gone.
  ui::View::animate(0.3, [&] { v->setAlpha(0.5); }, [weak, &ran](bool) {
    ran = true;
    if (auto alive = weak.lock()) alive->removeFromSuperview();
  });
  v.reset();
  clock().advance(1);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(weak.expired());
}

TEST_F(ViewTest, HierarchyOrderTagsAndOwnership) {
  auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
  auto a = std::make_shared<ui::View>(), b = std::make_shared<ui::View>(), c = std::make_shared<ui::View>();
  root->addSubview(a);
  root->addSubview(b);
  root->insertSubview(c, 0);
  EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<ui::View>>{c, a, b}));
  root->bringSubviewToFront(c.get());
  EXPECT_EQ(root->subviews().back(), c);
  b->setTag(7);
  auto inner = std::make_shared<ui::View>();
  inner->setTag(9);
  b->addSubview(inner);
  EXPECT_EQ(root->viewWithTag(9), inner);
  EXPECT_EQ(root->viewWithTag(42), nullptr);
  EXPECT_TRUE(inner->isDescendantOf(root.get()));
  // Adding a view elsewhere moves it; an ancestor cannot become a subview.
  a->addSubview(b);
  EXPECT_EQ(b->superview(), a.get());
  EXPECT_EQ(root->subviews().size(), 2u);
  // Root already owns inner through a and b. Accepting this would close a loop of shared pointers
  // and root could not be freed, so the call leaves the tree as it is.
  inner->addSubview(root);
  EXPECT_EQ(root->superview(), nullptr);
  // A parent going away leaves a subview that someone else holds intact.
  std::weak_ptr<ui::View> weakRoot = root;
  // Root expires although its subviews live on, so a subview does not own its parent; its
  // superview() then turns null instead of dangling.
  root.reset();
  EXPECT_TRUE(weakRoot.expired());
  EXPECT_EQ(a->superview(), nullptr);
  EXPECT_EQ(b->superview(), a.get());
}

TEST_F(ViewTest, VisibilityOnScreenNeedsTheWholeChain) {
  ui::Window window;
  auto parent = std::make_shared<ui::View>(ui::Rect(0, 0, 100, 100));
  auto child = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  parent->addSubview(child);
  EXPECT_FALSE(child->isVisibleOnScreen());
  window.addSubview(parent);
  EXPECT_TRUE(child->isVisibleOnScreen());
  // An alpha this close to 0 counts as invisible, and the parent's value decides for the child,
  // whose own alpha is untouched.
  parent->setAlpha(0.005);
  EXPECT_FALSE(child->isVisibleOnScreen());
  parent->setAlpha(1);
  parent->setHidden(true);
  EXPECT_FALSE(child->isVisibleOnScreen());
}

TEST_F(ViewTest, LabelMeasuresLinesAndLineSpacing) {
  ui::Label label;
  label.setFont(ui::Font::systemFontOfSize(15));
  label.setText("周边折扣商家玩赚Orvalo周边折扣商家玩赚Orvalo周边折扣商家玩赚Orvalo");
  double line = label.heightForWidth(1000);
  EXPECT_NEAR(line, ui::Font::systemFontOfSize(15).lineHeight(), 1);
  label.setNumberOfLines(0);
  double wrapped = label.heightForWidth(120);
  EXPECT_GE(wrapped, 3 * line);
  label.setNumberOfLines(2);
  EXPECT_NEAR(label.heightForWidth(120), 2 * line, 2);
  ui::AttributedString spaced(label.text());
  spaced.setLineSpacing(6);
  label.setNumberOfLines(0);
  label.setAttributedText(spaced);
  // Three lines or more have at least two gaps of 6 points, so the text should grow by 12 or more,
  // well past the 6 asked for.
  EXPECT_GT(label.heightForWidth(120), wrapped + 6);
  // Plain text replaces the attributed text along with its spacing, and an empty label takes no
  // height, not even one line.
  label.setText("");
  EXPECT_EQ(label.sizeThatFits({100, 0}), (ui::Size{0, 0}));
  EXPECT_FALSE(label.attributedText().has_value());
}

}  // namespace

#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Switch.h"

namespace {

TEST_F(ViewTest, UserChangesSendValueChangedButCodeDoesNot) {
  ui::SegmentedControl segments({"线上商品", "实体店优惠"});
  int segmentChanges = 0;
  segments.addAction(ui::ControlEvent::ValueChanged, [&] { ++segmentChanges; });
  segments.setSelectedSegmentIndex(0);
  EXPECT_EQ(segmentChanges, 0);
  EXPECT_TRUE(segments.segmentButtons()[1]->tap());
  EXPECT_EQ(segments.selectedSegmentIndex(), 1);
  EXPECT_EQ(segmentChanges, 1);
  segments.tapSegment(1);  // already selected
  EXPECT_EQ(segmentChanges, 1);
  EXPECT_EQ(segments.segmentButtons()[1]->currentTitleColor(), ui::Color::whiteColor());
  // A light tint needs a darker selected title.
  segments.setTintColor(ui::Color::whiteColor());
  segments.setSelectedTitleColor(ui::Color::redColor());
  // The selected title has its own colour while an unselected one takes the tint, so segment 0
  // turns from white to red once it is selected.
  EXPECT_EQ(segments.segmentButtons()[1]->currentTitleColor(), ui::Color::redColor());
  EXPECT_EQ(segments.segmentButtons()[0]->currentTitleColor(), ui::Color::whiteColor());
  segments.setSelectedSegmentIndex(0);
  EXPECT_EQ(segments.segmentButtons()[0]->currentTitleColor(), ui::Color::redColor());

  ui::Switch toggle;
  int switchChanges = 0;
  toggle.addAction(ui::ControlEvent::ValueChanged, [&] { ++switchChanges; });
  toggle.setOn(true);
  EXPECT_EQ(switchChanges, 0);
  EXPECT_TRUE(toggle.tap());
  EXPECT_FALSE(toggle.isOn());
  EXPECT_EQ(switchChanges, 1);
  toggle.setEnabled(false);
  EXPECT_FALSE(toggle.tap());
  EXPECT_FALSE(toggle.isOn());
}

}  // namespace

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TextView.h"
#include "tests/support/ScreenDriver.h"

namespace {

TEST_F(ViewTest, TextViewEditsPassTheHookThenDidChange) {
  struct NoNewline : ui::TextViewDelegate {
    int changes = 0;
    // Refuses a line break typed by itself. Typing arrives here one character at a time, so six
    // keystrokes give five changes.
    bool shouldChangeTextInRange(ui::TextView&, ui::TextRange, const std::string& s) override { return s != "\n"; }
    void textViewDidChange(ui::TextView&) override { ++changes; }
  };
  ui::Window window;
  window.makeKeyAndVisible();
  testsupport::ScreenDriver driver(window);
  auto view = std::make_shared<ui::TextView>(ui::Rect(10, 100, 300, 120));
  auto hooks = std::make_shared<NoNewline>();
  view->setDelegate(hooks);
  window.addSubview(view);
  int notices = 0;
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextView::TextDidChangeNotification, [&](const foundation::Notification& n) {
        if (n.object == view.get()) ++notices;
      });
  ASSERT_TRUE(driver.type(*view, "意见\n反馈😀"));
  EXPECT_EQ(view->text(), "意见反馈😀");
  EXPECT_EQ(hooks->changes, 5);  // the emoji is one keystroke of two UTF-16 units
  EXPECT_EQ(notices, 5);
  EXPECT_TRUE(view->deleteBackward());
  EXPECT_EQ(view->text(), "意见反馈");
  // Text set by code bypasses the delegate: the count stays at 6, from five typed characters and
  // one deletion.
  view->setText("代码");
  EXPECT_EQ(hooks->changes, 6);
  view->setEditable(false);
  EXPECT_FALSE(view->isFirstResponder());
  EXPECT_FALSE(view->insertText("x"));
  // The observer writes to locals through references, so it has to go before they do.
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
