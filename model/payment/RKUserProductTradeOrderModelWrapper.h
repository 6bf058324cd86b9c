/*
 * Carries one list of shared goods order records, using the same "content" layout as the deposit
 * page but with a different element type.
 */
#pragma once

#include "model/payment/RKUserProductTradeOrderModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// One page of the consumer's goods orders.
class RKUserProductTradeOrderModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKUserProductTradeOrderModel>>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
