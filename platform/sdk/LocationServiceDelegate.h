#pragma once

#include "platform/sdk/Error.h"
#include "platform/sdk/UserLocation.h"

namespace sdk {

// Receives the location service's updates and failures, on the main thread.
class LocationServiceDelegate {
 public:
  virtual ~LocationServiceDelegate() = default;
  virtual void didUpdateBMKUserLocation(const UserLocation& userLocation) = 0;
  virtual void didFailToLocateUserWithError(const Error& error) = 0;
};

}  // namespace sdk
