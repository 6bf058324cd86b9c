/*
 * Answers questions about the recorded analytics by scanning all records in the order written and
 * returning copies, which a later clear() leaves intact. A record of the right type that lacks the
 * key gives an empty string, so positions still match the records.
 */
#include "platform/sdk/RecordingAnalytics.h"

namespace sdk {

std::vector<Json> RecordingAnalytics::recordsOfType(const std::string& type) const {
  std::vector<Json> found;
  for (const Json& r : records_) {
    if (r.value("type", "") == type) found.push_back(r);
  }
  return found;
}

std::vector<std::string> RecordingAnalytics::field(const std::string& type, const char* key) const {
  std::vector<std::string> values;
  for (const Json& r : recordsOfType(type)) values.push_back(r.value(key, ""));
  return values;
}

std::vector<std::string> RecordingAnalytics::events() const { return field("event", "event"); }
std::vector<std::string> RecordingAnalytics::pagesBegun() const { return field("pageBegin", "page"); }
std::vector<std::string> RecordingAnalytics::pagesEnded() const { return field("pageEnd", "page"); }

}  // namespace sdk
