/*
 * Draws into an off-screen QImage through one QPainter that stays open from construction to
 * destruction. Transforms and their save stack live in that painter, while the fill colour and the
 * pending path sit beside it in State. Rectangles collect in the path until fillPath paints and
 * clears them.
 */
#include "platform/ui/BitmapContext.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/QtBridge.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace ui {

// Members are destroyed in reverse order, so the painter goes before the bitmap it paints on.
struct BitmapContext::State {
  QImage bitmap;
  std::unique_ptr<QPainter> painter;
  QPainterPath path;
  QColor fill = Qt::black;
};

BitmapContext::BitmapContext(Size size, double scale, bool opaque)
    : state_(std::make_unique<State>()), size_(size), scale_(scale > 0 && std::isfinite(scale) ? scale : 1.0) {
  // Part pixels round up and an empty size still gets one pixel: 10.2 points at scale 2 give 20.4,
  // so 21.
  int w = std::clamp(static_cast<int>(std::ceil(size.width * scale_)), 1, 16384);
  int h = std::clamp(static_cast<int>(std::ceil(size.height * scale_)), 1, 16384);
  state_->bitmap = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
  state_->bitmap.fill(opaque ? Qt::white : Qt::transparent);
  state_->painter = std::make_unique<QPainter>(&state_->bitmap);
  state_->painter->setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
  state_->painter->scale(scale_, scale_);
}

BitmapContext::~BitmapContext() { state_->painter->end(); }

void BitmapContext::translate(double dx, double dy) { state_->painter->translate(dx, dy); }
void BitmapContext::rotate(double radians) { state_->painter->rotate(radians * 180.0 / 3.14159265358979323846); }
void BitmapContext::scaleBy(double sx, double sy) { state_->painter->scale(sx, sy); }
// The fill colour and the path are not the painter's, so restoreState does not bring them back.
void BitmapContext::saveState() { state_->painter->save(); }
void BitmapContext::restoreState() { state_->painter->restore(); }

void BitmapContext::setFillColor(const Color& color) { state_->fill = qt::color(color); }

void BitmapContext::fillRect(const Rect& rect) { state_->painter->fillRect(qt::rect(rect), state_->fill); }

void BitmapContext::addRect(const Rect& rect) {
  // A new path starts with Qt's odd-even rule, which would leave overlaps empty, so the rule is
  // set each time.
  state_->path.setFillRule(Qt::WindingFill);
  state_->path.addRect(qt::rect(rect));
}

void BitmapContext::fillPath() {
  state_->painter->fillPath(state_->path, state_->fill);
  state_->path = QPainterPath();
}

void BitmapContext::drawImage(const Image& image, const Rect& rect) {
  ImageView::drawImage(*state_->painter, image, rect, ContentMode::ScaleToFill);
}

void BitmapContext::drawText(const std::string& text, const Rect& rect, const Font& font, const Color& color) {
  qt::TextStyle style;
  style.font = font;
  style.color = color;
  style.numberOfLines = 0;
  qt::drawText(*state_->painter, text, style, rect);
}

// The deep copy keeps later drawing out of the returned image.
Image BitmapContext::image() const { return qt::makeImage(state_->bitmap.copy(), scale_); }

}  // namespace ui
