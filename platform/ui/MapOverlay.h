#pragma once

#include "platform/ui/MapTypes.h"

#include <vector>

namespace ui {

// Something drawn on the map's surface; the map asks its delegate for the overlay's look.
class MapOverlay {
 public:
  virtual ~MapOverlay() = default;
};

// A line through coordinates, in order.
class MapPolyline : public MapOverlay {
 public:
  MapPolyline() = default;
  explicit MapPolyline(std::vector<MapCoordinate> points) : points_(std::move(points)) {}
  const std::vector<MapCoordinate>& points() const { return points_; }
  void setPoints(std::vector<MapCoordinate> points) { points_ = std::move(points); }

 private:
  std::vector<MapCoordinate> points_;
};

}  // namespace ui
