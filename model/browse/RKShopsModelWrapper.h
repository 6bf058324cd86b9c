#pragma once

#include "model/browse/RKShopsModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// One page of followed shops; an absent list reads as empty.
class RKShopsModelWrapper : public foundation::Record {
 public:
  std::vector<std::shared_ptr<RKShopsModel>> content;

 protected:
  void describe(foundation::RecordFields& f) override;
};
