#pragma once

#include <memory>
#include <string>
#include <vector>

namespace foundation {

// Work in flight that will change what the screen shows (requests, picture downloads), so that a
// caller can wait until the screen has settled. Main thread only.
class PendingWork {
 public:
  // Counts one piece of work until the returned token goes; `what` names it (a request's method
  // and address) for whoever waited too long for it.
  static std::shared_ptr<void> begin(std::string what = {});
  static int count();
  // What is in flight now, oldest first.
  static std::vector<std::string> inFlight();
};

}  // namespace foundation
