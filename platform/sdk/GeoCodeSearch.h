#pragma once

#include "platform/sdk/ReverseGeoCodeResult.h"

#include <functional>
#include <memory>

namespace sdk {

// The map SDK's reverse geocoding: each accepted request is answered exactly once, through its
// own handler, on the main thread, with an error code (kSearchNoError on success) and a result
// (empty unless it succeeded).
class GeoCodeSearch {
 public:
  using ReverseGeoCodeHandler = std::function<void(const ReverseGeoCodeResult& result, int errorCode)>;

  virtual ~GeoCodeSearch() = default;

  // False when the request was refused (a point that is not a coordinate): the handler is then
  // never called.
  virtual bool reverseGeoCode(const Coordinate& reverseGeoPoint, ReverseGeoCodeHandler handler) = 0;

  // The search in force: the desktop one unless another was installed.
  static GeoCodeSearch& shared();
  // Installs a search (null restores the desktop one).
  static void install(std::shared_ptr<GeoCodeSearch> search);
};

}  // namespace sdk
