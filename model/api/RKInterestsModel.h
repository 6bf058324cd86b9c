#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// An interest tag. "isSelected" is a text flag the interest picker sets to "1" or "0".
class RKInterestsModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> icon;
  std::optional<std::string> isSelected;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.text("icon", icon);
    f.text("isSelected", isSelected);
  }
};
