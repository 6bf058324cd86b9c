/*
 * Declares a spinner that takes no touches, whose style fixes its size and first color and whose
 * running state drives its visibility.
 */
#pragma once

#include "platform/ui/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner; hidden while stopped unless told otherwise.
class ActivityIndicatorView : public View {
 public:
  explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);

  void startAnimating();
  void stopAnimating();
  bool isAnimating() const { return animating_; }
  bool hidesWhenStopped() const { return hidesWhenStopped_; }
  void setHidesWhenStopped(bool hides);
  const Color& color() const { return color_; }
  void setColor(const Color& color);
  Size sizeThatFits(Size size) const override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;

 private:
  ActivityIndicatorStyle style_;
  bool animating_ = false;
  bool hidesWhenStopped_ = true;
  // Gray for the Gray style, otherwise white; setColor() replaces it without changing style_, so
  // the size stays.
  Color color_;
};

}  // namespace ui
