#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace foundation {

// Reads XML property lists (the bundle's "*.plist" resources) into JSON values: dict, array,
// string, integer, real, true and false; date and data arrive as their text.
class PropertyList {
 public:
  // Absent, with `error` set, when the text is not a well-formed property list.
  static std::optional<Json> parse(const std::string& xml, std::string* error = nullptr);
  // A bundle resource by name ("area.plist"); absent when missing or malformed.
  static std::optional<Json> fromResource(const std::string& name, std::string* error = nullptr);
};

}  // namespace foundation
