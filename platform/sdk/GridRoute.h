#pragma once

#include "platform/sdk/RouteResult.h"

#include <optional>

namespace sdk {

// A route planned without map data, along a street grid: from the start north or south to half
// way, east or west to the end's longitude, then north or south to the end. Walking and driving
// follow those legs with turn instructions; transit walks the first leg, rides a bus along the
// middle one and walks the last. Absent when start and end lie within kGridRouteNearest metres
// of each other (the map service's "too near").
std::optional<RouteLine> planGridRoute(RouteMode mode, const Coordinate& from, const Coordinate& to);
inline constexpr double kGridRouteNearest = 10;

}  // namespace sdk
