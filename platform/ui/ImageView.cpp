#include "platform/ui/ImageView.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>
#include <QWidget>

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

Size ImageView::sizeThatFits(Size) const { return image_.size(); }

void ImageView::drawImage(QPainter& painter, const Image& image, const Rect& rect, ContentMode mode) {
  const QImage* img = qt::image(image);
  if (!img || rect.isEmpty()) return;
  Size s = image.size();
  if (s.isEmpty()) return;
  Rect target = rect;
  switch (mode) {
    case ContentMode::ScaleToFill: break;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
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
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(qt::rect(target), *img);
  painter.restore();
}

namespace {

const Image& shownImage(const Image& image, const Image& highlightedImage, bool highlighted) {
  return highlighted && !highlightedImage.isNull() ? highlightedImage : image;
}

}  // namespace

bool ImageView::drawsOpaqueContent() const {
  const Image& shown = shownImage(image_, highlightedImage_, highlighted_);
  return shown.data() && shown.data()->opaque && !shown.size().isEmpty() &&
         (contentMode() == ContentMode::ScaleToFill || contentMode() == ContentMode::ScaleAspectFill);
}

void ImageView::draw(QPainter& painter, const Rect& rect) {
  const Image& shown = shownImage(image_, highlightedImage_, highlighted_);
  Rect area = rect;
  if (widget()->testAttribute(Qt::WA_OpaquePaintEvent)) {
    // Nothing below is drawn: cover the whole pixels of the widget, and something even when the
    // file turns out not to decode.
    area = Rect(0, 0, widget()->width(), widget()->height());
    if (!qt::image(shown) || qt::image(shown)->isNull()) painter.fillRect(qt::rect(area), Qt::white);
  }
  painter.save();
  if (contentMode() == ContentMode::ScaleAspectFill || clipsToBounds()) painter.setClipRect(qt::rect(area));
  drawImage(painter, shown, area, contentMode());
  painter.restore();
}

}  // namespace ui
