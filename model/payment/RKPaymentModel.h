#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One merchant deposit (a purchase of answer counts). status: 0 waiting for payment, 1 succeeded,
// 2 failed; paymentPlatform: 0 Alipay, 1 WeChat Pay.
class RKPaymentModel : public foundation::Record {
 public:
  std::optional<std::string> id, title, descp, target, totalFee;
  std::optional<int> status;
  std::optional<int> paymentPlatform;
  std::optional<std::string> createTime, notifyUrl;

 protected:
  void describe(foundation::RecordFields& f) override;
};
