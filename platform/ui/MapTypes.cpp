#include "platform/ui/MapTypes.h"

#include <algorithm>
#include <cmath>

namespace ui {

bool isValidMapCoordinate(const MapCoordinate& c) {
  return std::isfinite(c.latitude) && std::isfinite(c.longitude) && c.latitude >= -90 && c.latitude <= 90 &&
         c.longitude >= -180 && c.longitude <= 180;
}

CoordinateRegion coordinateRegionMakeWithDistance(const MapCoordinate& center, double latitudinalMetres,
                                                  double longitudinalMetres) {
  double latitudeDelta = latitudinalMetres / kMetresPerDegree;
  // A degree of longitude shrinks with the cosine of the latitude; near the poles it is kept from
  // vanishing so that the span stays finite.
  double cosine = std::max(std::cos(center.latitude * 3.14159265358979323846 / 180.0), 0.01);
  double longitudeDelta = longitudinalMetres / (kMetresPerDegree * cosine);
  return {center, {latitudeDelta, longitudeDelta}};
}

}  // namespace ui
