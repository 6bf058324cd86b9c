#pragma once

#include "model/payment/RKUserOrderPaymentResult.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// The reply to a bill payment or an order status query. A thirdPaymentAmount above zero is what is
// left for the payment app.
class RKUserOrderStatusDetailModel : public foundation::Record {
 public:
  std::optional<std::string> orderNo, paymentNotifyUrl, paymentPlatform;
  std::optional<std::string> thirdPaymentAmount, ovPaymentAmount;
  std::shared_ptr<RKUserOrderPaymentResult> orderPaymentResult;

 protected:
  void describe(foundation::RecordFields& f) override;
};
