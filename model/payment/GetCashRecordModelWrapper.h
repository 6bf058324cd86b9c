/*
 * Holds one page of withdrawals as shared records.
 */
#pragma once

#include "model/payment/GetCashRecordModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// One page of the user's withdrawals.
class GetCashRecordModelWrapper : public foundation::Record {
 public:
  // An unset list is not the same as an empty page, so test it first.
  std::optional<std::vector<std::shared_ptr<GetCashRecordModel>>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
