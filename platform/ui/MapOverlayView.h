#pragma once

#include "platform/ui/Color.h"

#include <memory>

namespace ui {

class MapOverlay;

// How the map draws an overlay. The map draws polylines with the stroke colour and line width
// (the fill colour fills closed shapes, and is kept for them).
class MapOverlayView {
 public:
  explicit MapOverlayView(std::shared_ptr<MapOverlay> overlay) : overlay_(std::move(overlay)) {}
  virtual ~MapOverlayView() = default;

  const std::shared_ptr<MapOverlay>& overlay() const { return overlay_; }
  Color strokeColor() const { return stroke_; }
  void setStrokeColor(const Color& color) { stroke_ = color; }
  Color fillColor() const { return fill_; }
  void setFillColor(const Color& color) { fill_ = color; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }

 private:
  std::shared_ptr<MapOverlay> overlay_;
  Color stroke_ = Color::rgba(0, 0, 1, 0.7);
  Color fill_ = Color::clearColor();
  double lineWidth_ = 1;
};

}  // namespace ui
