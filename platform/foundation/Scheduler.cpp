/*
 * Supplies the clock and timers behind the free functions now, after, async, every and cancel.
 * Each of them goes through Scheduler::shared() to the installed scheduler, by default one that
 * runs a QTimer per scheduled call. Its map from id to timer lets cancel find a pending timer; an
 * entry leaves it on cancel or when a one-shot fires. Delays in seconds become Qt's whole
 * milliseconds in timerInterval.
 */
#include "platform/foundation/Scheduler.h"

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <chrono>
#include <cmath>
#include <limits>
#include <map>

namespace foundation {

namespace {

class QtScheduler : public Scheduler {
 public:
  double now() const override {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
  }

  TimerId schedule(double seconds, double repeat, std::function<void()> fn) override {
    TimerId id = ++last_;
    auto* timer = new QTimer();
    timer->setTimerType(Qt::PreciseTimer);
    timer->setSingleShot(repeat <= 0);
    timer->setInterval(timerInterval(seconds));
    timers_[id] = timer;
    QObject::connect(timer, &QTimer::timeout, [this, id, repeat, fn = std::move(fn), timer]() mutable {
      if (repeat > 0) {
        // The first wait was `seconds`; from here on it is `repeat`: schedule(0, 5, fn) fires on
        // the next turn, then every 5000 ms.
        timer->setInterval(timerInterval(repeat));
        auto keep = fn;  // fn may cancel this timer
        keep();
        return;
      }
      // Forgotten before fn runs, so that cancelling its own id inside fn finds nothing.
      // deleteLater keeps this lambda, and the fn it holds, alive until control is back in the
      // event loop.
      timers_.erase(id);
      timer->deleteLater();
      fn();
    });
    timer->start();
    return id;
  }

  void cancel(TimerId id) override {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
  }

 private:
  TimerId last_ = 0;
  std::map<TimerId, QTimer*> timers_;
};

std::shared_ptr<Scheduler>& installed() {
  static std::shared_ptr<Scheduler> scheduler = std::make_shared<QtScheduler>();
  return scheduler;
}

}  // namespace

Scheduler& Scheduler::shared() { return *installed(); }

int timerInterval(double seconds) {
  constexpr int kMax = std::numeric_limits<int>::max();
  // 0.0006 s gives 1 ms, 0.0004 s gives 0.
  const double milliseconds = std::round(seconds * 1000.0);
  if (!(milliseconds > 0)) return 0;  // negative, zero or not a number
  // Converting a double beyond int's range is undefined; a huge time-out must still wait long.
  return milliseconds >= static_cast<double>(kMax) ? kMax : static_cast<int>(milliseconds);
}

void Scheduler::install(std::shared_ptr<Scheduler> scheduler) {
  installed() = scheduler ? std::move(scheduler) : std::make_shared<QtScheduler>();
}

double now() { return Scheduler::shared().now(); }
TimerId after(double seconds, std::function<void()> fn) {
  return Scheduler::shared().schedule(seconds, 0, std::move(fn));
}
void async(std::function<void()> fn) { Scheduler::shared().schedule(0, 0, std::move(fn)); }
TimerId every(double seconds, std::function<void()> fn) {
  return Scheduler::shared().schedule(seconds, seconds, std::move(fn));
}
void cancel(TimerId id) { Scheduler::shared().cancel(id); }

}  // namespace foundation
