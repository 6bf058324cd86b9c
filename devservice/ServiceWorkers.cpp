/*
 * Runs queued tasks on a pool of threads that grows under load and shrinks when idle. enqueue
 * stamps each task with its arrival time and may start a thread; work takes tasks in order and
 * runs them with mutex_ released. A finishing thread moves its own handle from threads_ to ended_,
 * where a later enqueue or shutdown joins it.
 */
#include "devservice/ServiceWorkers.h"

#include <algorithm>
#include <utility>

namespace devservice {

namespace {
thread_local std::chrono::steady_clock::duration workersQueuedFor{};
}  // namespace

ServiceWorkers::ServiceWorkers(std::size_t base, std::size_t most, std::chrono::milliseconds idleEnd)
    : base_(base), most_(std::max(base, most)), idleEnd_(idleEnd) {
  std::lock_guard<std::mutex> lock(mutex_);
  for (std::size_t i = 0; i < base_; ++i) startThread();
}

ServiceWorkers::~ServiceWorkers() { shutdown(); }

std::chrono::steady_clock::duration ServiceWorkers::queuedFor() { return workersQueuedFor; }

void ServiceWorkers::startThread() {
  // The caller holds mutex_, which work() takes first, so the entry is in threads_ before the
  // thread looks itself up.
  std::thread thread([this] { work(); });
  const auto id = thread.get_id();
  threads_.emplace(id, std::move(thread));
}

void ServiceWorkers::enqueue(std::function<void()> task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    joinEnded();
    tasks_.push_back(Task{std::move(task), std::chrono::steady_clock::now()});
    // Every thread busy (or already woken for a task queued before): one more, within the bound.
    if (idle_ < tasks_.size() && threads_.size() < most_ && !shuttingDown_) startThread();
  }
  queuedSignal_.notify_one();
}

void ServiceWorkers::shutdown() {
  std::unique_lock<std::mutex> lock(mutex_);
  shuttingDown_ = true;
  queuedSignal_.notify_all();
  // Waiting releases mutex_, so the workers can drain the queue and leave.
  endedSignal_.wait(lock, [this] { return threads_.empty(); });
  joinEnded();
}

void ServiceWorkers::joinEnded() {
  // Joining under mutex_ cannot deadlock: a thread adds its handle while holding the mutex and
  // never takes it again.
  for (auto& thread : ended_) thread.join();
  ended_.clear();
}

void ServiceWorkers::work() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // A woken thread counts as idle until it has the mutex back, so enqueue compares idle_ with
    // the queue's length: 1 idle and 2 tasks start another thread.
    ++idle_;
    const bool woken = queuedSignal_.wait_for(lock, idleEnd_, [this] { return !tasks_.empty() || shuttingDown_; });
    --idle_;
    if (tasks_.empty()) {
      // With base_ 4, a fifth thread that times out leaves; a fourth waits again.
      if (shuttingDown_ || (!woken && threads_.size() > base_)) break;
      continue;
    }
    Task task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    workersQueuedFor = std::chrono::steady_clock::now() - task.queued;
    task.run();
    task.run = nullptr;  // what the task holds goes before the thread waits again
    workersQueuedFor = {};
    lock.lock();
  }
  // Joined by the next enqueue, or by shutdown: a thread cannot join itself.
  auto self = threads_.find(std::this_thread::get_id());
  ended_.push_back(std::move(self->second));
  threads_.erase(self);
  endedSignal_.notify_all();
}

}  // namespace devservice
