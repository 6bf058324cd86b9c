/*
 * Paints a picture into a view, choosing at each draw between a bitmap decoded at the drawn size
 * and the full one. draw() takes the normal or highlighted picture, places it by content mode and
 * asks reducedFor() for a small copy; when that gives null, drawImage() paints the full bitmap.
 * The setters call opaqueContentChanged() because drawsOpaqueContent() depends on the picture and
 * highlight they change.
 */
#include "platform/ui/ImageView.h"

#include "platform/ui/QtBridge.h"

#include <QBuffer>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>

#include <cmath>

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }
ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }
ImageView::ImageView(const Image& image) : View(Rect({0, 0}, image.size())), image_(image) {
  setUserInteractionEnabled(false);
  opaqueContentChanged();
}

void ImageView::setImage(const Image& image) {
  image_ = image;
  opaqueContentChanged();
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
  highlightedImage_ = image;
  opaqueContentChanged();
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
  opaqueContentChanged();
  setNeedsDisplay();
}

ImageView::~ImageView() = default;

// The small copy this view last drew. Holding `source` keeps that picture data alive, so comparing
// its address with the current data cannot match a new object at a reused address.
struct ImageView::Reduced {
  std::shared_ptr<const ImageData> source;
  std::shared_ptr<const QImage> pixels;
};

// Ignores the proposed size, and uses the normal picture even while the highlighted one shows.
Size ImageView::sizeThatFits(Size) const { return image_.size(); }

namespace {

// Where `mode` puts a picture of size `s` in `rect`.
Rect imagePlacement(Size s, const Rect& rect, ContentMode mode) {
  // `s` must not be empty, because the aspect modes divide by it; both callers check first.
  Rect target = rect;
  switch (mode) {
    case ContentMode::ScaleToFill: break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      // A 200x100 picture in a 100x100 rect at the origin gives fx 0.5 and fy 1. Fit takes 0.5:
      // 100x50 at (0, 25). Fill takes 1: 200x100 at (-50, 0), overflowing both sides, which is why
      // draw() clips.
      double fx = rect.width() / s.width, fy = rect.height() / s.height;
      double f = mode == ContentMode::ScaleAspectFit ? std::min(fx, fy) : std::max(fx, fy);
      double w = s.width * f, h = s.height * f;
      target = {rect.midX() - w / 2, rect.midY() - h / 2, w, h};
      break;
    }
    case ContentMode::Center: target = {rect.midX() - s.width / 2, rect.midY() - s.height / 2, s.width, s.height}; break;
    case ContentMode::Top: target = {rect.midX() - s.width / 2, rect.y(), s.width, s.height}; break;
    case ContentMode::Bottom: target = {rect.midX() - s.width / 2, rect.maxY() - s.height, s.width, s.height}; break;
    case ContentMode::Left: target = {rect.x(), rect.midY() - s.height / 2, s.width, s.height}; break;
    case ContentMode::Right: target = {rect.maxX() - s.width, rect.midY() - s.height / 2, s.width, s.height}; break;
  }
  return target;
}

void drawPixels(QPainter& painter, const QImage& pixels, const Rect& target) {
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(qt::rect(target), pixels);
  painter.restore();
}

}  // namespace

void ImageView::drawImage(QPainter& painter, const Image& image, const Rect& rect, ContentMode mode) {
  if (rect.isEmpty() || image.size().isEmpty()) return;
  const QImage* img = qt::image(image);
  if (!img || img->isNull()) return;
  drawPixels(painter, *img, imagePlacement(image.size(), rect, mode));
}

const QImage* ImageView::reducedFor(const Image& image, const Rect& target, double pixelRatio) {
  const std::shared_ptr<const ImageData>& data = image.data();
  if (!data || data->encoded.isEmpty()) {
    reduced_.reset();  // already decoded (or none): drawing it costs nothing more
    return nullptr;
  }
  const QSize full = data->pixelSize();
  // Device pixels, rounded up so the copy is not short of the target: 33.4 points at ratio 1.25
  // are 41.75 pixels, so 42.
  const QSize wanted(static_cast<int>(std::ceil(target.width() * pixelRatio)),
                     static_cast<int>(std::ceil(target.height() * pixelRatio)));
  // A reduced copy must be smaller in both directions; otherwise the caller draws the full bitmap.
  if (wanted.isEmpty() || wanted.width() >= full.width() || wanted.height() >= full.height()) return nullptr;
  if (reduced_ && reduced_->source == data) {
    // A copy at least as large as needed is kept, so a shrinking view scales it down while
    // painting instead of decoding again.
    if (reduced_->pixels->width() >= wanted.width() && reduced_->pixels->height() >= wanted.height()) {
      return reduced_->pixels.get();
    }
    // Grown since (an animation, a new layout): the full bitmap from now on, rather than a
    // decoding at every new size.
    reduced_.reset();
    return nullptr;
  }
  // Rows of a list showing one picture share one copy of each size.
  std::weak_ptr<const QImage>& shared = data->reduced[{wanted.width(), wanted.height()}];
  // The map holds copies weakly: one lives as long as some view's Reduced owns it, and an expired
  // entry locks to null and is decoded anew.
  std::shared_ptr<const QImage> pixels = shared.lock();
  if (!pixels) {
    QByteArray bytes = data->encoded;  // shares the bytes
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setScaledSize(wanted);
    QImage decoded = reader.read();
    // Nothing is stored on failure, so draw() falls back to drawImage().
    if (decoded.isNull()) return nullptr;
    pixels = std::make_shared<const QImage>(std::move(decoded));
    shared = pixels;
  }
  reduced_ = std::make_unique<Reduced>(Reduced{data, std::move(pixels)});
  return reduced_->pixels.get();
}

namespace {

// Highlighting without a highlighted picture still shows the normal one. The result refers to one
// of the arguments, so it must not outlive them.
const Image& shownImage(const Image& image, const Image& highlightedImage, bool highlighted) {
  return highlighted && !highlightedImage.isNull() ? highlightedImage : image;
}

}  // namespace

bool ImageView::drawsOpaqueContent() const {
  const Image& shown = shownImage(image_, highlightedImage_, highlighted_);
  // These two modes cover the whole bounds; the others can leave uncovered margins, so an opaque
  // picture alone is not enough.
  return shown.data() && shown.data()->opaque && !shown.size().isEmpty() &&
         (contentMode() == ContentMode::ScaleToFill || contentMode() == ContentMode::ScaleAspectFill);
}

void ImageView::draw(QPainter& painter, const Rect& rect) {
  const Image& shown = shownImage(image_, highlightedImage_, highlighted_);
  Rect area = rect;
  if (widget()->testAttribute(Qt::WA_OpaquePaintEvent)) {
    // Nothing below is drawn: cover the whole pixels of the widget, with something even when the
    // file turns out not to decode.
    area = Rect(0, 0, widget()->width(), widget()->height());
    painter.fillRect(qt::rect(area), Qt::white);
  }
  painter.save();
  // Aspect fill overflows its area by design and is clipped even when clipsToBounds() is off.
  if (contentMode() == ContentMode::ScaleAspectFill || clipsToBounds()) painter.setClipRect(qt::rect(area));
  if (!area.isEmpty() && !shown.size().isEmpty()) {
    const Rect target = imagePlacement(shown.size(), area, contentMode());
    const double pixelRatio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    if (const QImage* reduced = reducedFor(shown, target, pixelRatio)) {
      drawPixels(painter, *reduced, target);
    } else {
      drawImage(painter, shown, area, contentMode());
    }
  }
  painter.restore();
}

}  // namespace ui
