#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// A targeting distance range: its value and its label.
class RKRangeModel : public foundation::Record {
 public:
  std::optional<std::string> distance;
  std::optional<std::string> name;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("distance", distance);
    f.text("name", name);
  }
};
