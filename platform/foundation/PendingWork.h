#pragma once

#include <memory>

namespace foundation {

// Work in flight that will change what the screen shows (requests, picture downloads), so that a
// caller can wait until the screen has settled. Main thread only.
class PendingWork {
 public:
  // Counts one piece of work until the returned token goes.
  static std::shared_ptr<void> begin();
  static int count();
};

}  // namespace foundation
