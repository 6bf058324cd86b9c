/*
 * Holds the installed location service and gates what a position source reports before the
 * delegate hears of it. An accepted report waits as a task on the main queue, where the run and
 * the delegate are checked again. Starting and stopping both raise run_ and forget the last
 * position.
 */
#include "platform/sdk/LocationService.h"

#include "platform/foundation/Scheduler.h"
#include "platform/sdk/DesktopLocationService.h"
#include "platform/sdk/MainQueue.h"

namespace sdk {

namespace {
std::shared_ptr<LocationService>& installedLocationService() {
  static std::shared_ptr<LocationService> service = std::make_shared<DesktopLocationService>();
  return service;
}
}  // namespace

LocationService& LocationService::shared() { return *installedLocationService(); }

void LocationService::install(std::shared_ptr<LocationService> service) {
  installedLocationService() = service ? std::move(service) : std::make_shared<DesktopLocationService>();
}

LocationService::LocationService() = default;
LocationService::~LocationService() = default;

void LocationService::startUserLocationService() {
  running_ = true;
  ++run_;
  lastDelivered_.reset();
  didStart();
}

void LocationService::stopUserLocationService() {
  if (!running_) return;
  running_ = false;
  ++run_;
  lastDelivered_.reset();
  didStop();
}

void LocationService::reportPosition(const Coordinate& coordinate, double horizontalAccuracy) {
  if (!running_ || !isValidCoordinate(coordinate)) return;
  // The distance is measured from the last position that passed: with a filter of 10, two moves of
  // 6 metres the same way drop the first and pass the second.
  if (lastDelivered_ && distanceFilter_ > 0 && distanceBetween(*lastDelivered_, coordinate) < distanceFilter_) {
    return;
  }
  lastDelivered_ = coordinate;
  UserLocation update{coordinate, horizontalAccuracy, foundation::now()};
  std::weak_ptr<bool> alive = alive_;
  MainQueue::post([this, alive, run = run_, update] {
    // alive is tested first, because run_ and delegate_ can be read only while the service exists.
    if (alive.expired() || run != run_ || !delegate_) return;
    delegate_->didUpdateBMKUserLocation(update);
  });
}

void LocationService::reportFailure(const Error& error) {
  if (!running_) return;
  std::weak_ptr<bool> alive = alive_;
  MainQueue::post([this, alive, run = run_, error] {
    if (alive.expired() || run != run_ || !delegate_) return;
    delegate_->didFailToLocateUserWithError(error);
  });
}

}  // namespace sdk
