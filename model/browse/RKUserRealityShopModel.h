#pragma once

#include "model/browse/RKUserRealityShopDetailModel.h"
#include "model/browse/RKUserRealityShopPrivilegeModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One in-shop offer: sold at an offer price to consumers who pay at the shop. Dates are
// milliseconds since 1970 as text.
class RKUserRealityShopModel : public foundation::Record {
 public:
  std::optional<std::string> descp;
  std::optional<std::string> id;
  std::optional<std::string> marketPrice;
  std::optional<std::string> price;
  std::optional<std::string> promotionEndDate;
  std::optional<std::string> promotionStartDate;
  std::optional<std::string> stock;
  std::optional<std::string> title;
  std::vector<std::string> images;
  std::shared_ptr<RKUserRealityShopPrivilegeModel> privilege;
  std::shared_ptr<RKUserRealityShopDetailModel> shop;

 protected:
  void describe(foundation::RecordFields& f) override;
};
