/*
 * Brings work to the main thread and gives it to the scheduler there, at once or after a delay. On
 * another thread the whole scheduling step is queued to the application's thread, so a delay
 * starts counting only when that step runs.
 */
#include "platform/sdk/MainQueue.h"

#include "platform/foundation/Scheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

namespace sdk {

bool MainQueue::isMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return !app || QThread::currentThread() == app->thread();
}

void MainQueue::post(std::function<void()> fn) { postAfter(0, std::move(fn)); }

void MainQueue::postAfter(double seconds, std::function<void()> fn) {
  auto schedule = [seconds, fn = std::move(fn)]() mutable {
    if (seconds > 0) {
      foundation::after(seconds, std::move(fn));
    } else {
      foundation::async(std::move(fn));
    }
  };
  if (isMainThread()) {
    schedule();
    return;
  }
  // The scheduler and its timers belong to the main thread.
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(schedule), Qt::QueuedConnection);
}

}  // namespace sdk
