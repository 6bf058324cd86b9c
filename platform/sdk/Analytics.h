#pragma once

#include "platform/foundation/Json.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

// Report policies of the analytics package.
inline constexpr int kReportPolicyRealtime = 0;
inline constexpr int kReportPolicyBatch = 1;

// The usage-analytics package. Each call becomes one record, a JSON object with "time" (seconds
// since 1970) and "type":
//   "start"       appKey, reportPolicy, channel (null when none)
//   "appVersion"  version
//   "encryption"  enabled
//   "pageBegin"   page
//   "pageEnd"     page, duration (seconds since its begin; absent without one)
//   "event"       event, attributes (absent when none)
// Implementations decide where records go.
class Analytics {
 public:
  virtual ~Analytics() = default;

  void startWithAppkey(const std::string& appKey, int reportPolicy,
                       const std::optional<std::string>& channelId = std::nullopt);
  void setAppVersion(const std::string& version);
  void setEncryptEnabled(bool enabled);
  void beginLogPageView(const std::string& pageName);
  void endLogPageView(const std::string& pageName);
  void event(const std::string& eventId, const Json& attributes = Json());

  // The analytics in force: the desktop one unless another was installed.
  static Analytics& shared();
  // Installs analytics (null restores the desktop one).
  static void install(std::shared_ptr<Analytics> analytics);

 protected:
  virtual void write(const Json& record) = 0;

 private:
  void record(const std::string& type, Json fields);
  std::map<std::string, double> openPages_;
};

}  // namespace sdk
