/*
 * Answers reverse geocoding from a script: each accepted point is recorded, then its handler is
 * queued in answers_ until a scripted or released answer reaches it.
 */
#include "platform/sdk/ScriptedGeoCodeSearch.h"

namespace sdk {

bool ScriptedGeoCodeSearch::reverseGeoCode(const Coordinate& point, ReverseGeoCodeHandler handler) {
  if (refuses_) return false;
  requests_.push_back(point);
  answers_.request([handler = std::move(handler), point](const Answer& answer) {
    // The answer is const and may carry any location, so a copy is stamped with the point asked
    // about.
    ReverseGeoCodeResult result = answer.result;
    result.location = point;
    if (handler) handler(result, answer.errorCode);
  });
  return true;
}

ScriptedGeoCodeSearch::Answer ScriptedGeoCodeSearch::place(const std::string& province, const std::string& city,
                                                           const std::string& district,
                                                           const std::string& streetName,
                                                           const std::string& streetNumber) {
  Answer answer;
  answer.result.addressDetail = {province, city, district, streetName, streetNumber};
  // Parts are joined without separators: "A", "B", "C" give "ABC".
  answer.result.address = province + city + district + streetName + streetNumber;
  return answer;
}

}  // namespace sdk
