#include "platform/foundation/PendingWork.h"

namespace foundation {

namespace {
int running = 0;
}

std::shared_ptr<void> PendingWork::begin() {
  ++running;
  return std::shared_ptr<void>(nullptr, [](void*) { --running; });
}

int PendingWork::count() { return running; }

}  // namespace foundation
