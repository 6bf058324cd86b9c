#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A node of the industry tree; also the industry of a shop or an ad.
class RKIndustryModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> icon;
  std::optional<std::string> iconHover;
  // Absent for a leaf; nests to any depth.
  std::optional<std::vector<std::shared_ptr<RKIndustryModel>>> children;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.text("icon", icon);
    f.text("iconHover", iconHover);
    f.records("children", children);
  }
};
