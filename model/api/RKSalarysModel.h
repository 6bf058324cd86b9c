/*
 * Holds one salary entry as optional texts and maps them to JSON; range is text too, so comparing
 * two entries by amount needs parsing first.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// A salary range entry.
class RKSalarysModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> profession;
  std::optional<std::string> range;
  std::optional<std::string> icon;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("profession", profession);
    f.text("range", range);
    f.text("icon", icon);
  }
};
