#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace devservice {

// The service's threads, one per connection it answers: `base` of them always, and more, up to
// `most`, while every one is busy (a change waiting for the database holds its thread, and the
// request behind it should not wait for that). A thread beyond `base` ends once it has had nothing
// to do for `idleEnd`, so that an idle service costs what it did before a burst.
class ServiceWorkers final : public httplib::TaskQueue {
 public:
  ServiceWorkers(std::size_t base, std::size_t most, std::chrono::milliseconds idleEnd);
  ~ServiceWorkers() override;
  ServiceWorkers(const ServiceWorkers&) = delete;
  ServiceWorkers& operator=(const ServiceWorkers&) = delete;

  void enqueue(std::function<void()> task) override;
  // Runs what is queued, then ends every thread.
  void shutdown() override;

  // How long the task the calling thread runs waited for a thread; zero on any other thread.
  static std::chrono::steady_clock::duration queuedFor();

 private:
  struct Task {
    std::function<void()> run;
    std::chrono::steady_clock::time_point queued;
  };
  // Called with mutex_ held.
  void startThread();
  void work();
  // Joins the threads that ended for want of work. Called with mutex_ held.
  void joinEnded();

  const std::size_t base_;
  const std::size_t most_;
  const std::chrono::milliseconds idleEnd_;
  std::mutex mutex_;
  std::condition_variable queuedSignal_;
  std::condition_variable endedSignal_;
  std::deque<Task> tasks_;
  std::map<std::thread::id, std::thread> threads_;
  std::vector<std::thread> ended_;
  std::size_t idle_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace devservice
