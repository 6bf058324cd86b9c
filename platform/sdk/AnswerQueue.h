#pragma once

#include "platform/sdk/MainQueue.h"

#include <deque>
#include <functional>
#include <utility>

namespace sdk {

// The answering side of a scripted SDK: each request takes the next scripted answer, delivered on
// the main queue after that answer's delay; a request that finds none is held until the test
// releases it. Lets a test choose what an SDK answers and when (also out of order).
template <typename Answer>
class AnswerQueue {
 public:
  using Deliver = std::function<void(const Answer&)>;

  // The next request takes this answer, `delay` seconds after it is made (0: on the next turn).
  void script(Answer answer, double delay = 0) { scripted_.push_back({std::move(answer), delay}); }
  size_t scriptedCount() const { return scripted_.size(); }

  void request(Deliver deliver) {
    if (scripted_.empty()) {
      held_.push_back(std::move(deliver));
      return;
    }
    Scripted next = std::move(scripted_.front());
    scripted_.pop_front();
    deliverLater(std::move(deliver), std::move(next.answer), next.delay);
  }

  size_t heldCount() const { return held_.size(); }
  // Answers the held request at `index` (0: the oldest); false when there is none.
  bool release(Answer answer, size_t index = 0, double delay = 0) {
    if (index >= held_.size()) return false;
    Deliver deliver = std::move(held_[index]);
    held_.erase(held_.begin() + static_cast<long>(index));
    deliverLater(std::move(deliver), std::move(answer), delay);
    return true;
  }

  // Drops scripted answers and held requests (held requests are then never answered).
  void clear() {
    scripted_.clear();
    held_.clear();
  }

 private:
  struct Scripted {
    Answer answer;
    double delay;
  };

  static void deliverLater(Deliver deliver, Answer answer, double delay) {
    MainQueue::postAfter(delay, [deliver = std::move(deliver), answer = std::move(answer)] {
      if (deliver) deliver(answer);
    });
  }

  std::deque<Scripted> scripted_;
  std::deque<Deliver> held_;
};

}  // namespace sdk
