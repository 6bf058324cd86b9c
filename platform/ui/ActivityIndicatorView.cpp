/*
 * Draws a ring of twelve spokes fading from faint to solid, and shows or hides the view as it is
 * started and stopped.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

#include <cmath>

namespace ui {

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : style_(style), color_(style == ActivityIndicatorStyle::Gray ? Color::grayColor() : Color::whiteColor()) {
  setUserInteractionEnabled(false);
  sizeToFit();
  // Matches the initial state, stopped with hidesWhenStopped_ on; startAnimating() undoes it.
  setHidden(true);
}

// The offered size is ignored; the style alone decides.
Size ActivityIndicatorView::sizeThatFits(Size) const {
  return style_ == ActivityIndicatorStyle::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

void ActivityIndicatorView::startAnimating() {
  animating_ = true;
  setHidden(false);
}

void ActivityIndicatorView::stopAnimating() {
  animating_ = false;
  if (hidesWhenStopped_) setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  // Turning the flag off does not reveal a view already hidden; that waits for startAnimating().
  if (hides && !animating_) setHidden(true);
}

void ActivityIndicatorView::setColor(const Color& color) {
  color_ = color;
  setNeedsDisplay();
}

void ActivityIndicatorView::draw(QPainter& painter, const Rect& rect) {
  painter.setRenderHint(QPainter::Antialiasing);
  double r = std::min(rect.width(), rect.height()) / 2;
  QPointF c(rect.width() / 2, rect.height() / 2);
  for (int i = 0; i < 12; ++i) {
    double angle = i * M_PI / 6;
    QColor col = qt::color(color_);
    // Opacity climbs with the spoke: 0.25 at i = 0, 1.0 at i = 11, so the divisor is 11, not 12.
    col.setAlphaF(0.25 + 0.75 * i / 11.0);
    QPen pen(col, std::max(1.5, r / 6), Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(c.x() + std::cos(angle) * r * 0.5, c.y() + std::sin(angle) * r * 0.5),
                     QPointF(c.x() + std::cos(angle) * r * 0.9, c.y() + std::sin(angle) * r * 0.9));
  }
}

}  // namespace ui
