#include "platform/sdk/DesktopGeoCodeSearch.h"

#include "platform/foundation/Configuration.h"
#include "platform/sdk/MainQueue.h"

#include <QDebug>

#include <limits>

namespace sdk {

namespace {
std::string textOf(const Json& place, const char* key) {
  auto it = place.find(key);
  if (it == place.end()) return {};
  return foundation::stringValue(*it).value_or("");
}
}  // namespace

std::vector<DesktopGeoCodeSearch::Place> DesktopGeoCodeSearch::configuredPlaces() {
  std::vector<Place> places;
  Json table = foundation::Configuration::shared().value("geocoding.places");
  if (!table.is_array()) {
    if (!table.is_null()) qWarning("geocoding.places is not a list of places; no place is known");
    return places;
  }
  for (size_t i = 0; i < table.size(); ++i) {
    const Json& entry = table[i];
    auto coordinate = entry.is_object() ? coordinateFromJson(entry) : std::nullopt;
    if (!coordinate) {
      qWarning("geocoding.places[%zu] has no valid latitude and longitude; skipped", i);
      continue;
    }
    Place place{*coordinate, {}};
    AddressComponent& parts = place.result.addressDetail;
    parts.province = textOf(entry, "province");
    parts.city = textOf(entry, "city");
    parts.district = textOf(entry, "district");
    parts.streetName = textOf(entry, "streetName");
    parts.streetNumber = textOf(entry, "streetNumber");
    place.result.address = textOf(entry, "address");
    if (place.result.address.empty()) {
      // A municipality's province and city are one name, written once.
      std::string head = parts.province == parts.city ? parts.city : parts.province + parts.city;
      place.result.address = head + parts.district + parts.streetName + parts.streetNumber;
    }
    places.push_back(std::move(place));
  }
  return places;
}

bool DesktopGeoCodeSearch::reverseGeoCode(const Coordinate& point, ReverseGeoCodeHandler handler) {
  if (!isValidCoordinate(point)) return false;
  ReverseGeoCodeResult answer;
  int code = kSearchResultNotFound;
  double best = std::numeric_limits<double>::infinity();
  for (const Place& place : configuredPlaces()) {
    double d = distanceBetween(point, place.coordinate);
    if (d < best) {
      best = d;
      answer = place.result;
      code = kSearchNoError;
    }
  }
  auto maxDistance = degreesFromJson(foundation::Configuration::shared().value("geocoding.maxDistance"));
  if (code == kSearchNoError && maxDistance && best > *maxDistance) {
    answer = {};
    code = kSearchResultNotFound;
  }
  answer.location = point;
  MainQueue::post([handler = std::move(handler), answer, code] {
    if (handler) handler(answer, code);
  });
  return true;
}

}  // namespace sdk
