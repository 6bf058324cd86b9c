#pragma once

#include "platform/ui/MapTypes.h"

#include <string>

namespace ui {

// A point the map marks. Screens derive their own kinds from it; the map keeps the object and
// asks its delegate for the view that shows it.
class MapAnnotation {
 public:
  MapAnnotation() = default;
  explicit MapAnnotation(const MapCoordinate& coordinate) : coordinate_(coordinate) {}
  virtual ~MapAnnotation() = default;

  const MapCoordinate& coordinate() const { return coordinate_; }
  // Moving an annotation that is on a map: call MapView::layoutAnnotations() (or move it again
  // through the map) to place its view anew.
  void setCoordinate(const MapCoordinate& coordinate) { coordinate_ = coordinate; }
  const std::string& title() const { return title_; }
  void setTitle(const std::string& title) { title_ = title; }
  const std::string& subtitle() const { return subtitle_; }
  void setSubtitle(const std::string& subtitle) { subtitle_ = subtitle; }

 private:
  MapCoordinate coordinate_;
  std::string title_;
  std::string subtitle_;
};

}  // namespace ui
