/*
 * Turns optional texts into yes-or-no answers, with an absent text giving false before any
 * conversion is tried.
 */
#include "model/browse/RKAdMarks.h"

#include "platform/foundation/Json.h"

namespace RKAdMarks {

bool isTrue(const std::optional<std::string>& mark) {
  return mark && foundation::boolValue(Json(*mark));
}

bool isPublicWelfare(const std::optional<std::string>& questionTitle) {
  // Matches byte for byte, so even a trailing blank gives false.
  return questionTitle && *questionTitle == "此广告为公益广告";
}

bool isLargePicture(const std::optional<std::string>& type) {
  return type && foundation::integerValue(Json(*type)) == 1;
}

}  // namespace RKAdMarks
