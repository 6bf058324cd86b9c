#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/MapAnnotation.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class MapView;

// The view that shows an annotation: its picture (nothing without one), centred on the
// annotation's point and moved by the centre offset. Selecting it opens its callout when it may
// show one: the custom callout view when set, otherwise a bubble with the annotation's title and
// subtitle and the left and right accessory views.
class MapAnnotationView : public View {
 public:
  MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, const std::string& reuseIdentifier);

  const std::shared_ptr<MapAnnotation>& annotation() const { return annotation_; }
  void setAnnotation(std::shared_ptr<MapAnnotation> annotation);
  const std::string& reuseIdentifier() const { return reuseIdentifier_; }

  const Image& image() const { return image_; }
  // Also sizes the view to the picture.
  void setImage(const Image& image);
  // Points from the annotation's point to the view's centre (negative y: the view stands above).
  Point centerOffset() const { return centerOffset_; }
  void setCenterOffset(Point offset);

  bool canShowCallout() const { return canShowCallout_; }
  void setCanShowCallout(bool can) { canShowCallout_ = can; }
  const std::shared_ptr<View>& calloutView() const { return calloutView_; }
  void setCalloutView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& leftCalloutAccessoryView() const { return left_; }
  void setLeftCalloutAccessoryView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& rightCalloutAccessoryView() const { return right_; }
  void setRightCalloutAccessoryView(std::shared_ptr<View> view);

  // On a map this selects the annotation there (deselecting the one selected before); before the
  // view is on a map, the map selects it when the view arrives.
  bool isSelected() const { return selected_; }
  void setSelected(bool selected, bool animated = false);

  // The map the view is on (null when none).
  MapView* mapView() const { return map_; }

 protected:
  void draw(QPainter& painter, const Rect& rect) override;

 private:
  friend class MapView;
  void changed();

  std::shared_ptr<MapAnnotation> annotation_;
  std::string reuseIdentifier_;
  Image image_;
  Point centerOffset_;
  bool canShowCallout_ = false;
  std::shared_ptr<View> calloutView_;
  std::shared_ptr<View> left_;
  std::shared_ptr<View> right_;
  bool selected_ = false;
  MapView* map_ = nullptr;
};

}  // namespace ui
