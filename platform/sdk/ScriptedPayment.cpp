/*
 * Records each payment and registers it as waiting, then ends it from the script or through
 * complete(). Both ways go through finish() with the number wait() gave.
 */
#include "platform/sdk/ScriptedPayment.h"

#include "platform/sdk/MainQueue.h"

namespace sdk {

void ScriptedPayment::payOrder(const std::string& orderStr, const std::string& fromScheme, ResultHandler callback) {
  orders_.push_back({orderStr, fromScheme});
  unsigned long payment = wait(fromScheme, std::move(callback));
  if (scripted_.empty()) return;
  Scripted next = scripted_.front();
  scripted_.pop_front();
  std::weak_ptr<bool> alive = alive_;
  // The task holds a raw this, so the weak pointer stops it once the payment object is gone.
  MainQueue::postAfter(next.delay, [this, alive, payment, status = next.status] {
    if (!alive.expired()) finish(payment, result(status));
  });
}

void ScriptedPayment::script(const std::string& resultStatus, double delay) {
  scripted_.push_back({resultStatus, delay});
}

bool ScriptedPayment::complete(const std::string& resultStatus, const std::string& memo) {
  // Number 0 means nothing waits.
  unsigned long payment = oldestWaiting();
  return payment != 0 && finish(payment, result(resultStatus, memo));
}

}  // namespace sdk
