#include "platform/sdk/Coordinate.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace sdk {

namespace {
constexpr double kRadiansPerDegree = M_PI / 180.0;

std::optional<double> wholeNumber(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t");
  size_t end = text.find_last_not_of(" \t");
  if (begin == std::string::npos) return std::nullopt;
  std::string trimmed = text.substr(begin, end - begin + 1);
  char* stop = nullptr;
  double value = std::strtod(trimmed.c_str(), &stop);
  if (stop != trimmed.c_str() + trimmed.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}
}  // namespace

bool isValidCoordinate(const Coordinate& c) {
  return std::isfinite(c.latitude) && std::isfinite(c.longitude) && std::fabs(c.latitude) <= 90.0 &&
         std::fabs(c.longitude) <= 180.0;
}

double distanceBetween(const Coordinate& from, const Coordinate& to) {
  const double phi1 = from.latitude * kRadiansPerDegree;
  const double phi2 = to.latitude * kRadiansPerDegree;
  const double dPhi = (to.latitude - from.latitude) * kRadiansPerDegree;
  const double dLambda = (to.longitude - from.longitude) * kRadiansPerDegree;
  const double s1 = std::sin(dPhi / 2);
  const double s2 = std::sin(dLambda / 2);
  double h = s1 * s1 + std::cos(phi1) * std::cos(phi2) * s2 * s2;
  h = std::min(1.0, std::max(0.0, h));  // rounding can push antipodal points just past 1
  return 2 * kEarthMeanRadius * std::asin(std::sqrt(h));
}

std::optional<Coordinate> parseCoordinate(const std::string& text) {
  size_t comma = text.find(',');
  if (comma == std::string::npos || text.find(',', comma + 1) != std::string::npos) return std::nullopt;
  auto latitude = wholeNumber(text.substr(0, comma));
  auto longitude = wholeNumber(text.substr(comma + 1));
  if (!latitude || !longitude) return std::nullopt;
  Coordinate c{*latitude, *longitude};
  if (!isValidCoordinate(c)) return std::nullopt;
  return c;
}

std::optional<double> degreesFromJson(const Json& value) {
  if (value.is_number()) {
    double v = value.get<double>();
    return std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  }
  if (value.is_string()) return wholeNumber(value.get<std::string>());
  return std::nullopt;
}

std::optional<Coordinate> coordinateFromJson(const Json& value) {
  std::optional<double> latitude, longitude;
  if (value.is_object()) {
    latitude = degreesFromJson(value.value("latitude", Json()));
    longitude = degreesFromJson(value.value("longitude", Json()));
  } else if (value.is_array() && value.size() == 2) {
    latitude = degreesFromJson(value[0]);
    longitude = degreesFromJson(value[1]);
  }
  if (!latitude || !longitude) return std::nullopt;
  Coordinate c{*latitude, *longitude};
  if (!isValidCoordinate(c)) return std::nullopt;
  return c;
}

}  // namespace sdk
