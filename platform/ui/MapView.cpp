/*
 * Shows a region of the earth by mapping degrees linearly to view points, and keeps annotation
 * views, one callout and the drawn overlays on that mapping. Region changes after construction
 * pass through clamped() and moveRegion(), which places the views anew and asks for a redraw.
 * Adding an annotation or overlay asks the delegate for its view and records the answer, even a
 * null one, so the keys of the view tables also tell what is on the map. Taps, arriving views and
 * selectAnnotation() for a marker with a view meet in selectView(), which ends the old selection
 * first.
 */
#include "platform/ui/MapView.h"

#include "platform/ui/Label.h"
#include "platform/ui/QtBridge.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Keeps the span above zero: pointForCoordinate() divides by it and gridStep() takes its
// logarithm.
constexpr double kMinimumSpan = 0.00001;
constexpr double kCalloutGap = 2;
constexpr size_t kReusableViewsPerIdentifier = 16;

// The map's own callout: title and subtitle on a white bubble, the accessories beside them.
class CalloutBubble : public View {
 public:
  // Lays the parts out from left to right with x as the running edge, and sizes the bubble last,
  // so placeCallout() can read a finished frame. The accessories keep their own size and are
  // centred in height. With a title 100 points wide, no subtitle and no accessories the bubble is
  // 8 + 100 + 8 = 116 wide and 40 high; text wider than 220 is held to 220.
  CalloutBubble(const MapAnnotation& annotation, std::shared_ptr<View> left, std::shared_ptr<View> right) {
    setBackgroundColor(Color::whiteColor());
    setCornerRadius(6);
    setBorderWidth(0.5);
    setBorderColor(Color::white(0.75));
    double x = 8;
    double height = annotation.subtitle().empty() ? 40 : 52;
    if (left) {
      left->setFrame({x, (height - left->frame().height()) / 2, left->frame().width(), left->frame().height()});
      addSubview(left);
      x = left->frame().maxX() + 6;
    }
    auto title = std::make_shared<Label>();
    title->setFont(Font::boldSystemFontOfSize(15));
    title->setText(annotation.title());
    Size titleSize = title->sizeThatFits({0, 0});
    double textWidth = titleSize.width;
    std::shared_ptr<Label> subtitle;
    if (!annotation.subtitle().empty()) {
      subtitle = std::make_shared<Label>();
      subtitle->setFont(Font::systemFontOfSize(12));
      subtitle->setTextColor(Color::darkGrayColor());
      subtitle->setText(annotation.subtitle());
      textWidth = std::max(textWidth, subtitle->sizeThatFits({0, 0}).width);
    }
    textWidth = std::min(textWidth, 220.0);
    title->setFrame({x, subtitle ? 7.0 : (height - 20) / 2, textWidth, 20});
    addSubview(title);
    if (subtitle) {
      subtitle->setFrame({x, 28, textWidth, 16});
      addSubview(subtitle);
    }
    x += textWidth + 8;
    if (right) {
      right->setFrame({x, (height - right->frame().height()) / 2, right->frame().width(), right->frame().height()});
      addSubview(right);
      x = right->frame().maxX() + 8;
    }
    setFrame({0, 0, std::max(x, 60.0), height});
  }
};

// A grid step of 1, 2 or 5 times a power of ten that gives a few lines across `span`.
double gridStep(double span) {
  // For a span of 0.3 the raw step is 0.06 and the power 0.01; 0.01, 0.02 and 0.05 are too small,
  // so the step is 0.1. The span must be above zero. The return after the loop serves when
  // rounding leaves ten times the power just below the raw step.
  double raw = span / 5;
  double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (double m : {1.0, 2.0, 5.0, 10.0}) {
    if (m * power >= raw) return m * power;
  }
  return 10 * power;
}

}  // namespace

MapView::MapView() { init(); }

MapView::MapView(const Rect& frame) : View(frame) { init(); }

MapView::~MapView() {
  if (pendingChange_) foundation::cancel(pendingChange_);
  // Others may hold a view longer than the map lives; its plain pointer to the map must be
  // cleared, or its next setter would call into a destroyed map.
  for (auto& [annotation, view] : annotationViews_) {
    if (view) view->map_ = nullptr;
  }
}

void MapView::init() {
  setBackgroundColor(Color::rgb255(242, 239, 233));
  setClipsToBounds(true);
  region_ = {{39.915, 116.404}, {0.05, 0.05}};
}

void MapView::setDelegate(std::weak_ptr<MapViewDelegate> delegate) {
  delegate_ = std::move(delegate);
  auto d = delegate_.lock();
  if (!d) return;
  // Annotations and overlays added while there was no delegate get their views now.
  for (auto& annotation : std::vector(annotations_)) {
    // Views from an earlier delegate stay in use. The loop walks a copy because showAnnotation()
    // calls the delegate, which may add or remove annotations.
    if (!viewForAnnotation(annotation.get())) showAnnotation(annotation);
  }
  for (auto& overlay : overlays_) {
    if (!viewForOverlay(overlay.get())) overlayViews_[overlay.get()] = d->viewForOverlay(*this, overlay);
  }
  setNeedsDisplay();
}

// ---- region ----

std::optional<CoordinateRegion> MapView::clamped(const CoordinateRegion& r) const {
  // Values that are not finite are refused here because a NaN would pass through the clamping
  // below unchanged.
  if (!std::isfinite(r.center.latitude) || !std::isfinite(r.center.longitude) ||
      !std::isfinite(r.span.latitudeDelta) || !std::isfinite(r.span.longitudeDelta)) {
    return std::nullopt;
  }
  CoordinateRegion out = r;
  // A negative span counts by its size: -0.1 becomes 0.1, and 0 becomes 0.00001. The centre is
  // limited rather than wrapped, so a longitude of 190 becomes 180, not -170.
  out.span.latitudeDelta = std::clamp(std::abs(r.span.latitudeDelta), kMinimumSpan, 180.0);
  out.span.longitudeDelta = std::clamp(std::abs(r.span.longitudeDelta), kMinimumSpan, 360.0);
  out.center.latitude = std::clamp(r.center.latitude, -90.0, 90.0);
  out.center.longitude = std::clamp(r.center.longitude, -180.0, 180.0);
  return out;
}

void MapView::moveRegion(const CoordinateRegion& region) {
  // Takes a region that clamped() has already passed. Annotation views are moved by their frames,
  // while the grid, overlays and user's dot are painted and need the redraw.
  region_ = region;
  layoutAnnotations();
  setNeedsDisplay();
}

void MapView::setRegion(const CoordinateRegion& region, bool animated) {
  auto target = clamped(region);
  if (!target) return;
  // The delegate may release the map's last owner during a call; this pointer keeps the object
  // alive until the method returns.
  auto keep = weak_from_this().lock();
  // A newer change replaces the report still waiting, so two animated calls within 0.3 seconds
  // give two will-change calls but one did-change.
  if (pendingChange_) {
    foundation::cancel(pendingChange_);
    pendingChange_ = 0;
  }
  changing_ = true;
  if (auto d = delegate()) d->regionWillChange(*this, animated);
  // The region jumps to its target even when animated; only the did-change report and the end of
  // changing_ are delayed.
  moveRegion(*target);
  if (!animated) {
    changing_ = false;
    if (auto d = delegate()) d->regionDidChange(*this, false);
    return;
  }
  std::weak_ptr<View> weak = weak_from_this();
  pendingChange_ = foundation::after(animationDuration, [weak, this] {
    // Tested before `this` is used. The timer id is then cleared ahead of the delegate call, so
    // that a setRegion() made from there does not cancel a timer that has already run.
    if (weak.expired()) return;
    pendingChange_ = 0;
    changing_ = false;
    if (auto d = delegate()) d->regionDidChange(*this, true);
  });
}

void MapView::setCenterCoordinate(const MapCoordinate& center, bool animated) {
  setRegion({center, region_.span}, animated);
}

Point MapView::pointForCoordinate(const MapCoordinate& c) const {
  // With a centre longitude of 116.404, a span of 0.05 and a width of 320, the left edge is
  // 116.379 and the centre falls at 0.025 / 0.05 * 320 = 160. Latitude is measured down from the
  // top edge because y grows downward. Coordinates outside the region give points outside the
  // bounds.
  double left = region_.center.longitude - region_.span.longitudeDelta / 2;
  double top = region_.center.latitude + region_.span.latitudeDelta / 2;
  return {(c.longitude - left) / region_.span.longitudeDelta * bounds().width(),
          (top - c.latitude) / region_.span.latitudeDelta * bounds().height()};
}

MapCoordinate MapView::coordinateForPoint(Point p) const {
  // A view without a size yet counts as one point wide and high, which avoids a division by zero.
  double w = std::max(bounds().width(), 1.0), h = std::max(bounds().height(), 1.0);
  double left = region_.center.longitude - region_.span.longitudeDelta / 2;
  double top = region_.center.latitude + region_.span.latitudeDelta / 2;
  return {top - p.y / h * region_.span.latitudeDelta, left + p.x / w * region_.span.longitudeDelta};
}

void MapView::panBy(Point fingerDelta) {
  auto keep = weak_from_this().lock();
  if (auto d = delegate()) d->regionWillChange(*this, false);
  dragTo(fingerDelta);
  if (auto d = delegate()) d->regionDidChange(*this, false);
}

void MapView::dragTo(Point fingerDelta) {
  double w = std::max(bounds().width(), 1.0), h = std::max(bounds().height(), 1.0);
  // On a map 300 points wide with a span of 0.05, a drag of 30 points to the right moves the
  // centre 0.005 degrees west. Callers report to the delegate themselves, so one drag can take
  // many steps between its two reports.
  CoordinateRegion moved = region_;
  // The map follows the finger: dragging right shows what lies to the west.
  moved.center.longitude -= fingerDelta.x / w * region_.span.longitudeDelta;
  moved.center.latitude += fingerDelta.y / h * region_.span.latitudeDelta;
  if (auto target = clamped(moved)) moveRegion(*target);
}

void MapView::zoomBy(double factor) {
  // Written as a negated comparison so that NaN is refused along with zero and negative factors. A
  // factor of 2 turns a span of 0.05 into 0.025.
  if (!(factor > 0) || !std::isfinite(factor)) return;
  setRegion({region_.center, {region_.span.latitudeDelta / factor, region_.span.longitudeDelta / factor}}, false);
}

// ---- user's position ----

void MapView::setShowsUserLocation(bool shows) {
  showsUser_ = shows;
  setNeedsDisplay();
}

void MapView::setUserLocation(const std::optional<MapCoordinate>& location) {
  // An invalid position counts as none, so the dot disappears instead of staying at the last
  // place.
  user_ = location && isValidMapCoordinate(*location) ? location : std::nullopt;
  setNeedsDisplay();
}

// ---- annotations ----

void MapView::addAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
  // Duplicates are told by object, not by coordinate: two annotations on the same point are both
  // accepted.
  if (!annotation || annotationViews_.count(annotation.get())) return;
  annotations_.push_back(annotation);
  showAnnotation(annotation);
}

void MapView::showAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
  auto keep = weak_from_this().lock();
  std::shared_ptr<MapAnnotationView> view;
  if (auto d = delegate()) view = d->viewForAnnotation(*this, annotation);
  // A null view is recorded too: the annotation is then on the map without a marker, and
  // setDelegate() asks for it again.
  annotationViews_[annotation.get()] = view;
  if (!view) return;
  // A view knows one map only, so it leaves its former map, together with the annotation it showed
  // there, before this one takes it.
  if (view->map_ && view->map_ != this) view->map_->removeAnnotation(view->annotation());
  view->annotation_ = annotation;
  view->map_ = this;
  // The flag is taken off first, since selectView() returns early for a marked view whose
  // annotation the map already holds as selected.
  bool wantsSelection = view->selected_;
  view->selected_ = false;
  if (callout_) {
    // Markers that arrive while a callout is open go beneath it.
    insertSubviewBelow(view, callout_.get());
  } else {
    addSubview(view);
  }
  placeView(*view);
  if (wantsSelection) selectView(*view, true);
}

void MapView::addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
  for (auto& a : annotations) addAnnotation(a);
}

void MapView::removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation) {
  if (!annotation) return;
  auto it = annotationViews_.find(annotation.get());
  if (it == annotationViews_.end()) return;
  // This copy keeps the view alive after its table entry is erased, for the steps below.
  std::shared_ptr<MapAnnotationView> view = it->second;
  annotationViews_.erase(it);
  std::erase(annotations_, annotation);
  // Removing the selected annotation closes its callout but sends no didDeselectAnnotationView(),
  // unlike deselectCurrent().
  if (selected_.lock() == annotation) {
    selected_.reset();
    closeCallout();
  }
  if (!view) return;
  view->selected_ = false;
  view->map_ = nullptr;
  view->removeFromSuperview();
  // Views are pooled by identifier, at most 16 for each, and one without an identifier is not
  // kept. A pooled view still has its picture and accessories; when it is shown again,
  // showAnnotation() replaces only the annotation.
  if (!view->reuseIdentifier().empty() && reusable_.count(view->reuseIdentifier()) < kReusableViewsPerIdentifier) {
    reusable_.emplace(view->reuseIdentifier(), view);
  }
}

void MapView::removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations) {
  // Works on a copy because the argument may be annotations() itself, which shrinks with each
  // removal.
  for (auto& a : std::vector(annotations)) removeAnnotation(a);
}

std::shared_ptr<MapAnnotationView> MapView::viewForAnnotation(const MapAnnotation* annotation) const {
  auto it = annotationViews_.find(annotation);
  return it == annotationViews_.end() ? nullptr : it->second;
}

std::shared_ptr<MapAnnotationView> MapView::dequeueReusableAnnotationView(const std::string& identifier) {
  auto it = reusable_.find(identifier);
  if (it == reusable_.end()) return nullptr;
  auto view = it->second;
  // Taken out of the pool as it is handed over, so two annotations cannot receive the same view
  // from it.
  reusable_.erase(it);
  return view;
}

void MapView::placeView(MapAnnotationView& view) {
  if (!view.annotation()) return;
  Point p = pointForCoordinate(view.annotation()->coordinate());
  Size s = view.frame().size;
  // For a point at (100, 80), an offset of (0, -20) and a size of 30 by 40, the frame starts at
  // (85, 40) and its bottom edge touches the point.
  view.setFrame({p.x + view.centerOffset().x - s.width / 2, p.y + view.centerOffset().y - s.height / 2, s.width,
                 s.height});
}

void MapView::layoutAnnotations() {
  for (auto& [annotation, view] : annotationViews_) {
    if (view) placeView(*view);
  }
  placeCallout();
}

void MapView::annotationViewChanged(MapAnnotationView& view) {
  placeView(view);
  // The bubble takes its text and accessories only when it is built, so a change to the view that
  // owns the open callout builds it anew.
  if (calloutOwner_.lock().get() == &view) openCalloutFor(view);
}

void MapView::selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool) {
  if (!annotation) return;
  auto view = viewForAnnotation(annotation.get());
  if (view) {
    selectView(*view, true);
  } else if (annotationViews_.count(annotation.get())) {
    // An annotation without a view is only remembered as selected: no callout opens and
    // didSelectAnnotationView() is not called. One that is not on this map is ignored.
    deselectCurrent();
    selected_ = annotation;
  }
}

void MapView::deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool) {
  if (annotation && selected_.lock() == annotation) deselectCurrent();
}

void MapView::selectView(MapAnnotationView& view, bool notify) {
  if (view.map_ != this || !view.annotation()) return;
  // A second tap on the selected marker changes nothing: its callout stays open and the delegate
  // is not told again.
  if (selected_.lock() == view.annotation() && view.selected_) return;
  auto keep = weak_from_this().lock();
  // deselectCurrent() calls the delegate, which may remove this very annotation; the pointer keeps
  // the `view` reference valid.
  auto keepView = std::static_pointer_cast<MapAnnotationView>(view.shared_from_this());
  deselectCurrent();
  selected_ = view.annotation();
  view.selected_ = true;
  if (view.canShowCallout()) openCalloutFor(view);
  if (notify) {
    if (auto d = delegate()) d->didSelectAnnotationView(*this, view);
  }
}

void MapView::deselectCurrent() {
  auto annotation = selected_.lock();
  // The selection and callout are cleared before the delegate is called, so it already finds no
  // selection when it asks the map.
  selected_.reset();
  closeCallout();
  if (!annotation) return;
  auto view = viewForAnnotation(annotation.get());
  if (!view) return;
  view->selected_ = false;
  if (auto d = delegate()) d->didDeselectAnnotationView(*this, *view);
}

void MapView::openCalloutFor(MapAnnotationView& view) {
  closeCallout();
  // A custom callout takes precedence over the bubble. Closing first also detaches a custom view
  // that is being opened again.
  if (view.calloutView()) {
    callout_ = view.calloutView();
  } else if (view.annotation()) {
    callout_ = std::make_shared<CalloutBubble>(*view.annotation(), view.leftCalloutAccessoryView(),
                                               view.rightCalloutAccessoryView());
  }
  if (!callout_) return;
  calloutOwner_ = std::static_pointer_cast<MapAnnotationView>(view.shared_from_this());
  addSubview(callout_);
  placeCallout();
}

void MapView::closeCallout() {
  if (callout_) callout_->removeFromSuperview();
  callout_.reset();
  calloutOwner_.reset();
}

void MapView::placeCallout() {
  auto owner = calloutOwner_.lock();
  if (!callout_ || !owner) return;
  Size s = callout_->frame().size;
  Rect anchor = owner->frame();
  // Centred above the marker with a gap of 2 points: for a marker 30 wide at (85, 90), a callout
  // of 116 by 40 goes to (42, 48).
  callout_->setFrame({anchor.midX() - s.width / 2, anchor.minY() - kCalloutGap - s.height, s.width, s.height});
}

// ---- overlays ----

void MapView::addOverlay(const std::shared_ptr<MapOverlay>& overlay) {
  if (!overlay || overlayViews_.count(overlay.get())) return;
  overlays_.push_back(overlay);
  std::shared_ptr<MapOverlayView> view;
  if (auto d = delegate()) view = d->viewForOverlay(*this, overlay);
  overlayViews_[overlay.get()] = view;
  setNeedsDisplay();
}

void MapView::removeOverlay(const std::shared_ptr<MapOverlay>& overlay) {
  // The erase also serves as the test: it returns 0 for an overlay that is not on the map, and
  // nothing is redrawn.
  if (!overlay || !overlayViews_.erase(overlay.get())) return;
  std::erase(overlays_, overlay);
  setNeedsDisplay();
}

void MapView::removeOverlays() {
  overlays_.clear();
  overlayViews_.clear();
  setNeedsDisplay();
}

std::shared_ptr<MapOverlayView> MapView::viewForOverlay(const MapOverlay* overlay) const {
  auto it = overlayViews_.find(overlay);
  return it == overlayViews_.end() ? nullptr : it->second;
}

// ---- layout and drawing ----

void MapView::setFrame(const Rect& frame) {
  // Compared before the base call, after which frame() would already be the new one. A mere move
  // needs no layout, as the markers' frames are relative to the map.
  bool resized = frame.size != this->frame().size;
  View::setFrame(frame);
  if (resized) layoutAnnotations();
}

void MapView::layoutSubviews() { layoutAnnotations(); }

void MapView::draw(QPainter& painter, const Rect& rect) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // A faint graticule, so that a moved region shows.
  QPen grid(QColor(225, 220, 210));
  grid.setWidthF(1);
  painter.setPen(grid);
  double left = region_.center.longitude - region_.span.longitudeDelta / 2;
  double top = region_.center.latitude + region_.span.latitudeDelta / 2;
  double stepX = gridStep(region_.span.longitudeDelta);
  // Lines stand on multiples of the step, not at fixed places in the view, so they travel with the
  // map. With a left edge of 116.37 and a step of 0.02 the first line is at 116.38.
  for (double lon = std::ceil(left / stepX) * stepX; lon < left + region_.span.longitudeDelta; lon += stepX) {
    double x = pointForCoordinate({region_.center.latitude, lon}).x;
    painter.drawLine(QPointF(x, 0), QPointF(x, rect.height()));
  }
  double stepY = gridStep(region_.span.latitudeDelta);
  // Latitude runs from the top edge downward, hence the floor and the falling step.
  for (double lat = std::floor(top / stepY) * stepY; lat > top - region_.span.latitudeDelta; lat -= stepY) {
    double y = pointForCoordinate({lat, region_.center.longitude}).y;
    painter.drawLine(QPointF(0, y), QPointF(rect.width(), y));
  }
  // Overlays, in the order they were added.
  for (auto& overlay : overlays_) {
    auto look = viewForOverlay(overlay.get());
    auto* line = dynamic_cast<const MapPolyline*>(overlay.get());
    // Overlays that are not polylines, or for which the delegate gave no view, stay in the list
    // but are not drawn.
    if (!look || !line || line->points().empty()) continue;
    QPainterPath path;
    for (size_t i = 0; i < line->points().size(); ++i) {
      Point p = pointForCoordinate(line->points()[i]);
      if (i == 0) path.moveTo(p.x, p.y); else path.lineTo(p.x, p.y);
    }
    QPen pen(qt::color(look->strokeColor()));
    pen.setWidthF(look->lineWidth());
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
  }
  // The user's position.
  if (showsUser_ && user_) {
    // Painted from the largest circle to the smallest, so that the white disc shows as a ring
    // around the blue one.
    Point p = pointForCoordinate(*user_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 122, 255, 40));
    painter.drawEllipse(QPointF(p.x, p.y), 22, 22);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QPointF(p.x, p.y), 9, 9);
    painter.setBrush(QColor(0, 122, 255));
    painter.drawEllipse(QPointF(p.x, p.y), 6.5, 6.5);
  }
  painter.restore();
}

bool MapView::mousePressed(Point point) {
  lastPoint_ = point;
  dragged_ = false;
  return true;
}

void MapView::mouseMoved(Point point) {
  Point delta = point - lastPoint_;
  if (!dragged_) {
    // Below 4 points the press may still be a tap. lastPoint_ stays at the press meanwhile, so
    // small moves add up: two moves of 2 points the same way start the drag, and its first step
    // covers all 4.
    if (std::hypot(delta.x, delta.y) < 4) return;
    dragged_ = true;
    if (auto d = delegate()) d->regionWillChange(*this, false);
  }
  dragTo(delta);
  lastPoint_ = point;
}

void MapView::mouseReleased(Point, bool) {
  auto keep = weak_from_this().lock();
  // A drag ends with the did-change that answers the will-change from mouseMoved(); its flag is
  // cleared before the delegate runs.
  if (dragged_) {
    dragged_ = false;
    if (auto d = delegate()) d->regionDidChange(*this, false);
  } else {
    deselectCurrent();  // a tap on the map itself
  }
}

bool MapView::wheelScrolled(Point, Point delta) {
  if (delta.y == 0) return false;
  // Only the direction counts, not the amount. The factors are reciprocal, so one step each way
  // returns to the same span: 0.05 / 1.25 = 0.04, and 0.04 / 0.8 = 0.05.
  zoomBy(delta.y > 0 ? 1.25 : 0.8);
  return true;
}

}  // namespace ui
