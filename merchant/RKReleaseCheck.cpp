/*
 * Checks a release form's dictionary and stops at the first fault; also counts characters and
 * reads numbers from text.
 */
#include "merchant/RKReleaseCheck.h"

#include <cstdlib>

namespace RKReleaseCheck {

std::optional<std::string> firstFault(const Json& dictionary, bool anyPicture) {
  if (!dictionary.is_object()) return std::string(kIncomplete);
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (it.key() == "images") {
      if (!anyPicture) return std::string(kNeedPicture);
      continue;
    }
    // Exempt from the rule below that values must be non-empty strings.
    if (it.key() == "isSelectedPrivilege") continue;
    if (!it.value().is_string() || it.value().get<std::string>().empty()) return std::string(kIncomplete);
  }
  return std::nullopt;
}

std::size_t characterCount(const std::string& text) {
  std::size_t count = 0;
  for (unsigned char c : text) {
    // Skips UTF-8 continuation bytes (10xxxxxx): "行a" is four bytes but counts as 2.
    if ((c & 0xC0) != 0x80) ++count;
  }
  return count;
}

// Text with no leading number gives 0.
double floatValue(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

long long integerValue(const std::string& text) { return std::strtoll(text.c_str(), nullptr, 10); }

}  // namespace RKReleaseCheck
