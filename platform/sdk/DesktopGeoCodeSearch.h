#pragma once

#include "platform/sdk/GeoCodeSearch.h"

#include <vector>

namespace sdk {

// Answers from the table of places in the configuration, "geocoding.places": a list of
//   {"latitude": 31.2304, "longitude": 121.4737, "province": "上海市", "city": "上海市",
//    "district": "黄浦区", "streetName": "南京东路", "streetNumber": "100号", "address": "..."}
// The nearest place to the asked point is the answer; "address" defaults to the parts written
// one after the other. When "geocoding.maxDistance" (metres) is set, a point farther than that
// from every place finds nothing. No place (or none readable) answers kSearchResultNotFound.
class DesktopGeoCodeSearch : public GeoCodeSearch {
 public:
  bool reverseGeoCode(const Coordinate& reverseGeoPoint, ReverseGeoCodeHandler handler) override;

  struct Place {
    Coordinate coordinate;
    ReverseGeoCodeResult result;
  };
  // The readable places of the configuration; malformed entries are skipped with a warning.
  static std::vector<Place> configuredPlaces();
};

}  // namespace sdk
