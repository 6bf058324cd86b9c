#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// The district of a managed store; only its id is used.
class RKDistrictsTmpModel : public foundation::Record {
 public:
  std::optional<std::string> id;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
  }
};
