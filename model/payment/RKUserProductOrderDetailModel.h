#pragma once

#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// What one piece of goods costs the signed-in user before the order is made: the goods, the
// money and coin parts of the price, the delivery fee, the user's balances and saved address.
class RKUserProductOrderDetailModel : public foundation::Record {
 public:
  std::optional<std::string> advertisingId, advertisingImage, advertisingTitle, balance;
  std::optional<std::string> commodityExpressPrice, commodityMarketPrice, commodityPrice, createTime;
  std::optional<std::string> latitude, longitude, ovbAmount, ovbBalance, quantity;
  std::optional<std::string> shopAddress, shopId, shopName, shopPhoneNo, status, stock, userId;
  std::shared_ptr<RKUserTradeAddressModel> userDistrict;

 protected:
  void describe(foundation::RecordFields& f) override;
};
