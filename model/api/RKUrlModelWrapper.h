#pragma once

#include "model/api/RKUrlModel.h"
#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <vector>

// The district-domain list: one base-address set per district.
class RKUrlModelWrapper : public foundation::Record {
 public:
  std::optional<std::vector<std::shared_ptr<RKUrlModel>>> domains;

 protected:
  void describe(foundation::RecordFields& f) override { f.records("domains", domains); }
};
