// Waiting for a settled screen: work in flight and drawn animations hold it, on the virtual clock.
#include "platform/foundation/PendingWork.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

namespace {

class SettleTest : public testsupport::AppTest {
 protected:
  void waitForSettle(double limit = 10.0) {
    ui::Snapshot::whenSettled([this] { ++settled; }, limit);
  }
  int settled = 0;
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
  ui::Window window;
  auto screen = std::make_shared<ui::ViewController>();
  window.setRootViewController(screen);
  window.makeKeyAndVisible();
  auto box = std::make_shared<ui::View>(ui::Rect(0, 0, 10, 10));
  screen->view()->addSubview(box);
  ui::View::animate(30, [&] { box->setAlpha(0); });
  ASSERT_TRUE(ui::View::animating());
  waitForSettle();
  clock().advance(1);
  EXPECT_EQ(settled, 0);
  ui::View::finishDrawnAnimations();
  clock().advance(0.3);
  EXPECT_EQ(settled, 1);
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
