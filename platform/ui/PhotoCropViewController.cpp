/*
 * Lets the user move and resize a crop rectangle over a picture and hands the cut-out to the
 * delegate. The crop is stored in picture points; the canvas asks for it in screen points to draw
 * it, and passes each pointer move to dragCropRect(), which converts it back. Each stored crop
 * goes through limited(), so it stays inside the picture. The canvas and the controller point at
 * each other, and the controller cuts that link when it is destroyed.
 */
#include "platform/ui/PhotoCropViewController.h"

#include "platform/ui/BarButtonItem.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/Window.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kMargin = 20;
// How far from a corner, in screen points, a press still takes hold of it.
constexpr double kCornerReach = 22;
constexpr double kMinimumSide = 20;  // screen points
}  // namespace

// The editor's canvas.
class PhotoCropView : public View {
 public:
  explicit PhotoCropView(PhotoCropViewController* owner) : owner_(owner) {
    setBackgroundColor(Color::blackColor());
  }
  // The canvas may outlive its controller; after this it draws no picture and ignores the pointer.
  void detach() { owner_ = nullptr; }

 protected:
  void draw(QPainter& painter, const Rect& rect) override {
    if (!owner_ || owner_->image_.isNull()) return;
    Rect picture = owner_->imageRectOnScreen();
    ImageView::drawImage(painter, owner_->image_, picture, ContentMode::ScaleToFill);
    Rect crop = owner_->cropRectOnScreen();
    QPainterPath dim;
    dim.addRect(qt::rect(picture));
    QPainterPath hole;
    hole.addRect(qt::rect(crop));
    // Darkens only the part of the picture outside the crop.
    painter.fillPath(dim.subtracted(hole), QColor(0, 0, 0, 150));
    QPen thin(QColor(255, 255, 255, 120));
    thin.setWidthF(0.5);
    painter.setPen(thin);
    for (int i = 1; i < 3; ++i) {
      double x = crop.x() + crop.width() * i / 3, y = crop.y() + crop.height() * i / 3;
      painter.drawLine(QPointF(x, crop.minY()), QPointF(x, crop.maxY()));
      painter.drawLine(QPointF(crop.minX(), y), QPointF(crop.maxX(), y));
    }
    QPen frame(Qt::white);
    frame.setWidthF(1);
    painter.setPen(frame);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(qt::rect(crop));
    QPen handle(Qt::white);
    handle.setWidthF(3);
    painter.setPen(handle);
    // At most a third of the shorter side, so the marks of neighbouring corners never meet on a
    // small crop.
    double l = std::min(16.0, std::min(crop.width(), crop.height()) / 3);
    for (Point c : {crop.origin, Point{crop.maxX(), crop.minY()}, Point{crop.minX(), crop.maxY()},
                    Point{crop.maxX(), crop.maxY()}}) {
      // The signs turn both strokes inwards from whichever corner this is.
      double sx = c.x == crop.minX() ? 1 : -1, sy = c.y == crop.minY() ? 1 : -1;
      painter.drawLine(QPointF(c.x, c.y), QPointF(c.x + sx * l, c.y));
      painter.drawLine(QPointF(c.x, c.y), QPointF(c.x, c.y + sy * l));
    }
  }
  bool mousePressed(Point point) override {
    last_ = point;
    return owner_ != nullptr;
  }
  void mouseMoved(Point point) override {
    if (!owner_) return;
    // Passes the step since the last event, not since the press, because the crop has already
    // taken in the earlier steps.
    owner_->dragCropRect(last_, point - last_);
    last_ = point;
  }

 private:
  PhotoCropViewController* owner_;
  Point last_;
};

PhotoCropViewController::PhotoCropViewController() = default;

PhotoCropViewController::~PhotoCropViewController() {
  if (editor_) editor_->detach();
}

void PhotoCropViewController::loadView() {
  editor_ = std::make_shared<PhotoCropView>(this);
  editor_->setFrame({{}, Window::screenSize()});
  setView(editor_);
}

void PhotoCropViewController::viewDidLoad() {
  // The controller owns the items and the canvas that store these handlers; a strong pointer in
  // them would keep it alive for ever.
  std::weak_ptr<ViewController> weak = weak_from_this();
  auto cancelItem = std::make_shared<BarButtonItem>("取消", [weak] {
    if (auto self = std::static_pointer_cast<PhotoCropViewController>(weak.lock())) self->cancel();
  });
  auto doneItem = std::make_shared<BarButtonItem>("完成", [weak] {
    if (auto self = std::static_pointer_cast<PhotoCropViewController>(weak.lock())) self->done();
  });
  navigationItem().setLeftBarButtonItem(cancelItem);
  navigationItem().setRightBarButtonItem(doneItem);
  // Escape and Return end the editor as its 取消 and 完成 do.
  editor_->setEscapeAction([weak] {
    if (auto self = std::static_pointer_cast<PhotoCropViewController>(weak.lock())) self->cancel();
  });
  editor_->setReturnAction([weak] {
    if (auto self = std::static_pointer_cast<PhotoCropViewController>(weak.lock())) self->done();
  });
}

void PhotoCropViewController::setImage(const Image& image) {
  image_ = image;
  // The crop carries over to the new picture, cut down or shifted where it no longer fits.
  if (crop_) crop_ = limited(*crop_);
  if (editor_) editor_->setNeedsDisplay();
}

// Size is settled before position, so a rectangle past an edge is shifted back rather than cut. In
// a 100 by 50 picture {90, 10, -30, 80} becomes 30 by 50, then x is held to 70 and y to 0. Sides
// are at least 1 point, or the whole side of a picture smaller than that.
Rect PhotoCropViewController::limited(const Rect& rect) const {
  Size s = image_.size();
  if (s.isEmpty()) return {};
  double w = std::clamp(std::abs(rect.width()), std::min(1.0, s.width), s.width);
  double h = std::clamp(std::abs(rect.height()), std::min(1.0, s.height), s.height);
  double x = std::clamp(rect.x(), 0.0, s.width - w);
  double y = std::clamp(rect.y(), 0.0, s.height - h);
  return {x, y, w, h};
}

// Until a crop is set, the whole picture counts as the crop.
Rect PhotoCropViewController::cropRect() const {
  if (crop_) return *crop_;
  return {{0, 0}, image_.size()};
}

void PhotoCropViewController::setCropRect(const Rect& rect) {
  // NaN would pass through the clamps in limited() unchanged, so such a rectangle is ignored and
  // the old crop stays.
  if (!std::isfinite(rect.x()) || !std::isfinite(rect.y()) || !std::isfinite(rect.width()) ||
      !std::isfinite(rect.height())) {
    return;
  }
  crop_ = limited(rect);
  if (editor_) editor_->setNeedsDisplay();
}

Image PhotoCropViewController::croppedImage() const {
  if (image_.isNull()) return Image();
  Rect r = cropRect();
  double scale = image_.scale();
  // The cut is made in pixels: at scale 2 a crop of {10, 20, 30, 40} takes pixels {20, 40, 60,
  // 80}. The result is then wrapped with the same scale, so it measures 30 by 40 points again.
  Image pixels = image_.croppedTo({r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale});
  const QImage* bitmap = qt::image(pixels);
  return bitmap ? qt::makeImage(*bitmap, scale) : Image();
}

void PhotoCropViewController::done() {
  // The delegate may drop the last reference to this controller during the call; this one keeps it
  // alive until the call returns.
  auto keep = shared_from_this();
  if (auto d = delegate()) d->cropViewControllerDidFinishCroppingImage(*this, croppedImage());
}

void PhotoCropViewController::cancel() {
  auto keep = shared_from_this();
  if (auto d = delegate()) d->cropViewControllerDidCancel(*this);
}

Rect PhotoCropViewController::imageRectOnScreen() const {
  Size s = image_.size();
  Rect area = editor_ ? editor_->bounds() : Rect({}, Window::screenSize());
  area = area.inset({kMargin, kMargin, kMargin, kMargin});  // the corners stay reachable
  if (s.isEmpty() || area.isEmpty()) return {};
  // The smaller ratio makes the whole picture fit. On a 375 by 667 canvas the area is 335 by 627,
  // so a 670 by 400 picture gets f = 0.5 and is shown 335 by 200 at {20, 233.5}.
  double f = std::min(area.width() / s.width, area.height() / s.height);
  double w = s.width * f, h = s.height * f;
  return {area.midX() - w / 2, area.midY() - h / 2, w, h};
}

Rect PhotoCropViewController::cropRectOnScreen() const {
  Rect picture = imageRectOnScreen();
  Size s = image_.size();
  if (s.isEmpty()) return {};
  // One factor serves both axes, because the picture is scaled evenly.
  double f = picture.width() / s.width;
  Rect r = cropRect();
  return {picture.x() + r.x() * f, picture.y() + r.y() * f, r.width() * f, r.height() * f};
}

void PhotoCropViewController::dragCropRect(Point from, Point by) {
  Rect picture = imageRectOnScreen();
  Size s = image_.size();
  if (s.isEmpty() || picture.isEmpty()) return;
  double f = picture.width() / s.width;  // screen points per picture point
  Rect screen = cropRectOnScreen();
  Rect r = cropRect();
  double dx = by.x / f, dy = by.y / f;
  // Which corner, if any, the finger holds.
  int corner = -1;
  Point corners[4] = {screen.origin, {screen.maxX(), screen.minY()}, {screen.minX(), screen.maxY()},
                      {screen.maxX(), screen.maxY()}};
  // The last match wins, so where the reaches overlap on a small crop, the lower right corner is
  // preferred.
  for (int i = 0; i < 4; ++i) {
    if (std::hypot(from.x - corners[i].x, from.y - corners[i].y) <= kCornerReach) corner = i;
  }
  if (corner < 0) {
    // A press inside moves the whole crop at its present size; one outside, away from the corners,
    // does nothing.
    if (!screen.contains(from)) return;
    crop_ = limited({r.x() + dx, r.y() + dy, r.width(), r.height()});
    editor_->setNeedsDisplay();
    return;
  }
  // The least side is fixed on screen, so it varies in picture points: at f = 0.5 it is 40.
  double minimum = kMinimumSide / f;
  double left = r.minX(), top = r.minY(), right = r.maxX(), bottom = r.maxY();
  bool movesLeft = corner == 0 || corner == 2, movesTop = corner == 0 || corner == 1;
  // Only the two edges at the held corner move. Each stops at the picture's edge or at the least
  // distance from the opposite edge.
  if (movesLeft) left = std::clamp(left + dx, 0.0, right - minimum); else right = std::clamp(right + dx, left + minimum, s.width);
  if (movesTop) top = std::clamp(top + dy, 0.0, bottom - minimum); else bottom = std::clamp(bottom + dy, top + minimum, s.height);
  // Keeps the proportions the crop had before this step, with the opposite corner fixed. A 200 by
  // 100 crop dragged to 240 by 110 has aspect 2; 240 / 2 = 120 is more than 110, so the height
  // rules and the result is 220 by 110.
  if (keepAspect_ && r.height() > 0) {
    double aspect = r.width() / r.height();
    double w = right - left, h = bottom - top;
    // The shorter side sets the size, so that the rectangle stays inside the picture.
    if (w / aspect < h) h = w / aspect; else w = h * aspect;
    if (movesLeft) left = right - w; else right = left + w;
    if (movesTop) top = bottom - h; else bottom = top + h;
  }
  crop_ = limited({left, top, right - left, bottom - top});
  editor_->setNeedsDisplay();
}

}  // namespace ui
