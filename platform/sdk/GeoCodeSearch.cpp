#include "platform/sdk/GeoCodeSearch.h"

#include "platform/sdk/DesktopGeoCodeSearch.h"

namespace sdk {

namespace {
std::shared_ptr<GeoCodeSearch>& installed() {
  static std::shared_ptr<GeoCodeSearch> search = std::make_shared<DesktopGeoCodeSearch>();
  return search;
}
}  // namespace

GeoCodeSearch& GeoCodeSearch::shared() { return *installed(); }

void GeoCodeSearch::install(std::shared_ptr<GeoCodeSearch> search) {
  installed() = search ? std::move(search) : std::make_shared<DesktopGeoCodeSearch>();
}

}  // namespace sdk
