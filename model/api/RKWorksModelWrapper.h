#pragma once

#include "model/api/RKWorksModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The stored occupation tree.
class RKWorksModelWrapper : public foundation::Record {
 public:
  // Required: a stored list without it gives no wrapper.
  std::vector<std::shared_ptr<RKWorksModel>> works;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("works", works, foundation::Required);
  }
};
