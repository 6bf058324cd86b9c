#pragma once

// The value types of the map view: coordinates, spans and regions, in degrees. They travel
// together, so they share one header.

namespace ui {

// A point on the earth, latitude first.
struct MapCoordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const MapCoordinate&) const = default;
};

// How much of the earth a region covers.
struct CoordinateSpan {
  double latitudeDelta = 0;
  double longitudeDelta = 0;
  bool operator==(const CoordinateSpan&) const = default;
};

struct CoordinateRegion {
  MapCoordinate center;
  CoordinateSpan span;
  bool operator==(const CoordinateRegion&) const = default;
};

// Metres along a meridian per degree of latitude (the earth as a sphere of mean radius).
inline constexpr double kMetresPerDegree = 6371008.8 * 3.14159265358979323846 / 180.0;

// Latitude within [-90, 90], longitude within [-180, 180], both finite.
bool isValidMapCoordinate(const MapCoordinate& coordinate);

// A region around `center` that is `latitudinalMetres` tall and `longitudinalMetres` wide.
CoordinateRegion coordinateRegionMakeWithDistance(const MapCoordinate& center, double latitudinalMetres,
                                                  double longitudinalMetres);

}  // namespace ui
