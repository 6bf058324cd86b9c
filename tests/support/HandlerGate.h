#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace testsupport {

// A gate a service's handler passes through on its server thread: each handler that comes is
// counted and waits there until the test opens the gate, at most `most`, so that a request held up
// behind it shows as a failure, not a hang. pass() tells whether the gate was opened in time.
class HandlerGate {
 public:
  bool pass(std::chrono::seconds most = std::chrono::seconds(20)) {
    std::unique_lock<std::mutex> lock(mutex_);
    ++entered_;
    changed_.notify_all();
    return changed_.wait_for(lock, most, [this] { return open_; });
  }
  // Waits until `count` handlers have come, at most `most`; whether they have.
  bool waitEntered(std::size_t count = 1, std::chrono::seconds most = std::chrono::seconds(30)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, most, [&] { return entered_ >= count; });
  }
  std::size_t entered() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return entered_;
  }
  void open() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    changed_.notify_all();
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t entered_ = 0;
  bool open_ = false;
};

}  // namespace testsupport
