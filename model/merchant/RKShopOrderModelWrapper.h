/*
 * Holds one page of trade rows as shared records.
 */
#pragma once

#include "model/merchant/RKShopOrderModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// One page of a shop's trade details.
class RKShopOrderModelWrapper : public foundation::Record {
 public:
  // Optional, so an unset list differs from an empty page; test it before iterating.
  std::optional<std::vector<std::shared_ptr<RKShopOrderModel>>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
