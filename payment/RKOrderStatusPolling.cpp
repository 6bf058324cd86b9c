/*
 * Runs a chain of timer, query and answer, where an unsettled answer sets the next timer.
 * Callbacks hold a weak pointer and their series number, so they do nothing once the object or
 * series is gone.
 */
#include "payment/RKOrderStatusPolling.h"

#include "payment/RKPayTheBillViewController.h"

#include <algorithm>

const std::vector<double>& RKOrderStatusPolling::delays() { return RKPayTheBillViewController::statusQueryDelays(); }

void RKOrderStatusPolling::start(Query query, std::function<void()> exhausted) {
  cancel();
  query_ = std::move(query);
  exhausted_ = std::move(exhausted);
  retryCount_ = 0;
  running_ = true;
  schedule();
}

void RKOrderStatusPolling::cancel() {
  // The new number also makes stale an answer still on its way, which stopping the timer cannot
  // reach.
  ++series_;
  running_ = false;
  if (timer_) foundation::cancel(timer_);
  timer_ = 0;
}

void RKOrderStatusPolling::schedule() {
  const auto& pauses = delays();
  const double delay = pauses[std::min<size_t>(static_cast<size_t>(retryCount_), pauses.size() - 1)];
  const unsigned series = series_;
  std::weak_ptr<RKOrderStatusPolling> weak = weak_from_this();
  timer_ = foundation::after(delay, [weak, series] {
    auto self = weak.lock();
    if (!self || series != self->series_) return;
    self->timer_ = 0;
    // Copied because the query may call start(), which replaces query_ while it runs.
    auto query = self->query_;
    query([weak, series](bool settled) {
      auto self = weak.lock();
      if (!self || series != self->series_) return;
      if (settled) {
        self->running_ = false;
        return;
      }
      // With four pauses, counts 0 to 2 lead to another query; an unsettled answer at 3 ends the
      // series.
      if (self->retryCount_ + 1 < static_cast<int>(delays().size())) {
        ++self->retryCount_;
        self->schedule();
        return;
      }
      self->running_ = false;
      if (auto exhausted = self->exhausted_) exhausted();
    });
  });
}
