#include "platform/foundation/Scheduler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(SchedulerTest, TimerIntervalsAreWholeMillisecondsATimerCanHold) {
  constexpr int kMax = std::numeric_limits<int>::max();
  const struct {
    double seconds;
    int milliseconds;
  } cases[] = {
      {0, 0},
      {0.0004, 0},
      {0.0006, 1},
      {1.5, 1500},
      {60, 60000},
      {2147483.647, kMax},
      // A configured time-out of 1e10 s: converting 1e13 ms to int is undefined behaviour.
      {1e10, kMax},
      {std::numeric_limits<double>::infinity(), kMax},
      {-3, 0},
      {-std::numeric_limits<double>::infinity(), 0},
      {std::nan(""), 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(foundation::timerInterval(c.seconds), c.milliseconds) << c.seconds;
  }
}

}  // namespace
