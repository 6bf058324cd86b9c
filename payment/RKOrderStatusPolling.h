#pragma once

#include "platform/foundation/Scheduler.h"

#include <functional>
#include <memory>
#include <vector>

// The status queries that follow the payment app's success, four at most. The service hears of a
// payment a moment after the app does, so each query waits a little longer than the one before;
// the series ends when an answer settles it or after the last query.
class RKOrderStatusPolling : public std::enable_shared_from_this<RKOrderStatusPolling> {
 public:
  // The pause before each query, in seconds: the bill's.
  static const std::vector<double>& delays();

  // One query: call `answer` once with true when the reply settles the order (the series stops)
  // or false to go on asking.
  using Query = std::function<void(std::function<void(bool settled)> answer)>;

  static std::shared_ptr<RKOrderStatusPolling> create() { return std::shared_ptr<RKOrderStatusPolling>(new RKOrderStatusPolling); }
  ~RKOrderStatusPolling() { cancel(); }

  // Starts a new series (ending any earlier one). `exhausted` runs when the last query leaves
  // the order unsettled.
  void start(Query query, std::function<void()> exhausted);
  // Ends the series: no further query is sent and pending answers are dropped.
  void cancel();
  bool isRunning() const { return running_; }
  // Queries repeated after the first in the current series.
  int retryCount() const { return retryCount_; }

 private:
  RKOrderStatusPolling() = default;
  void schedule();

  Query query_;
  std::function<void()> exhausted_;
  unsigned series_ = 0;
  int retryCount_ = 0;
  bool running_ = false;
  foundation::TimerId timer_ = 0;
};
