/*
 * Process-wide state for at most one pending transition: run() first ends whatever is pending,
 * then calls the new finish at once or stores it under a timer. Callbacks queued meanwhile run
 * right after that finish.
 */
#include "platform/ui/Transition.h"

#include "platform/foundation/Scheduler.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace ui {

namespace {
std::function<void()> pending;
std::uint64_t pendingId = 0;
foundation::TimerId pendingTimer = 0;
std::vector<std::function<void()>> afterPending;

// The running transition's finish, then what waited for it (what a transition the finish starts
// waits for that one).
void finishNow(const std::function<void()>& finish) {
  // Taken out before finish() runs, so that callbacks queued during it join the next transition's
  // list.
  auto waiting = std::exchange(afterPending, {});
  finish();
  for (auto& then : waiting) then();
}
}  // namespace

void Transition::run(bool animated, std::function<void()> finish) {
  finishPending();
  if (!animated) {
    if (finish) finish();
    return;
  }
  pending = std::move(finish);
  std::uint64_t id = ++pendingId;
  pendingTimer = foundation::after(duration, [id] {
    // A timer overtaken by finishPending() or a newer run() carries an old id and does nothing.
    if (id != pendingId || !pending) return;
    auto f = std::move(pending);
    pending = nullptr;
    pendingTimer = 0;
    finishNow(std::move(f));
  });
}

void Transition::finishPending() {
  if (!pending) return;
  auto f = std::move(pending);
  // Cleared before the finish is called, so a finish that calls run() cannot finish this one
  // again.
  pending = nullptr;
  if (pendingTimer) foundation::cancel(pendingTimer);
  pendingTimer = 0;
  ++pendingId;
  finishNow(std::move(f));
}

bool Transition::isRunning() { return static_cast<bool>(pending); }

void Transition::whenFinished(std::function<void()> then) {
  if (!isRunning()) return then();
  afterPending.push_back(std::move(then));
}

}  // namespace ui
