/*
 * Holds one page of goods orders as shared records.
 */
#pragma once

#include "model/merchant/RKShopProductOrderListModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// One page of a shop's goods orders.
class RKShopProductOrderListModelWrapper : public foundation::Record {
 public:
  // Unset and empty are different states here, so test the optional before iterating over it.
  std::optional<std::vector<std::shared_ptr<RKShopProductOrderListModel>>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
