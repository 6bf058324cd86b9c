#pragma once

#include "model/api/RKSalarysModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The stored salary ranges.
class RKSalarysModelWrapper : public foundation::Record {
 public:
  // Required: a stored list without it gives no wrapper.
  std::vector<std::shared_ptr<RKSalarysModel>> salarys;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("salarys", salarys, foundation::Required);
  }
};
