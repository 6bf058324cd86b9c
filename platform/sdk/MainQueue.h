#pragma once

#include <functional>

namespace sdk {

// Delivery of SDK answers on the main queue. The vendor SDKs answer on the main thread even
// when a search was started from a worker thread; this keeps that promise.
class MainQueue {
 public:
  // Runs fn on the main queue on a later turn (foundation::async); from another thread it is
  // first handed to the main thread's event loop.
  static void post(std::function<void()> fn);
  // Runs fn on the main queue `seconds` from now (from any thread, like post).
  static void postAfter(double seconds, std::function<void()> fn);
  static bool isMainThread();
};

}  // namespace sdk
