/*
 * Keeps a marker and the map it stands on in step. The setters for its content store the value and
 * call changed(), which has the map place the view and rebuild its callout if open. Selection goes
 * the other way: on a map, a tap or setSelected() only asks the map, which writes the flag back.
 */
#include "platform/ui/MapAnnotationView.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/MapView.h"

namespace ui {

MapAnnotationView::MapAnnotationView(std::shared_ptr<MapAnnotation> annotation, const std::string& reuseIdentifier)
    : annotation_(std::move(annotation)), reuseIdentifier_(reuseIdentifier) {
  // A tap on the marker selects it (the gesture belongs to the view, so `this` outlives it).
  addTapGesture([this] {
    if (map_ && annotation_) map_->selectView(*this, true);
  });
}

void MapAnnotationView::setAnnotation(std::shared_ptr<MapAnnotation> annotation) {
  annotation_ = std::move(annotation);
  changed();
}

void MapAnnotationView::setImage(const Image& image) {
  image_ = image;
  // Resizes about the present centre, so a view without a map stays where it stood; on a map,
  // changed() then places it by the annotation's point.
  Point c = center();
  Size s = image.size();
  setFrame({c.x - s.width / 2, c.y - s.height / 2, s.width, s.height});
  changed();
  setNeedsDisplay();
}

void MapAnnotationView::setCenterOffset(Point offset) {
  centerOffset_ = offset;
  changed();
}

void MapAnnotationView::setCalloutView(std::shared_ptr<View> view) {
  calloutView_ = std::move(view);
  changed();
}

void MapAnnotationView::setLeftCalloutAccessoryView(std::shared_ptr<View> view) {
  left_ = std::move(view);
  changed();
}

void MapAnnotationView::setRightCalloutAccessoryView(std::shared_ptr<View> view) {
  right_ = std::move(view);
  changed();
}

void MapAnnotationView::setSelected(bool selected, bool) {
  if (!map_ || !annotation_) {
    // Off the map the flag is only stored; MapView::showAnnotation() reads it when the view
    // arrives.
    selected_ = selected;
    return;
  }
  if (selected) {
    map_->selectView(*this, true);
  } else if (selected_) {
    map_->deselectAnnotation(annotation_);
  }
}

void MapAnnotationView::changed() {
  if (map_) map_->annotationViewChanged(*this);
}

void MapAnnotationView::draw(QPainter& painter, const Rect& rect) {
  ImageView::drawImage(painter, image_, rect, ContentMode::ScaleToFill);
}

}  // namespace ui
