#pragma once

#include "platform/sdk/Coordinate.h"

namespace sdk {

// One position update of the location service.
struct UserLocation {
  Coordinate coordinate;           // degrees
  double horizontalAccuracy = 0;   // metres
  double timestamp = 0;            // seconds since 1970 (foundation::now() at the fix)
};

}  // namespace sdk
