#pragma once

#include "platform/foundation/Scheduler.h"
#include "tests/support/DemoDay.h"

#include <atomic>
#include <functional>
#include <map>
#include <utility>

namespace testsupport {

// A scheduler whose time moves only when the test says so. It starts on the tests' day of the
// demo; the demo's clock reads it while a test runs (AppTest), and it may be read from any thread.
class VirtualClock : public foundation::Scheduler {
 public:
  static constexpr double kStart = demotest::kDemoTestStartMs / 1000.0;
  explicit VirtualClock(double start = kStart) : now_(start) {}

  double now() const override { return now_.load(); }
  foundation::TimerId schedule(double seconds, double repeat, std::function<void()> fn) override;
  void cancel(foundation::TimerId id) override;

  // Moves time forward, running everything that falls due in time order (ties in the order
  // they were scheduled); work scheduled meanwhile runs too if it falls due within the span.
  void advance(double seconds);
  // Runs what is due now (async work and zero delays).
  void runPending() { advance(0); }
  size_t pendingCount() const { return timers_.size(); }

 private:
  struct Timer {
    double repeat;
    std::function<void()> fn;
  };
  std::atomic<double> now_;
  foundation::TimerId last_ = 0;
  // Ordered by due time, then by id: the scheduling order.
  std::map<std::pair<double, foundation::TimerId>, Timer> timers_;
};

}  // namespace testsupport
