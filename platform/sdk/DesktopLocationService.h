#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/sdk/LocationService.h"

#include <optional>

namespace sdk {

// The position of a desktop comes from the configuration: "location.latitude" and
// "location.longitude" (numbers or numeric text; the app's main sets them from --location).
// Without them there is no position: the status is not determined and a start reports a
// failure. "location.authorization" ("denied", "restricted", "notDetermined", "authorized")
// can override the status, to try what the app does without permission; a denied or restricted
// service reports a failure instead of the position.
//
// While running, the configuration is read again every second, so that a position changed at
// run time arrives as an update (through the distance filter); an unchanged one is not repeated.
class DesktopLocationService : public LocationService {
 public:
  ~DesktopLocationService() override;

  AuthorizationStatus authorizationStatus() const override;

  static constexpr double kPollSeconds = 1.0;

 protected:
  void didStart() override;
  void didStop() override;

 private:
  void poll();
  void cancelPolling();

  std::optional<foundation::TimerId> timer_;
  foundation::Scheduler* timerScheduler_ = nullptr;  // the scheduler that owns timer_
  std::optional<Coordinate> lastRead_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
