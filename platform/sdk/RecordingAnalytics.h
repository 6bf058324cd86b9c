#pragma once

#include "platform/sdk/Analytics.h"

#include <string>
#include <vector>

namespace sdk {

// For tests: keeps the records in memory.
class RecordingAnalytics : public Analytics {
 public:
  const std::vector<Json>& records() const { return records_; }
  // The records of one type, in order.
  std::vector<Json> recordsOfType(const std::string& type) const;
  // Event ids, pages begun and pages ended, in order.
  std::vector<std::string> events() const;
  std::vector<std::string> pagesBegun() const;
  std::vector<std::string> pagesEnded() const;
  void clear() { records_.clear(); }

 protected:
  void write(const Json& record) override { records_.push_back(record); }

 private:
  std::vector<std::string> field(const std::string& type, const char* key) const;
  std::vector<Json> records_;
};

}  // namespace sdk
