/*
 * Keeps timers in a map sorted by due time, then id, and runs the due ones inside advance, on its
 * caller's thread.
 */
#include "tests/support/VirtualClock.h"

namespace testsupport {

foundation::TimerId VirtualClock::schedule(double seconds, double repeat, std::function<void()> fn) {
  foundation::TimerId id = ++last_;
  timers_.emplace(std::make_pair(now_.load() + (seconds > 0 ? seconds : 0), id), Timer{repeat, std::move(fn)});
  return id;
}

void VirtualClock::cancel(foundation::TimerId id) {
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    if (it->first.second == id) {
      timers_.erase(it);
      return;
    }
  }
}

void VirtualClock::advance(double seconds) {
  const double end = now_.load() + (seconds > 0 ? seconds : 0);
  while (!timers_.empty() && timers_.begin()->first.first <= end) {
    // Taken out of the map before it runs, so its callback may schedule or cancel without
    // upsetting the loop.
    auto node = timers_.extract(timers_.begin());
    if (node.key().first > now_.load()) now_ = node.key().first;
    Timer timer = std::move(node.mapped());
    if (timer.repeat > 0) {
      // Keep the id so that the callback can cancel its own timer.
      timers_.emplace(std::make_pair(now_.load() + timer.repeat, node.key().second), timer);
    }
    timer.fn();
  }
  // A callback that advanced the clock itself may have passed end already; time must not go back.
  if (end > now_.load()) now_ = end;
}

}  // namespace testsupport
