/*
 * Drives delayed, immediate and repeating work through the scheduler functions while the test
 * moves time by hand. Callbacks append a label and their elapsed time to a shared log, which is
 * compared with the expected order after each advance. Nothing runs until runPending or advance is
 * called, so a test can schedule and cancel freely beforehand.
 */
#include "platform/foundation/Scheduler.h"
#include "tests/support/AppTest.h"

#include <string>
#include <vector>

namespace {

using foundation::TimerId;

// The virtual clock, driven through the scheduler functions that the app uses.
class VirtualClockTest : public testsupport::AppTest {
 protected:
  std::vector<std::string> log;
  double start = 0;

  void SetUp() override {
    // The base set-up comes first, so that start is taken from the clock that the test goes on to
    // drive.
    AppTest::SetUp();
    start = foundation::now();
  }
  // Logs the label and the time elapsed since the start.
  std::function<void()> mark(const std::string& label) {
    return [this, label] { log.push_back(label + "@" + std::to_string(foundation::now() - start)); };
  }
  static std::string at(const std::string& label, double seconds) {
    return label + "@" + std::to_string(seconds);
  }
};

TEST_F(VirtualClockTest, DelaysRunInTimeOrderTiesInSchedulingOrder) {
  foundation::after(3, mark("c"));
  foundation::after(1, mark("a1"));
  foundation::after(2.5, mark("b"));
  foundation::after(1, mark("a2"));
  foundation::async(mark("now"));
  foundation::after(0, mark("zero"));
  // A negative delay counts as due now: it runs after "zero", in scheduling order, and logs time 0
  // rather than -2.
  foundation::after(-2, mark("negative"));

  clock().runPending();
  EXPECT_EQ(log, (std::vector<std::string>{at("now", 0), at("zero", 0), at("negative", 0)}));
  log.clear();
  clock().advance(0.999);
  EXPECT_TRUE(log.empty());
  clock().advance(0.001);  // due exactly at the end of the span: runs
  EXPECT_EQ(log, (std::vector<std::string>{at("a1", 1), at("a2", 1)}));
  log.clear();
  clock().advance(10);
  EXPECT_EQ(log, (std::vector<std::string>{at("b", 2.5), at("c", 3)}));
  EXPECT_EQ(clock().pendingCount(), 0u);
}

TEST_F(VirtualClockTest, NowMovesWithAdvanceAndStandsAtEachTimersDueTime) {
  EXPECT_DOUBLE_EQ(foundation::now(), testsupport::VirtualClock::kStart);
  clock().advance(2.5);
  EXPECT_DOUBLE_EQ(foundation::now() - start, 2.5);
  foundation::after(1.25, mark("t"));
  clock().advance(4);
  // Scheduled at 2.5, due at 3.75: the callback sees its own due time, not 6.5, where the advance
  // ends.
  EXPECT_EQ(log, (std::vector<std::string>{at("t", 3.75)}));
  EXPECT_DOUBLE_EQ(foundation::now() - start, 6.5);
  clock().advance(0);
  clock().advance(-3);  // time never runs backwards
  EXPECT_DOUBLE_EQ(foundation::now() - start, 6.5);
}

TEST_F(VirtualClockTest, WorkScheduledDuringAdvanceRunsIfDueWithinTheSpan) {
  foundation::after(1, [this] {
    mark("outer")();
    foundation::after(1, mark("inside"));     // due at 2: within the span
    foundation::after(10, mark("beyond"));    // due at 11: not yet
    foundation::async(mark("async"));         // due now, after the outer one
  });
  clock().advance(5);
  EXPECT_EQ(log, (std::vector<std::string>{at("outer", 1), at("async", 1), at("inside", 2)}));
  EXPECT_EQ(clock().pendingCount(), 1u);
  log.clear();
  clock().advance(6);
  EXPECT_EQ(log, (std::vector<std::string>{at("beyond", 11)}));
}

TEST_F(VirtualClockTest, RepeatingTimersAndCancel) {
  TimerId tick = foundation::every(1, mark("tick"));
  foundation::every(1.5, mark("slow"));
  clock().advance(3.5);
  // Both timers are due at 3. The tick comes first although slow last ran earlier (1.5 against 2),
  // so the tie follows the order in which the timers were created.
  EXPECT_EQ(log, (std::vector<std::string>{at("tick", 1), at("slow", 1.5), at("tick", 2), at("tick", 3),
                                           at("slow", 3)}));
  log.clear();
  foundation::cancel(tick);
  foundation::cancel(tick);    // twice: nothing
  foundation::cancel(999999);  // unknown: nothing
  clock().advance(1.5);
  EXPECT_EQ(log, (std::vector<std::string>{at("slow", 4.5)}));
}

TEST_F(VirtualClockTest, ATimerCanCancelItselfOrAnother) {
  int calls = 0;
  TimerId self = 0;
  // The callback captures self by reference because the id is known only once every() has
  // returned. It cancels on its second run, at 2, and the remaining eight seconds add no calls.
  self = foundation::every(1, [&] {
    if (++calls == 2) foundation::cancel(self);
  });
  TimerId victim = foundation::after(5, mark("victim"));
  foundation::after(4, [&] { foundation::cancel(victim); });
  // The callback still uses its captures after cancelling its own timer, so the running function
  // must outlive the cancel.
  TimerId oneShot = foundation::after(2, [&] { foundation::cancel(oneShot); mark("oneShot")(); });
  clock().advance(10);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(log, (std::vector<std::string>{at("oneShot", 2)}));
  EXPECT_EQ(clock().pendingCount(), 0u);
}

TEST_F(VirtualClockTest, CancelBeforeDue) {
  TimerId id = foundation::after(1, mark("never"));
  foundation::async(mark("kept"));
  // Cancelling takes out this one timer only; the work queued beside it still runs, at time 0.
  foundation::cancel(id);
  clock().advance(2);
  EXPECT_EQ(log, (std::vector<std::string>{at("kept", 0)}));
}

}  // namespace
