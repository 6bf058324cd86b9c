#include "platform/sdk/DesktopLocationService.h"

#include "platform/foundation/Configuration.h"

namespace sdk {

namespace {

enum class Source { Position, NoPosition, BadPosition, Refused };

struct Reading {
  Source source;
  Coordinate coordinate;
};

std::optional<AuthorizationStatus> configuredStatus() {
  std::string text = foundation::Configuration::shared().text("location.authorization");
  if (text == "denied") return AuthorizationStatus::Denied;
  if (text == "restricted") return AuthorizationStatus::Restricted;
  if (text == "notDetermined") return AuthorizationStatus::NotDetermined;
  if (text == "authorized") return AuthorizationStatus::AuthorizedWhenInUse;
  return std::nullopt;
}

Reading readConfiguration() {
  auto status = configuredStatus();
  if (status == AuthorizationStatus::Denied || status == AuthorizationStatus::Restricted) {
    return {Source::Refused, {}};
  }
  auto& configuration = foundation::Configuration::shared();
  Json latitude = configuration.value("location.latitude");
  Json longitude = configuration.value("location.longitude");
  if (latitude.is_null() && longitude.is_null()) return {Source::NoPosition, {}};
  auto lat = degreesFromJson(latitude);
  auto lon = degreesFromJson(longitude);
  if (!lat || !lon || !isValidCoordinate({*lat, *lon})) return {Source::BadPosition, {}};
  return {Source::Position, {*lat, *lon}};
}

// CoreLocation's error codes.
constexpr int kErrorLocationUnknown = 0;
constexpr int kErrorDenied = 1;

}  // namespace

DesktopLocationService::~DesktopLocationService() { cancelPolling(); }

void DesktopLocationService::cancelPolling() {
  // A test may have replaced the scheduler since: its timer ids mean nothing to the new one.
  if (timer_ && timerScheduler_ == &foundation::Scheduler::shared()) foundation::cancel(*timer_);
  timer_.reset();
  timerScheduler_ = nullptr;
}

AuthorizationStatus DesktopLocationService::authorizationStatus() const {
  if (auto status = configuredStatus()) return *status;
  return readConfiguration().source == Source::Position ? AuthorizationStatus::AuthorizedWhenInUse
                                                        : AuthorizationStatus::NotDetermined;
}

void DesktopLocationService::didStart() {
  cancelPolling();
  Reading reading = readConfiguration();
  lastRead_.reset();
  switch (reading.source) {
    case Source::Position:
      lastRead_ = reading.coordinate;
      reportPosition(reading.coordinate, desiredAccuracy() > 0 ? desiredAccuracy() : 5.0);
      break;
    case Source::NoPosition:
      reportFailure({"location", kErrorLocationUnknown,
                     "No position known: start the app with --location LAT,LON"});
      break;
    case Source::BadPosition:
      reportFailure({"location", kErrorLocationUnknown,
                     "The configured position (location.latitude, location.longitude) is not a valid coordinate"});
      break;
    case Source::Refused:
      reportFailure({"location", kErrorDenied, "Location use is not authorised"});
      break;
  }
  std::weak_ptr<bool> alive = alive_;
  timerScheduler_ = &foundation::Scheduler::shared();
  timer_ = foundation::every(kPollSeconds, [this, alive] {
    if (!alive.expired()) poll();
  });
}

void DesktopLocationService::didStop() { cancelPolling(); }

void DesktopLocationService::poll() {
  Reading reading = readConfiguration();
  if (reading.source == Source::Position && reading.coordinate != lastRead_) {
    lastRead_ = reading.coordinate;
    reportPosition(reading.coordinate, desiredAccuracy() > 0 ? desiredAccuracy() : 5.0);
  }
}

}  // namespace sdk
