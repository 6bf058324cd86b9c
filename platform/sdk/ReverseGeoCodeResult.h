#pragma once

#include "platform/sdk/Coordinate.h"

#include <string>

namespace sdk {

// The parts of an address, as Chinese addresses are written: 上海市 上海市 黄浦区 南京东路 100号.
struct AddressComponent {
  std::string province;
  std::string city;
  std::string district;
  std::string streetName;
  std::string streetNumber;
};

// The answer of a reverse-geocoding request.
struct ReverseGeoCodeResult {
  std::string address;            // the full formatted address
  AddressComponent addressDetail;
  Coordinate location;            // the point that was asked about
};

// Error codes of the map SDK's searches (0: success).
enum SearchErrorCode : int {
  kSearchNoError = 0,
  kSearchResultNotFound = 1,
  kSearchStartEndTooNear = 2,
  kSearchNetworkError = 3,
};

}  // namespace sdk
