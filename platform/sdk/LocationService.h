#pragma once

#include "platform/sdk/Error.h"
#include "platform/sdk/LocationServiceDelegate.h"
#include "platform/sdk/UserLocation.h"

#include <memory>
#include <optional>

namespace sdk {

// CoreLocation's authorisation status, with its numbering.
enum class AuthorizationStatus {
  NotDetermined = 0,
  Restricted = 1,
  Denied = 2,
  AuthorizedAlways = 3,
  AuthorizedWhenInUse = 4,
};

// CoreLocation's accuracy constants, in metres.
inline constexpr double kLocationAccuracyBest = -1.0;
inline constexpr double kLocationAccuracyNearestTenMeters = 10.0;
inline constexpr double kLocationAccuracyHundredMeters = 100.0;
// A distance filter that lets every update through.
inline constexpr double kDistanceFilterNone = -1.0;

// The map SDK's location service. The settings are service-wide; updates and failures go to the
// delegate on the main thread while the service runs. The distance filter is applied here, so
// that every source behaves alike: an update closer than the filter to the last one delivered
// since the start is dropped.
//
// Subclasses are the position sources: they are told when the service starts and stops and
// report what they find with reportPosition() and reportFailure().
class LocationService {
 public:
  virtual ~LocationService();

  // The service in force: the desktop one unless another was installed.
  static LocationService& shared();
  // Installs a service (null restores the desktop one).
  static void install(std::shared_ptr<LocationService> service);

  void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
  double desiredAccuracy() const { return desiredAccuracy_; }
  void setDistanceFilter(double metres) { distanceFilter_ = metres; }
  double distanceFilter() const { return distanceFilter_; }

  // Not owned; cleared by setDelegate(nullptr). Looked up when each update is delivered.
  void setDelegate(LocationServiceDelegate* delegate) { delegate_ = delegate; }
  LocationServiceDelegate* delegate() const { return delegate_; }

  // Starting a running service starts it again (the source is asked anew); stopping drops
  // updates that were reported but not yet delivered.
  void startUserLocationService();
  void stopUserLocationService();
  bool isRunning() const { return running_; }

  virtual AuthorizationStatus authorizationStatus() const = 0;

 protected:
  LocationService();

  // Called on every start, also of a running service (which keeps running).
  virtual void didStart() = 0;
  virtual void didStop() {}

  // A position found by the source; ignored while stopped or when the filter drops it.
  void reportPosition(const Coordinate& coordinate, double horizontalAccuracy);
  void reportFailure(const Error& error);

 private:
  double desiredAccuracy_ = kLocationAccuracyBest;
  double distanceFilter_ = kDistanceFilterNone;
  LocationServiceDelegate* delegate_ = nullptr;
  bool running_ = false;
  // Counts starts and stops, so that a delivery queued before a stop is dropped.
  unsigned long run_ = 0;
  std::optional<Coordinate> lastDelivered_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace sdk
