/*
 * Connects the map SDK to the rest of the app through one shared helper. A start makes the helper
 * the service's delegate; each position then updates the stored coordinate, raises the flag, posts
 * the notice and runs the shop check. Address requests take a separate path, where a running
 * number decides which answer still counts.
 */
#include "shell/UJLocationHelper.h"

#include "api/Utils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"

#include <utility>

namespace {

std::unique_ptr<UJLocationHelper>& sharedHelper() {
  static std::unique_ptr<UJLocationHelper> helper;
  return helper;
}

}  // namespace

UJLocationHelper& UJLocationHelper::shareInstance() {
  auto& helper = sharedHelper();
  if (!helper) {
    helper.reset(new UJLocationHelper());
    // Looks the helper up on each call and does not capture it, since discardSharedInstance may
    // have freed the one that installed this function.
    Utils::setCoordinateProvider([] { return UJLocationHelper::shareInstance().myCoordinate(); });
  }
  return *helper;
}

void UJLocationHelper::discardSharedInstance() {
  auto& helper = sharedHelper();
  // Stops first, so that the service does not keep a freed delegate.
  if (helper) helper->stopLoction();
  helper.reset();
}

UJLocationHelper::~UJLocationHelper() = default;

// Null tells startLocation to set the service up again and stopLoction that there is nothing of
// its own to stop.
sdk::LocationService* UJLocationHelper::liveLocationService() const {
  if (!locationService_) return nullptr;
  // Compared by address first: a replaced service may be gone, and must not be touched.
  sdk::LocationService& installed = sdk::LocationService::shared();
  if (locationService_ != &installed || installed.delegate() != this) return nullptr;
  return &installed;
}

// Callbacks stored by an earlier call of the other overload stay in force.
void UJLocationHelper::startLocation() {
  sdk::LocationService* service = liveLocationService();
  if (!service) {
    service = &sdk::LocationService::shared();
    locationService_ = service;
    service->setDelegate(this);
    service->setDesiredAccuracy(sdk::kLocationAccuracyNearestTenMeters);
    service->setDistanceFilter(kDistanceFilter);
  }
  service->startUserLocationService();
}

void UJLocationHelper::startLocation(LocationSuccess success, LocationFailure failed) {
  locationSuccess_ = std::move(success);
  locationFailure_ = std::move(failed);
  startLocation();
}

void UJLocationHelper::stopLoction() {
  if (sdk::LocationService* service = liveLocationService()) {
    service->stopUserLocationService();
    service->setDelegate(nullptr);
  }
  // Cleared even if the service was no longer live; one that has another delegate by then is left
  // running.
  locationService_ = nullptr;
}

void UJLocationHelper::didUpdateBMKUserLocation(const sdk::UserLocation& userLocation) {
  // The coordinate and the flag are set before the notice, so its observers find both up to date;
  // getCurrentLocation() changes only after it.
  myCoordinate_ = userLocation.coordinate;
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject(kLocationIsUpdateKey, true);
  defaults.synchronize();
  // The home screen's observer asks for the new address here and lowers the flag again.
  foundation::NotificationCenter::defaultCenter().postNotification(kLocationUpdateNotification, this);
  currentLocation_ = userLocation;
  closeToShopChecker_.checkWithPosition(userLocation.coordinate);
}

// The last known coordinate and the flag stay as they were.
void UJLocationHelper::didFailToLocateUserWithError(const sdk::Error& error) {
  if (locationFailure_) locationFailure_(error);
}

void UJLocationHelper::startGeoCodeWithCoord(const sdk::Coordinate& coord, GeoCodeSuccess sucess,
                                             GeoCodeFailure failed) {
  geoCodeSuccess_ = std::move(sucess);
  geoCodeFailure_ = std::move(failed);
  // If request 2 starts before request 1 is answered, the late answer finds 1 != 2 and is dropped;
  // otherwise it would reach the callbacks of request 2.
  const unsigned long request = ++geoCodeRequest_;
  std::weak_ptr<bool> alive = alive_;
  // Whether the SDK accepted the point does not matter: a refused request is simply never answered.
  sdk::GeoCodeSearch::shared().reverseGeoCode(
      coord, [this, alive, request](const sdk::ReverseGeoCodeResult& result, int errorCode) {
        // The alive test must come first: once the helper is gone, reading geoCodeRequest_ would
        // touch freed memory.
        if (alive.expired() || request != geoCodeRequest_) return;
        onGetReverseGeoCodeResult(sdk::GeoCodeSearch::shared(), result, errorCode);
      });
}

void UJLocationHelper::onGetReverseGeoCodeResult(sdk::GeoCodeSearch& /*searcher*/,
                                                 const sdk::ReverseGeoCodeResult& result, int errorCode) {
  // Copies: a callback may start the next request, which replaces the stored pair.
  if (errorCode == sdk::kSearchNoError) {
    if (auto success = geoCodeSuccess_) success(result);
  } else {
    if (auto failure = geoCodeFailure_) failure();
  }
}
