#pragma once

#include <cstdint>
#include <functional>
#include <memory>

namespace foundation {

using TimerId = std::uint64_t;

// The main queue's clock and timers. Production runs on Qt's event loop; tests install a
// virtual clock so that delays run when the test advances time.
class Scheduler {
 public:
  virtual ~Scheduler() = default;

  // Seconds since 1970, with fraction.
  virtual double now() const = 0;
  // Runs fn on the main queue after `seconds` (0: on the next turn), then every `repeat`
  // seconds when repeat > 0, until cancelled.
  virtual TimerId schedule(double seconds, double repeat, std::function<void()> fn) = 0;
  // Cancelling an unknown or finished timer does nothing.
  virtual void cancel(TimerId id) = 0;

  // The scheduler in force; the Qt one unless another was installed.
  static Scheduler& shared();
  // Installs a scheduler (null restores the Qt one).
  static void install(std::shared_ptr<Scheduler> scheduler);
};

// The whole milliseconds a timer of the main queue waits for `seconds`: rounded, never below 0
// nor above what a timer holds (about 24.8 days); not a number waits 0.
int timerInterval(double seconds);

double now();
TimerId after(double seconds, std::function<void()> fn);
void async(std::function<void()> fn);
TimerId every(double seconds, std::function<void()> fn);
void cancel(TimerId id);

}  // namespace foundation
