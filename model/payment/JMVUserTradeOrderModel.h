/*
 * Holds one go-to-shop order as optional texts, the shop's details included.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <optional>
#include <string>

// One go-to-shop order of the consumer's order list; status "0" to "5", "2" paid.
class JMVUserTradeOrderModel : public foundation::Record {
 public:
  std::optional<std::string> adId, adImage, amount, createTime, expireTime, finishTime;
  std::optional<std::string> id, ovPayment, orderNo, payment, shopAddress, shopId;
  // Coordinates are text and can be unset one by one, so check and convert both before using them
  // as a position.
  std::optional<std::string> shopLatitude, shopLongitude, shopLogo, shopName;
  std::optional<std::string> shopPhoneNo, status, thirdPayment, totalRebates, userId;

 protected:
  void describe(foundation::RecordFields& f) override;
};
