#pragma once

#include "model/api/RKInterestsModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The stored interest tags.
class RKInterestsModelWrapper : public foundation::Record {
 public:
  // Required: a stored list without it gives no wrapper.
  std::vector<std::shared_ptr<RKInterestsModel>> interests;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("interests", interests, foundation::Required);
  }
};
