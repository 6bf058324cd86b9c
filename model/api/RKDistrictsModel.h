#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A node of the district tree: province, city, district.
class RKDistrictsModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> districtName;
  // Absent for a leaf; nests to any depth.
  std::optional<std::vector<std::shared_ptr<RKDistrictsModel>>> children;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.text("districtName", districtName);
    f.records("children", children);
  }
};
