#pragma once

#include "model/api/RKIndustryModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The stored industry tree.
class RKIndustryModelWrapper : public foundation::Record {
 public:
  // Required: a stored list without it gives no wrapper.
  std::vector<std::shared_ptr<RKIndustryModel>> industrys;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("industrys", industrys, foundation::Required);
  }
};
