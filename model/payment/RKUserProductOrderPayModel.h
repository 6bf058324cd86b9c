#pragma once

#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// A goods order as the service reports it after a payment and in the order detail.
class RKUserProductOrderPayModel : public foundation::Record {
 public:
  std::optional<std::string> ovPaymentAmount, orderNo, orderId, paymentNotifyUrl;
  std::optional<std::string> paymentPlatform, thirdPaymentAmount;
  std::shared_ptr<RKUserProductTradeOrderDetialModel> orderPaymentResult;

 protected:
  void describe(foundation::RecordFields& f) override;
};
