/*
 * Holds the one search shared by the whole process, made on first use.
 */
#include "platform/sdk/GeoCodeSearch.h"

#include "platform/sdk/DesktopGeoCodeSearch.h"

namespace sdk {

namespace {
std::shared_ptr<GeoCodeSearch>& installedGeoCodeSearch() {
  static std::shared_ptr<GeoCodeSearch> search = std::make_shared<DesktopGeoCodeSearch>();
  return search;
}
}  // namespace

GeoCodeSearch& GeoCodeSearch::shared() { return *installedGeoCodeSearch(); }

// Gives up ownership of the previous search, so a reference from shared() must not be kept across
// this call.
void GeoCodeSearch::install(std::shared_ptr<GeoCodeSearch> search) {
  installedGeoCodeSearch() = search ? std::move(search) : std::make_shared<DesktopGeoCodeSearch>();
}

}  // namespace sdk
