#pragma once

#include "platform/sdk/LocationService.h"

namespace sdk {

// For tests: the test moves the phone. Positions and failures go through the same distance
// filter and main-queue delivery as the desktop service's; nothing arrives while stopped.
class ScriptedLocationService : public LocationService {
 public:
  explicit ScriptedLocationService(AuthorizationStatus status = AuthorizationStatus::AuthorizedWhenInUse)
      : status_(status) {}

  AuthorizationStatus authorizationStatus() const override { return status_; }
  void setAuthorizationStatus(AuthorizationStatus status) { status_ = status; }

  void moveTo(const Coordinate& coordinate, double horizontalAccuracy = 10.0) {
    reportPosition(coordinate, horizontalAccuracy);
  }
  void fail(const Error& error) { reportFailure(error); }

  int startCount() const { return starts_; }
  int stopCount() const { return stops_; }

 protected:
  void didStart() override { ++starts_; }
  void didStop() override { ++stops_; }

 private:
  AuthorizationStatus status_;
  int starts_ = 0;
  int stops_ = 0;
};

}  // namespace sdk
