#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/MapAnnotation.h"
#include "platform/ui/MapAnnotationView.h"
#include "platform/ui/MapOverlay.h"
#include "platform/ui/MapOverlayView.h"
#include "platform/ui/MapTypes.h"
#include "platform/ui/MapViewDelegate.h"
#include "platform/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A map on a plain canvas (there is no map data): the region maps linearly onto the view, the
// overlays are drawn as lines, the annotations stand as views on their points, and the user's
// position is a blue dot. A drag moves the region, the wheel zooms; every rest is reported to the
// delegate with the new region.
class MapView : public View {
 public:
  // Seconds an animated region change takes.
  static constexpr double animationDuration = 0.3;

  MapView();
  explicit MapView(const Rect& frame);
  ~MapView() override;

  std::shared_ptr<MapViewDelegate> delegate() const { return delegate_.lock(); }
  // Annotations and overlays that have no view yet ask the new delegate for one.
  void setDelegate(std::weak_ptr<MapViewDelegate> delegate);

  // ---- region ----
  // The region shown. A span is kept between 0.00001 and 180 (latitude) / 360 (longitude) degrees,
  // the centre within the valid range; a region with a value that is not finite is ignored.
  const CoordinateRegion& region() const { return region_; }
  // Will-change at once; did-change at once, or after `animationDuration` when animated. The
  // map reports the new region from the start.
  void setRegion(const CoordinateRegion& region, bool animated = false);
  MapCoordinate centerCoordinate() const { return region_.center; }
  void setCenterCoordinate(const MapCoordinate& center, bool animated = false);
  bool isRegionChanging() const { return changing_; }

  // Screen points of the map's view and coordinates, through the region.
  Point pointForCoordinate(const MapCoordinate& coordinate) const;
  MapCoordinate coordinateForPoint(Point point) const;

  // A finger's drag of the map by `fingerDelta` points and release: the region follows the finger
  // and the map reports it at rest. Zooming by a factor (2: twice as close) keeps the centre.
  void panBy(Point fingerDelta);
  void zoomBy(double factor);

  // ---- user's position ----
  bool showsUserLocation() const { return showsUser_; }
  void setShowsUserLocation(bool shows);
  const std::optional<MapCoordinate>& userLocation() const { return user_; }
  void setUserLocation(const std::optional<MapCoordinate>& location);

  // ---- annotations ----
  const std::vector<std::shared_ptr<MapAnnotation>>& annotations() const { return annotations_; }
  void addAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
  void addAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
  void removeAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
  void removeAnnotations(const std::vector<std::shared_ptr<MapAnnotation>>& annotations);
  // The view that shows an annotation of this map (null when the delegate gave none).
  std::shared_ptr<MapAnnotationView> viewForAnnotation(const MapAnnotation* annotation) const;
  // A view of a removed annotation, kept for reuse under its identifier; null when there is none.
  std::shared_ptr<MapAnnotationView> dequeueReusableAnnotationView(const std::string& identifier);
  // Places every annotation view and callout on its point again (after an annotation moved).
  void layoutAnnotations();

  // Selection: one annotation at a time. Selecting opens the view's callout when it may show one.
  void selectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated = false);
  void deselectAnnotation(const std::shared_ptr<MapAnnotation>& annotation, bool animated = false);
  std::shared_ptr<MapAnnotation> selectedAnnotation() const { return selected_.lock(); }
  // The callout shown now (a custom callout view or the map's bubble); null when none is open.
  std::shared_ptr<View> openCallout() const { return callout_; }

  // ---- overlays ----
  const std::vector<std::shared_ptr<MapOverlay>>& overlays() const { return overlays_; }
  void addOverlay(const std::shared_ptr<MapOverlay>& overlay);
  void removeOverlay(const std::shared_ptr<MapOverlay>& overlay);
  void removeOverlays();
  // How an overlay is drawn (as the delegate gave it; null: not drawn).
  std::shared_ptr<MapOverlayView> viewForOverlay(const MapOverlay* overlay) const;

  // The screen's appearance, forwarded as the toolkit's maps expect it. The canvas needs nothing
  // then; the calls are kept so that screens read as they do on the phone.
  void viewWillAppear() {}
  void viewWillDisappear() {}

  void setFrame(const Rect& frame) override;
  void layoutSubviews() override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  bool mousePressed(Point point) override;
  void mouseMoved(Point point) override;
  void mouseReleased(Point point, bool inside) override;
  bool wheelScrolled(Point point, Point delta) override;

 private:
  friend class MapAnnotationView;
  void annotationViewChanged(MapAnnotationView& view);
  void selectView(MapAnnotationView& view, bool notify);
  void deselectCurrent();
  void openCalloutFor(MapAnnotationView& view);
  void closeCallout();
  void placeView(MapAnnotationView& view);
  void placeCallout();
  void init();
  void showAnnotation(const std::shared_ptr<MapAnnotation>& annotation);
  std::optional<CoordinateRegion> clamped(const CoordinateRegion& region) const;
  void moveRegion(const CoordinateRegion& region);
  void dragTo(Point fingerDelta);

  std::weak_ptr<MapViewDelegate> delegate_;
  CoordinateRegion region_;
  bool changing_ = false;
  foundation::TimerId pendingChange_ = 0;
  bool showsUser_ = false;
  std::optional<MapCoordinate> user_;
  std::vector<std::shared_ptr<MapAnnotation>> annotations_;
  std::map<const MapAnnotation*, std::shared_ptr<MapAnnotationView>> annotationViews_;
  std::multimap<std::string, std::shared_ptr<MapAnnotationView>> reusable_;
  std::weak_ptr<MapAnnotation> selected_;
  std::shared_ptr<View> callout_;
  std::weak_ptr<MapAnnotationView> calloutOwner_;
  std::vector<std::shared_ptr<MapOverlay>> overlays_;
  std::map<const MapOverlay*, std::shared_ptr<MapOverlayView>> overlayViews_;
  // Pointer dragging.
  Point lastPoint_;
  bool dragged_ = false;
};

}  // namespace ui
