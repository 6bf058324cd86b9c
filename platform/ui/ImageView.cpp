#include "platform/ui/ImageView.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

namespace ui {

ImageView::ImageView() { setUserInteractionEnabled(false); }
ImageView::ImageView(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }
ImageView::ImageView(const Image& image) : View(Rect({0, 0}, image.size())), image_(image) {
  setUserInteractionEnabled(false);
}

void ImageView::setImage(const Image& image) {
  image_ = image;
  setNeedsDisplay();
}

void ImageView::setHighlightedImage(const Image& image) {
  highlightedImage_ = image;
  setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted) {
  highlighted_ = highlighted;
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

void ImageView::draw(QPainter& painter, const Rect& rect) {
  const Image& shown = highlighted_ && !highlightedImage_.isNull() ? highlightedImage_ : image_;
  painter.save();
  if (contentMode() == ContentMode::ScaleAspectFill || clipsToBounds()) painter.setClipRect(qt::rect(rect));
  drawImage(painter, shown, rect, contentMode());
  painter.restore();
}

}  // namespace ui
