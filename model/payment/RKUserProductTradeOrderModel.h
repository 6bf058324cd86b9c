#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One goods order of the consumer's goods order list; status "0" to "7".
class RKUserProductTradeOrderModel : public foundation::Record {
 public:
  std::optional<std::string> advertisingId, title, commodityExpressPrice, commodityPrice;
  std::optional<std::string> createTime, descp, id, image, orderAmount, orderNo;
  std::optional<std::string> quantity, status, userOvbDeduction;

 protected:
  void describe(foundation::RecordFields& f) override;
};
