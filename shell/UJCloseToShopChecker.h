#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/Coordinate.h"

#include <memory>
#include <optional>

// Finds out, unseen, when the phone comes near the shop of a liked ad. The liked-ad records
// (UJLoginStore::kLikedAdKey: ad id -> {"advertisingId", "closeToTime", "distance", "latitude",
// "longitude", "shopId"}) are written by the ad detail screen; a check marks those whose shop is
// nearer than the configured distance with the time and the distance, and, when logged in,
// uploads every marked record. A successful upload removes the records it carried.
//
// The interval and the distance come from the basic data; without them every position is checked
// and nothing is near. Main thread only.
class UJCloseToShopChecker {
 public:
  // Metres; a number or numeric text, absent = 0.
  static constexpr const char* kDistanceThresholdKey = "USERDEFAULTS_BASICDATA_CHECK_DISTANCE_TOSHOP";
  // Seconds between checks; a number or numeric text, absent = 0.
  static constexpr const char* kTimeThresholdKey = "USERDEFAULTS_BASICDATA_CHECK_TIME_TOSHOP";
  // Seconds since 1970 (a double) of the last check that ran.
  static constexpr const char* kLastCheckTimeKey = "USERDEFAULTS_ILIKE_AD_LAST_CHECKTIME";
  // The form of a record's "closeToTime", in the device's time zone.
  static constexpr const char* kCloseToTimeFormat = "yyyy-MM-dd HH:mm:ss";
  // An upload unanswered for this long counts as lost (well past the HTTP client's time-out; a
  // cancelled request never answers), so that a later check may send again.
  static constexpr double kUploadGiveUpSeconds = 180.0;

  UJCloseToShopChecker() = default;
  UJCloseToShopChecker(const UJCloseToShopChecker&) = delete;
  UJCloseToShopChecker& operator=(const UJCloseToShopChecker&) = delete;

  // One check at the phone's position: skipped unless more than the interval has passed since
  // the last one; otherwise marks near records, stores the check time and the records, and
  // uploads the marked ones when a login token is stored and no upload is under way.
  void checkWithPosition(const sdk::Coordinate& position);

  // Whether an upload waits for its answer; a second one is not sent meanwhile (its records
  // stay marked and go with a later check).
  bool isUploading() const;

 private:
  // `sent`: ad id -> the record exactly as it was sent.
  void upload(const Json& sent);
  // Removes each sent record that is still stored unchanged: a like made again or a record
  // marked again while the upload was under way is newer than what the service got, and stays.
  static void removeUploaded(const Json& sent);

  std::optional<double> uploadSentAt_;
  // Numbers the uploads, so that only the answer of the newest one ends "under way".
  unsigned long upload_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
