/*
 * A two-state control that paints itself at a fixed size. A touch released inside flips it and
 * sends ValueChanged, while setting it in code just redraws.
 */
#include "platform/ui/Switch.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

namespace ui {

Switch::Switch() : Switch(Rect(0, 0, 51, 31)) {}

// Keeps the frame's origin but not its size, since draw uses fixed coordinates made for 51 by 31.
Switch::Switch(const Rect& frame) : Control(Rect(frame.origin, {51, 31})) {
  addAction(ControlEvent::TouchUpInside, [this] { toggle(); });
}

void Switch::setOn(bool on, bool) {
  on_ = on;
  setNeedsDisplay();
}

void Switch::setOnTintColor(const Color& color) {
  onTint_ = color;
  setNeedsDisplay();
}

void Switch::toggle() {
  if (!isEnabled()) return;
  on_ = !on_;
  setNeedsDisplay();
  sendActions(ControlEvent::ValueChanged);
}

void Switch::mouseReleased(Point point, bool inside) { Control::mouseReleased(point, inside); }

void Switch::draw(QPainter& painter, const Rect& rect) {
  painter.setRenderHint(QPainter::Antialiasing);
  QRectF track(0.5, 0.5, 50, 30);
  painter.setPen(QPen(QColor(229, 229, 229), 1));
  painter.setBrush(on_ ? qt::color(onTint_) : QColor(255, 255, 255));
  painter.drawRoundedRect(track, 15, 15);
  // The knob is 29 wide: it spans 1 to 30 when off and 21 to 50 when on.
  double x = on_ ? 21 : 1;
  painter.setPen(QPen(QColor(0, 0, 0, 40), 0.5));
  painter.setBrush(Qt::white);
  painter.drawEllipse(QRectF(x, 1, 29, 29));
  if (!isEnabled()) painter.fillRect(qt::rect(rect), QColor(255, 255, 255, 120));
}

}  // namespace ui
