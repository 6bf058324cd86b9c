// Waiting for a settled screen: work in flight and drawn animations hold it, on the virtual clock.
#include "platform/foundation/PendingWork.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <functional>
#include <memory>

namespace {

class SettleTest : public testsupport::AppTest {
 protected:
  void waitForSettle(double limit = 10.0) {
    ui::Snapshot::whenSettled([this] { ++settled; }, limit);
  }
  // A window showing one screen; what the test animates goes on the screen's view.
  std::shared_ptr<ui::View> shownScreen() {
    window_ = std::make_unique<ui::Window>();
    auto screen = std::make_shared<ui::ViewController>();
    window_->setRootViewController(screen);
    window_->makeKeyAndVisible();
    return screen->view();
  }
  // The window is gone before the base fixture ends the test.
  void TearDown() override {
    window_.reset();
    AppTest::TearDown();
  }
  int settled = 0;

 private:
  std::unique_ptr<ui::Window> window_;
};

TEST_F(SettleTest, WorkInFlightHoldsTheScreenUntilAQuarterSecondAfterItEnds) {
  auto request = foundation::PendingWork::begin();
  waitForSettle();
  clock().advance(3);
  EXPECT_EQ(settled, 0);
  request.reset();
  clock().advance(0.2);
  EXPECT_EQ(settled, 0);
  clock().advance(0.1);
  EXPECT_EQ(settled, 1);
  clock().advance(5);
  EXPECT_EQ(settled, 1);
}

TEST_F(SettleTest, ARunningAnimationHoldsTheScreenToo) {
  auto screen = shownScreen();
  auto box = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  screen->addSubview(box);
  ui::View::animate(30, [&] { box->setAlpha(0); });
  ASSERT_TRUE(ui::View::animating());
  waitForSettle();
  clock().advance(1);
  EXPECT_EQ(settled, 0);
  ui::View::finishDrawnAnimations();
  clock().advance(0.3);
  EXPECT_EQ(settled, 1);
}

// Motion that goes on until stopped, one step starting the next (a scrolling notice): marked as
// such, it lets the screen settle while it runs; a finite animation beside it still holds the
// screen until it ends. Unmarked, the steps hold the screen to the limit.
TEST_F(SettleTest, StepsOfAnEndlessLoopLetTheScreenSettleWhileAFiniteAnimationHoldsIt) {
  auto screen = shownScreen();
  auto strip = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 40));
  auto box = std::make_shared<ui::View>(ui::Rect(0, 100, 10, 10));
  screen->addSubview(strip);
  screen->addSubview(box);
  bool looping = false;
  int steps = 0;
  std::function<void(unsigned)> step = [&](unsigned options) {
    ++steps;
    strip->setFrame({0, 0, 300, 40});
    ui::View::animate(2, 0, ui::AnimationCurveLinear | options, [&] { strip->setFrame({-300, 0, 300, 40}); },
                      [&, options](bool) {
                        if (looping) step(options);
                      });
  };
  auto stopLoop = [&] {
    looping = false;
    clock().advance(2);  // the last step's end, which starts no other
    ui::View::finishDrawnAnimations();
  };
  struct Case {
    const char* name;
    unsigned options;
    double limit;
    double settlesAfter;  // virtual seconds
  } cases[] = {
      {"marked", ui::AnimationStepOfEndlessLoop, 5, 0.2},
      {"unmarked", 0, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settled = 0;
    looping = true;
    step(c.options);
    waitForSettle(c.limit);
    clock().advance(c.settlesAfter - 0.05);
    EXPECT_EQ(settled, 0);
    clock().advance(0.15);
    EXPECT_EQ(settled, 1);
    clock().advance(c.limit);  // a wait still going gives way before the next case
    stopLoop();
  }

  // A finite fade beside the endless loop holds the screen until it ends.
  settled = 0;
  looping = true;
  step(ui::AnimationStepOfEndlessLoop);
  ui::View::animate(30, [&] { box->setAlpha(0); });
  waitForSettle();
  clock().advance(3);
  EXPECT_EQ(settled, 0);
  const int stepsBefore = steps;
  box->removeAllAnimations();  // the fade ends; the loop goes on
  clock().advance(0.3);
  EXPECT_EQ(settled, 1);
  clock().advance(2);
  EXPECT_GT(steps, stepsBefore);
  stopLoop();
}

TEST_F(SettleTest, WorkThatNeverEndsGivesWayAtTheLimit) {
  auto endless = foundation::PendingWork::begin();
  waitForSettle(2);
  clock().advance(1.9);
  EXPECT_EQ(settled, 0);
  clock().advance(0.2);
  EXPECT_EQ(settled, 1);
}

}  // namespace
