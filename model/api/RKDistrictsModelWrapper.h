#pragma once

#include "model/api/RKDistrictsModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The stored district tree: provinces and the four municipalities at the top.
class RKDistrictsModelWrapper : public foundation::Record {
 public:
  // Optional: absent when the stored object lacks it.
  std::optional<std::vector<std::shared_ptr<RKDistrictsModel>>> districts;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.records("districts", districts);
  }
};
