#pragma once

#include "model/api/RKRangeModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The stored distance ranges.
class RKRangeModelWrapper : public foundation::Record {
 public:
  // Optional: absent when the stored object lacks it.
  std::optional<std::vector<std::shared_ptr<RKRangeModel>>> ranges;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("ranges", ranges);
  }
};
