/*
 * Pins down the order in which view controllers are told that they load, appear and disappear, for
 * pushes and pops, tab switches, modal screens and a replaced root. Test screens append a line to
 * one log owned by the fixture, so calls to different screens end up in a single sequence. A
 * typical test puts a container into the window, clears the log, makes one change and compares the
 * whole sequence. Animated changes finish when the fixture's clock is advanced by 0.35, which lets
 * the calls before and after the slide be checked apart.
 */
#include "platform/ui/NavigationController.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAreArray;
using Log = std::vector<std::string>;

// Records every lifecycle call as "<name> <call>".
class Recorder : public ui::ViewController {
 public:
  Recorder(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void viewDidLoad() override { log_.push_back(name_ + " viewDidLoad"); }
  void viewWillAppear(bool) override { log_.push_back(name_ + " viewWillAppear"); }
  void viewDidAppear(bool) override { log_.push_back(name_ + " viewDidAppear"); }
  void viewWillDisappear(bool) override { log_.push_back(name_ + " viewWillDisappear"); }
  void viewDidDisappear(bool) override { log_.push_back(name_ + " viewDidDisappear"); }

 private:
  std::string name_;
  Log& log_;
};

class LifecycleTest : public testsupport::AppTest {
 protected:
  std::shared_ptr<Recorder> make(const std::string& name) { return std::make_shared<Recorder>(name, log); }
  // A visible window whose root is a navigation stack starting with `root`.
  std::shared_ptr<ui::NavigationController> showStack(std::shared_ptr<ui::ViewController> root) {
    auto nav = std::make_shared<ui::NavigationController>(root);
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // The root's own load and appearance are dropped here, so a test's log starts with its first
    // change.
    log.clear();
    return nav;
  }

  // Declared before the window so that it is destroyed after it: the screens hold this log by
  // reference and may still write to it while the window goes.
  Log log;
  std::unique_ptr<ui::Window> window = std::make_unique<ui::Window>();
};

struct TransitionCase {
  const char* name;
  bool animated;
};

// The parameter says whether the transitions are animated; the suite runs once with false and once
// with true.
class PushPopTest : public LifecycleTest, public ::testing::WithParamInterface<bool> {};

TEST_P(PushPopTest, PushThenPopFollowTheToolkitOrder) {
  const bool animated = GetParam();
  auto a = make("A"), b = make("B");
  auto nav = showStack(a);

  nav->pushViewController(b, animated);
  if (animated) {
    // Until the slide ends only the will-calls have run.
    EXPECT_THAT(log, ElementsAreArray(Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear"}));
    // Without animation all five calls have run by the time the push returns, so only the animated
    // case needs the clock here.
    clock().advance(0.35);
  }
  EXPECT_THAT(log, ElementsAreArray(Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear",
                                        "A viewDidDisappear", "B viewDidAppear"}));
  log.clear();

  nav->popViewController(animated);
  clock().advance(0.35);
  EXPECT_THAT(log, ElementsAreArray(Log{"B viewWillDisappear", "A viewWillAppear", "B viewDidDisappear",
                                        "A viewDidAppear"}));
  EXPECT_EQ(nav->viewControllers().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(AnimatedOrNot, PushPopTest, ::testing::Bool());

}  // namespace

namespace {

TEST_F(LifecycleTest, PopToRootAndToAControllerTellOnlyTheScreensInView) {
  // Screens between the top and the target were never in view: they get no calls.
  auto a = make("A"), b = make("B"), c = make("C"), d = make("D");
  auto nav = showStack(a);
  for (auto& vc : {b, c, d}) nav->pushViewController(vc, false);
  log.clear();

  auto popped = nav->popToViewController(b.get(), false);
  // C and D both leave the stack [A, B, C, D], though only D was in view and appears in the log.
  EXPECT_EQ(popped.size(), 2u);
  EXPECT_THAT(log, ElementsAreArray(Log{"D viewWillDisappear", "B viewWillAppear", "D viewDidDisappear",
                                        "B viewDidAppear"}));
  log.clear();
  nav->pushViewController(c, false);
  log.clear();
  // The stack is [A, B, C] again, so two screens are popped, and B, hidden between the other two,
  // gets no calls.
  popped = nav->popToRootViewController(true);
  clock().advance(0.35);
  EXPECT_EQ(popped.size(), 2u);
  EXPECT_THAT(log, ElementsAreArray(Log{"C viewWillDisappear", "A viewWillAppear", "C viewDidDisappear",
                                        "A viewDidAppear"}));
  EXPECT_EQ(nav->topViewController(), a.get());
  EXPECT_TRUE(nav->popToRootViewController(false).empty());
  EXPECT_EQ(nav->popViewController(false), nullptr);
}

TEST_F(LifecycleTest, TabSwitchPassesTheCallsToTheTopsOfTheStacks) {
  auto a = make("A"), b = make("B");
  auto tabs = std::make_shared<ui::TabBarController>();
  tabs->setViewControllers({std::make_shared<ui::NavigationController>(a), std::make_shared<ui::NavigationController>(b)});
  window->setRootViewController(tabs);
  window->makeKeyAndVisible();
  // Only the selected tab, at first index 0, loads its screen; B stays out of the log until its
  // tab is chosen.
  EXPECT_THAT(log, ElementsAreArray(Log{"A viewDidLoad", "A viewWillAppear", "A viewDidAppear"}));
  log.clear();

  tabs->setSelectedIndex(1);
  EXPECT_THAT(log, ElementsAreArray(Log{"B viewDidLoad", "A viewWillDisappear", "B viewWillAppear",
                                        "A viewDidDisappear", "B viewDidAppear"}));
  log.clear();
  tabs->setSelectedIndex(1);  // already selected
  tabs->setSelectedIndex(7);  // out of range
  EXPECT_TRUE(log.empty());
  tabs->setSelectedIndex(0);
  EXPECT_THAT(log, ElementsAreArray(Log{"B viewWillDisappear", "A viewWillAppear", "B viewDidDisappear",
                                        "A viewDidAppear"}));
}

TEST_F(LifecycleTest, ModalPresentAndDismissFollowTheModalOrder) {
  auto a = make("A"), m = make("M");
  auto nav = showStack(a);
  bool presented = false, dismissed = false;
  a->presentViewController(m, true, [&] { presented = true; });
  EXPECT_THAT(log, ElementsAreArray(Log{"M viewDidLoad", "A viewWillDisappear", "M viewWillAppear"}));
  clock().advance(0.35);
  EXPECT_TRUE(presented);
  // The presented screen has appeared before the covered one has gone.
  EXPECT_THAT(log, ElementsAreArray(Log{"M viewDidLoad", "A viewWillDisappear", "M viewWillAppear",
                                        "M viewDidAppear", "A viewDidDisappear"}));
  EXPECT_EQ(window->visibleViewController(), m.get());
  // Presenting from a screen inside a stack makes the stack the presenter, while A still reports M
  // as what it presents.
  EXPECT_EQ(m->presentingViewController(), nav.get());
  EXPECT_EQ(a->presentedViewController(), m.get());
  log.clear();

  m->dismissViewController(false, [&] { dismissed = true; });
  EXPECT_TRUE(dismissed);
  // As on presenting, the arriving screen finishes appearing before the leaving one is told that
  // it has gone, the reverse of a push or pop.
  EXPECT_THAT(log, ElementsAreArray(Log{"M viewWillDisappear", "A viewWillAppear", "A viewDidAppear",
                                        "M viewDidDisappear"}));
  EXPECT_EQ(window->visibleViewController(), a.get());
  EXPECT_EQ(a->presentedViewController(), nullptr);
}

TEST_F(LifecycleTest, RootReplacementDropsTheOldTree) {
  auto a = make("A"), b = make("B"), n = make("N");
  auto nav = showStack(a);
  nav->pushViewController(b, false);
  log.clear();
  std::weak_ptr<ui::ViewController> oldB = b, oldNav = nav;
  // The local pointers are let go so that they do not keep B and the stack alive; otherwise the
  // expired checks below would fail.
  b.reset();
  nav.reset();

  window->setRootViewController(std::make_shared<ui::NavigationController>(n));
  // The new root loads first, then the old top gets its full pair of calls before N appears. A
  // lies under B and hears nothing.
  EXPECT_THAT(log, ElementsAreArray(Log{"N viewDidLoad", "B viewWillDisappear", "B viewDidDisappear",
                                        "N viewWillAppear", "N viewDidAppear"}));
  EXPECT_TRUE(oldB.expired());
  EXPECT_TRUE(oldNav.expired());
}

TEST_F(LifecycleTest, ViewLoadsOnceAndOnlyWhenNeeded) {
  auto a = make("A");
  auto nav = std::make_shared<ui::NavigationController>(a);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(a->isViewLoaded());
  a->view();
  a->view();
  EXPECT_THAT(log, ElementsAreArray(Log{"A viewDidLoad"}));
  // Pushing onto a stack that is not shown loads nothing and calls no appearance methods; the
  // stack's own view loads its top screen's view.
  auto b = make("B");
  nav->pushViewController(b, false);
  EXPECT_THAT(log, ElementsAreArray(Log{"A viewDidLoad"}));
  nav->view();
  EXPECT_THAT(log, ElementsAreArray(Log{"A viewDidLoad", "B viewDidLoad"}));
  // The name includes the enclosing namespace, so moving Recorder to another one changes this
  // string.
  EXPECT_EQ(b->className(), "(anonymous namespace)::Recorder");
}

}  // namespace
