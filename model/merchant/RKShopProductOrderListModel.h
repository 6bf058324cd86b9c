#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One goods order of a shop, with the receiver the goods go to; status "6" waits for delivery.
class RKShopProductOrderListModel : public foundation::Record {
 public:
  std::optional<std::string> advertisingId, title, commodityExpressFee, commodityPrice;
  std::optional<std::string> createTime, descp, id, image, orderAmount, orderNo;
  std::optional<std::string> quantity, status, websiteOrdersUrl, mobileNo, receiverName;
  std::optional<std::string> detailAddress, district;

 protected:
  void describe(foundation::RecordFields& f) override;
};
