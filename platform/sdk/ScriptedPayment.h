#pragma once

#include "platform/sdk/Payment.h"

#include <deque>
#include <memory>
#include <vector>

namespace sdk {

// For tests: records each payment. A payment takes the next scripted result (at once or after a
// delay); without one it waits until the test completes it, or until a result URL comes back
// through processOrderWithPaymentResult().
class ScriptedPayment : public Payment {
 public:
  struct Order {
    std::string orderStr;
    std::string scheme;
  };

  void payOrder(const std::string& orderStr, const std::string& fromScheme, ResultHandler callback) override;

  // The next payment ends with this status, `delay` seconds after it is handed over.
  void script(const std::string& resultStatus, double delay = 0);
  // Ends the payment that has waited longest with this status; false when none waits.
  bool complete(const std::string& resultStatus, const std::string& memo = "");

  const std::vector<Order>& orders() const { return orders_; }

 private:
  struct Scripted {
    std::string status;
    double delay;
  };
  std::deque<Scripted> scripted_;
  std::vector<Order> orders_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
