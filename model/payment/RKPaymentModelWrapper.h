/*
 * Carries one list of shared deposit records. An absent list and an empty list are different
 * states, so the optional has to be checked before iterating.
 */
#pragma once

#include "model/payment/RKPaymentModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// One page of a shop's deposits.
class RKPaymentModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKPaymentModel>>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
