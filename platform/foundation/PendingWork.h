#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace foundation {

// Work in flight that will change what the screen shows (requests, picture downloads), so that a
// caller can wait until the screen has settled. Main thread only.
class PendingWork {
 public:
  // Counts one piece of work until the returned token goes; `what` names it (a request's method
  // and address) for whoever waited too long for it; `abandon`, when given, ends it early.
  static std::shared_ptr<void> begin(std::string what = {}, std::function<void()> abandon = {});
  static int count();
  // What is in flight now, oldest first.
  static std::vector<std::string> inFlight();
  // Tests only: ends what is in flight (each piece by its `abandon`) and counts no more of what
  // is left, so that one test's work is never counted in the next.
  static void abandonAll();
};

}  // namespace foundation
