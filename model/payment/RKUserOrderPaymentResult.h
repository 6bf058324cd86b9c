/*
 * Holds the paid order as optional texts plus a list of shared privilege records, so a value that
 * was never set can be told from an empty one.
 */
#pragma once

#include "model/payment/RKUserPrivilegeInfos.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The state of a go-to-shop order after a payment; orderStatus "2" is completed.
class RKUserOrderPaymentResult : public foundation::Record {
 public:
  std::optional<std::string> advertisingId, advertisingImage, createTime, finishTime;
  std::optional<std::string> latitude, longitude, orderAmount, orderNumber, orderStatus;
  std::optional<std::string> shopAddress, shopId, shopLogo, shopName, shopPhoneNo;
  std::optional<std::string> thirdPaymentAmount, totalRebates, userAccountDeduction;
  std::optional<std::string> ovbDeduction;
  // Two levels can be missing, the list itself and, as these are pointers, an entry in it; a
  // reader has to allow for both.
  std::optional<std::vector<std::shared_ptr<RKUserPrivilegeInfos>>> privilegeInfos;

 protected:
  void describe(foundation::RecordFields& f) override;
};
