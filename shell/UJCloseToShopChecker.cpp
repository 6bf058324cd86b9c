#include "shell/UJCloseToShopChecker.h"

#include "api/RKDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"

#include <cmath>

namespace {

// A record field read as Foundation's doubleValue would: absent or not numeric = 0.
double degreesOf(const Json& record, const char* key) {
  auto it = record.find(key);
  return it == record.end() ? 0.0 : foundation::doubleValue(*it);
}

bool isMarked(const Json& record) {
  auto it = record.find("closeToTime");
  return it != record.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

}  // namespace

bool UJCloseToShopChecker::isUploading() const {
  return uploadSentAt_ && std::fabs(foundation::now() - *uploadSentAt_) < kUploadGiveUpSeconds;
}

void UJCloseToShopChecker::checkWithPosition(const sdk::Coordinate& position) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  const double distanceThreshold = defaults.doubleForKey(kDistanceThresholdKey);
  const double timeThreshold = defaults.doubleForKey(kTimeThresholdKey);
  const double lastCheckTime = defaults.doubleForKey(kLastCheckTimeKey);
  const double now = foundation::now();
  // Not greater: a clock set back waits until it is past the stored time by the interval.
  if (!(now - lastCheckTime > timeThreshold)) return;

  Json likedAds = defaults.dictionaryForKey(UJLoginStore::kLikedAdKey);
  if (!likedAds.is_object()) likedAds = Json::object();

  for (auto& [adId, record] : likedAds.items()) {
    if (!record.is_object()) continue;  // never written so; left as it is
    const sdk::Coordinate shop{degreesOf(record, "latitude"), degreesOf(record, "longitude")};
    const double distance = sdk::distanceBetween(position, shop);
    // Whole metres, cut toward zero, strictly below the threshold: 499.9 m is near for 500.
    if (std::trunc(distance) < distanceThreshold) {
      record["closeToTime"] = foundation::DateFormat::format(now, kCloseToTimeFormat);
      record["distance"] = distance;
    }
  }

  defaults.setObject(kLastCheckTimeKey, now);
  defaults.setObject(UJLoginStore::kLikedAdKey, likedAds);
  defaults.synchronize();

  Json marked = Json::object();
  for (const auto& [adId, record] : likedAds.items()) {
    if (record.is_object() && isMarked(record)) marked[adId] = record;
  }
  if (marked.empty() || Utils::getMyToken().empty() || isUploading()) return;
  upload(marked);
}

void UJCloseToShopChecker::upload(const Json& sent) {
  Json body = Json::array();
  for (const auto& [adId, record] : sent.items()) body.push_back(record);

  const unsigned long upload = ++upload_;
  uploadSentAt_ = foundation::now();
  std::weak_ptr<bool> alive = alive_;
  // Only the newest upload's answer ends "under way"; one given up as lost may still answer.
  auto finished = [this, alive, upload] {
    if (!alive.expired() && upload == upload_) uploadSentAt_.reset();
  };
  RKDataHelper::shareInstance().postCloseToshopDataWithData(
      body,
      [finished, sent](const Json&) {
        finished();
        // Also for an upload given up as lost: the service has the records all the same.
        removeUploaded(sent);
      },
      // Nothing to show: the marks stay and go with a later check.
      [finished](const std::optional<std::string>&) { finished(); });
}

void UJCloseToShopChecker::removeUploaded(const Json& sent) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  // As stored now, not as sent: likes may have come and gone meanwhile.
  Json likedAds = defaults.dictionaryForKey(UJLoginStore::kLikedAdKey);
  if (!likedAds.is_object()) return;
  for (const auto& [adId, record] : sent.items()) {
    auto it = likedAds.find(adId);
    if (it != likedAds.end() && *it == record) likedAds.erase(it);
  }
  defaults.setObject(UJLoginStore::kLikedAdKey, likedAds);
  defaults.synchronize();
}
