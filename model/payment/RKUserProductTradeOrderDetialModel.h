/*
 * Holds one goods order as optional texts together with a shared delivery address. The texts carry
 * no conversion or checks, so callers parse amounts and times themselves and compare the status as
 * a string.
 */
#pragma once

#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// The detail of a goods order with its delivery address; orderStatus "6" is paid and waiting for
// delivery, "7" shipped.
class RKUserProductTradeOrderDetialModel : public foundation::Record {
 public:
  std::optional<std::string> advertisingId, advertisingImage, advertisingTitle;
  std::optional<std::string> commodityExpressPrice, commodityMarketPrice, commodityPrice;
  std::optional<std::string> createTime, deliverTime, expireTime, expressCompany;
  std::optional<std::string> expressNo, finishTime, latitude, longitude, orderAmount;
  std::optional<std::string> orderNumber, orderStatus, quantity, receiptTime;
  std::optional<std::string> shopAddress, shopId, shopLogo, shopName, shopPhoneNo;
  std::optional<std::string> thirdPayment, totalRebates, userAccountDeduction;
  std::optional<std::string> userMessage, userOvbDeduction;
  // Unlike the texts this is a plain pointer, null until an address is set, so it needs a null
  // check before its members are read.
  std::shared_ptr<RKUserTradeAddressModel> userDistrict;

 protected:
  void describe(foundation::RecordFields& f) override;
};
