#pragma once

#include "platform/sdk/Coordinate.h"
#include "platform/sdk/Error.h"
#include "platform/sdk/GeoCodeSearch.h"
#include "platform/sdk/LocationService.h"
#include "platform/sdk/LocationServiceDelegate.h"
#include "platform/sdk/ReverseGeoCodeResult.h"
#include "platform/sdk/UserLocation.h"
#include "shell/UJCloseToShopChecker.h"

#include <functional>
#include <memory>
#include <optional>

// The app's one contact with the map SDK's location and geocoding services. It keeps the latest
// coordinate (every request carries it as headers, through Utils::getMyCoordinate), tells the
// home screen of each new position through a user-default flag and a notice, runs the
// close-to-shop check on every position, and turns a coordinate into an address. Main thread only.
class UJLocationHelper : public sdk::LocationServiceDelegate {
 public:
  using LocationSuccess = std::function<void(const sdk::UserLocation& location)>;
  using LocationFailure = std::function<void(const sdk::Error& error)>;
  using GeoCodeSuccess = std::function<void(const sdk::ReverseGeoCodeResult& result)>;
  using GeoCodeFailure = std::function<void()>;

  // True after every position update until the home screen has asked for its address.
  static constexpr const char* kLocationIsUpdateKey = "USERDEFAULTS_USER_LOCATION_IS_UPDATE";
  // Posted after every position update, with the shared helper as its object.
  static constexpr const char* kLocationUpdateNotification = "NOTIFICATION_USERLOCATION_UPDATE";
  static constexpr double kDistanceFilter = 100.0;

  // Created on first use, with nothing started. Creating it makes Utils read the coordinate here.
  static UJLocationHelper& shareInstance();
  // For tests: drops the shared helper (its updates stop, an answer still on its way is ignored);
  // the next shareInstance() creates a fresh one.
  static void discardSharedInstance();

  // Starts position updates; the first start takes the SDK's service, makes this its delegate and
  // sets the ten-metre accuracy and the 100-metre filter. Every call starts the service again.
  void startLocation();
  // Keeps both callbacks (replacing earlier ones), then starts. Updates do not call `success`;
  // a location failure calls `failed`.
  void startLocation(LocationSuccess success, LocationFailure failed);
  // Stops updates and lets go of the service; a later start takes it again and sets it up anew.
  void stopLoction();

  // Asks for the address of a point. Only the newest request is answered: an answer to a request
  // that a later one has replaced is dropped, so a stale position can never switch the district.
  // `sucess` gets the result unchanged; any error code calls `failed`. A point the SDK refuses is
  // never answered.
  void startGeoCodeWithCoord(const sdk::Coordinate& coord, GeoCodeSuccess sucess, GeoCodeFailure failed);

  // The latest update; absent before the first.
  const std::optional<sdk::UserLocation>& getCurrentLocation() const { return currentLocation_; }
  // The latest coordinate, (0, 0) before the first update.
  const sdk::Coordinate& myCoordinate() const { return myCoordinate_; }
  void setMyCoordinate(const sdk::Coordinate& coordinate) { myCoordinate_ = coordinate; }

  // The close-to-shop check that every position update runs.
  UJCloseToShopChecker& closeToShopChecker() { return closeToShopChecker_; }

  // ---- the SDK's callbacks ----
  void didUpdateBMKUserLocation(const sdk::UserLocation& userLocation) override;
  void didFailToLocateUserWithError(const sdk::Error& error) override;
  // The answer to the newest reverse-geocode request: error code 0 calls the success callback,
  // any other the failure callback; a missing callback is skipped. The callbacks stay stored.
  void onGetReverseGeoCodeResult(sdk::GeoCodeSearch& searcher, const sdk::ReverseGeoCodeResult& result,
                                 int errorCode);

  ~UJLocationHelper() override;
  UJLocationHelper(const UJLocationHelper&) = delete;
  UJLocationHelper& operator=(const UJLocationHelper&) = delete;

 private:
  UJLocationHelper() = default;
  // The SDK's service if it is the one this helper set up and it is still the one installed.
  sdk::LocationService* liveLocationService() const;

  // The service set up by the last start; compared with the installed one before any use, since
  // a test may install another service (and free this one) at any time.
  sdk::LocationService* locationService_ = nullptr;
  LocationSuccess locationSuccess_;
  LocationFailure locationFailure_;
  GeoCodeSuccess geoCodeSuccess_;
  GeoCodeFailure geoCodeFailure_;
  // Numbers the reverse-geocode requests; only the answer to the newest is delivered.
  unsigned long geoCodeRequest_ = 0;
  std::optional<sdk::UserLocation> currentLocation_;
  sdk::Coordinate myCoordinate_;
  UJCloseToShopChecker closeToShopChecker_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
