#include "platform/ui/Transition.h"

#include "platform/foundation/Scheduler.h"

#include <cstdint>

namespace ui {

namespace {
std::function<void()> pending;
std::uint64_t pendingId = 0;
foundation::TimerId pendingTimer = 0;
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
    if (id != pendingId || !pending) return;
    auto f = std::move(pending);
    pending = nullptr;
    pendingTimer = 0;
    f();
  });
}

void Transition::finishPending() {
  if (!pending) return;
  auto f = std::move(pending);
  pending = nullptr;
  if (pendingTimer) foundation::cancel(pendingTimer);
  pendingTimer = 0;
  ++pendingId;
  f();
}

bool Transition::isRunning() { return static_cast<bool>(pending); }

}  // namespace ui
