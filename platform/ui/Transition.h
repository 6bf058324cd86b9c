#pragma once

// Platform-internal: screen transitions. An animated transition ends after `duration` on the
// main-queue scheduler; a new transition first finishes the one still running, so the appearance
// calls never interleave.

#include <functional>

namespace ui {

class Transition {
 public:
  static constexpr double duration = 0.35;
  static void run(bool animated, std::function<void()> finish);
  static void finishPending();
  static bool isRunning();
  // Runs `then` once the running transition has ended, its screens' appearance calls made (at
  // once when none runs).
  static void whenFinished(std::function<void()> then);
};

}  // namespace ui
