#include "platform/sdk/Analytics.h"

#include "platform/foundation/Scheduler.h"
#include "platform/sdk/DesktopAnalytics.h"

namespace sdk {

namespace {
std::shared_ptr<Analytics>& installedAnalytics() {
  static std::shared_ptr<Analytics> analytics = std::make_shared<DesktopAnalytics>();
  return analytics;
}
}  // namespace

Analytics& Analytics::shared() { return *installedAnalytics(); }

void Analytics::install(std::shared_ptr<Analytics> analytics) {
  installedAnalytics() = analytics ? std::move(analytics) : std::make_shared<DesktopAnalytics>();
}

void Analytics::record(const std::string& type, Json fields) {
  fields["type"] = type;
  fields["time"] = foundation::now();
  write(fields);
}

void Analytics::startWithAppkey(const std::string& appKey, int reportPolicy,
                                const std::optional<std::string>& channelId) {
  record("start", {{"appKey", appKey}, {"reportPolicy", reportPolicy},
                   {"channel", channelId ? Json(*channelId) : Json()}});
}

void Analytics::setAppVersion(const std::string& version) { record("appVersion", {{"version", version}}); }

void Analytics::setEncryptEnabled(bool enabled) { record("encryption", {{"enabled", enabled}}); }

void Analytics::beginLogPageView(const std::string& pageName) {
  openPages_[pageName] = foundation::now();
  record("pageBegin", {{"page", pageName}});
}

void Analytics::endLogPageView(const std::string& pageName) {
  Json fields = {{"page", pageName}};
  if (auto it = openPages_.find(pageName); it != openPages_.end()) {
    fields["duration"] = foundation::now() - it->second;
    openPages_.erase(it);
  }
  record("pageEnd", std::move(fields));
}

void Analytics::event(const std::string& eventId, const Json& attributes) {
  Json fields = {{"event", eventId}};
  if (!attributes.is_null()) fields["attributes"] = attributes;
  record("event", std::move(fields));
}

}  // namespace sdk
