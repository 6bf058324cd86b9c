/*
 * Holds a district as three optional texts and maps them to JSON; unlike RKDistrictsModel it has
 * no children, so it cannot serve as a tree node.
 */
#pragma once

#include "platform/foundation/Record.h"

#include <memory>
#include <optional>
#include <string>

// The district of a shop's detail record.
class RKDistrictModel : public foundation::Record {
 public:
  std::optional<std::string> id;
  std::optional<std::string> name;
  std::optional<std::string> districtName;

 protected:
  void describe(foundation::RecordFields& f) override {
    f.text("id", id);
    f.text("name", name);
    f.text("districtName", districtName);
  }
};
