#pragma once

#include "model/api/RKBasicDataVersionModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The basic-data version list (the "data" of its reply).
class RKBasicDataVersionModelWrapper : public foundation::Record {
 public:
  // Optional: absent when the stored object lacks it.
  std::optional<std::vector<std::shared_ptr<RKBasicDataVersionModel>>> versions;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("versions", versions);
  }
};
