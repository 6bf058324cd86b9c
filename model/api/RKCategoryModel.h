#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// An ad category; the type of a merchant ad's "category".
class RKCategoryModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> icon;
  std::optional<std::string> listIcon;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.text("icon", icon);
    f.text("listIcon", listIcon);
  }
};
