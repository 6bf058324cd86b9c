#pragma once

#include "platform/ui/Control.h"

namespace ui {

// An on/off switch, 51 x 31 points. A user's toggle sends ValueChanged; setOn in code does not.
class Switch : public Control {
 public:
  Switch();
  explicit Switch(const Rect& frame);

  bool isOn() const { return on_; }
  void setOn(bool on, bool animated = false);
  const Color& onTintColor() const { return onTint_; }
  void setOnTintColor(const Color& color);

  // The user's toggle (what a tap does).
  void toggle();
  Size sizeThatFits(Size size) const override { return {51, 31}; }

 protected:
  void draw(QPainter& painter, const Rect& rect) override;
  void mouseReleased(Point point, bool inside) override;

 private:
  bool on_ = false;
  Color onTint_ = Color::rgb255(76, 217, 100);
};

}  // namespace ui
