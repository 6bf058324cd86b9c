#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// A node of the occupation tree; also the type of the user's "work".
class RKWorksModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> listIcon;
  // Absent for a leaf; nests to any depth.
  std::optional<std::vector<std::shared_ptr<RKWorksModel>>> children;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.text("listIcon", listIcon);
    f.records("children", children);
  }
};
