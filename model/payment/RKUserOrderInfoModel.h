#pragma once

#include "model/payment/RKOrderInfoPrivilegesModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A go-to-shop order ready to be paid, as the bill screen shows it. Amounts are yuan texts, times
// milliseconds since 1970 as text.
class RKUserOrderInfoModel : public foundation::Record {
 public:
  std::optional<std::string> advertisingId, advertisingImage, balance, ovbBalance;
  std::optional<std::string> createTime, latitude, longitude, orderId, orderNo;
  std::optional<std::string> shopAddress, shopId, shopName, shopPhoneNo, status, userId;
  std::optional<std::vector<std::shared_ptr<RKOrderInfoPrivilegesModel>>> privileges;

 protected:
  void describe(foundation::RecordFields& f) override;
};
