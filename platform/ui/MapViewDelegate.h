#pragma once

#include <memory>

namespace ui {

class MapAnnotation;
class MapAnnotationView;
class MapOverlay;
class MapOverlayView;
class MapView;

// Gives the map the views of its annotations and overlays and hears of its changes. Every method
// is optional.
class MapViewDelegate {
 public:
  virtual ~MapViewDelegate() = default;
  // The view of an annotation, made anew or taken from dequeueReusableAnnotationView; null: the
  // annotation is not shown.
  virtual std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView&, const std::shared_ptr<MapAnnotation>&) {
    return nullptr;
  }
  // How an overlay is drawn; null: it is not drawn.
  virtual std::shared_ptr<MapOverlayView> viewForOverlay(MapView&, const std::shared_ptr<MapOverlay>&) {
    return nullptr;
  }
  virtual void regionWillChange(MapView&, bool animated) {}
  // The map has come to rest on a new region (after the animation when animated).
  virtual void regionDidChange(MapView&, bool animated) {}
  virtual void didSelectAnnotationView(MapView&, MapAnnotationView&) {}
  virtual void didDeselectAnnotationView(MapView&, MapAnnotationView&) {}
};

}  // namespace ui
