#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace sdk {

// A point on the earth in degrees, latitude first, as the map SDK and CoreLocation hand it over.
struct Coordinate {
  double latitude = 0;
  double longitude = 0;

  bool operator==(const Coordinate&) const = default;
};

// Latitude within [-90, 90], longitude within [-180, 180], both finite.
bool isValidCoordinate(const Coordinate& coordinate);

// Distance in metres between two points, the great-circle distance of the haversine formula on a
// sphere of the WGS-84 mean radius R1 = (2a + b) / 3 = 6 371 008.8 m:
//   h = sin²(Δφ/2) + cos φ1 · cos φ2 · sin²(Δλ/2),   d = 2 R · asin(√h)
// Within 0.5 % of the ellipsoidal distance, ample for "is the phone near the shop".
double distanceBetween(const Coordinate& from, const Coordinate& to);
inline constexpr double kEarthMeanRadius = 6371008.8;

// "LAT,LON" (blanks allowed around either number), as given with --location; absent when either
// part is not a number or the point is out of range.
std::optional<Coordinate> parseCoordinate(const std::string& text);

// A degree value from configuration or script data: a number or text that is wholly a number.
std::optional<double> degreesFromJson(const Json& value);
// {"latitude": .., "longitude": ..} or [lat, lon]; absent when malformed or out of range.
std::optional<Coordinate> coordinateFromJson(const Json& value);

}  // namespace sdk
