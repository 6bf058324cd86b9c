#pragma once

#include "platform/sdk/Analytics.h"

#include <filesystem>

namespace sdk {

// Appends each record as one line of JSON to "analytics.jsonl" in the data directory
// (foundation::UserDefaults::dataDirectory() at the time of the write). The file stays on this
// machine, so the encryption setting is recorded but the lines are plain; every record is
// written at once whatever the report policy.
class DesktopAnalytics : public Analytics {
 public:
  static std::filesystem::path file();

 protected:
  void write(const Json& record) override;

 private:
  bool warned_ = false;
};

}  // namespace sdk
