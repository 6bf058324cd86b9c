/*
 * Keeps a text and its style, and hands both to the Qt bridge for measuring and drawing. Setters
 * store a value and request a redraw; draw() uses the font from effectiveFont(), while the size
 * methods measure with the unshrunk font.
 */
#include "platform/ui/Label.h"

#include "platform/ui/QtBridge.h"

namespace ui {

Label::Label() { setUserInteractionEnabled(false); }
Label::Label(const Rect& frame) : View(frame) { setUserInteractionEnabled(false); }

void Label::setText(const std::string& text) {
  text_ = text;
  // Otherwise the old attributed text would still be passed along with the new string.
  attributed_.reset();
  setNeedsDisplay();
}

void Label::setAttributedText(const AttributedString& text) {
  attributed_ = text;
  // The plain copy keeps text() and the width test in effectiveFont() in step.
  text_ = text.string();
  setNeedsDisplay();
}

void Label::setFont(const Font& font) {
  font_ = font;
  setNeedsDisplay();
}

void Label::setTextColor(const Color& color) {
  textColor_ = color;
  setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
  alignment_ = alignment;
  setNeedsDisplay();
}

void Label::setNumberOfLines(int lines) {
  lines_ = std::max(0, lines);
  setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
  lineBreak_ = mode;
  setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool adjusts) {
  adjusts_ = adjusts;
  setNeedsDisplay();
}

void Label::setMinimumScaleFactor(double factor) {
  minimumScale_ = std::clamp(factor, 0.0, 1.0);
  setNeedsDisplay();
}

Font Label::effectiveFont() const {
  if (!adjusts_ || lines_ != 1 || text_.empty() || frame().width() <= 0) return font_;
  // With no scale set the floor is half the size: 17 stops at 8.5. Half-point steps can end just
  // below the floor: from 17 at scale 0.7 the floor is 11.9 and the last step gives 11.5.
  double minimum = font_.pointSize() * (minimumScale_ > 0 ? minimumScale_ : 0.5);
  Font f = font_;
  while (f.pointSize() > minimum && f.widthOfText(text_) > frame().width()) f = f.withSize(f.pointSize() - 0.5);
  return f;
}

Size Label::sizeThatFits(Size size) const {
  qt::TextStyle style{font_, textColor_, alignment_, lines_, lineBreak_, attributed_ ? &*attributed_ : nullptr};
  return qt::measureText(text_, style, size.width);
}

double Label::heightForWidth(double width) const { return sizeThatFits({width, 0}).height; }

// Width 0 means unlimited, so one line is measured unwrapped.
Size Label::intrinsicContentSize() const { return sizeThatFits({lines_ == 1 ? 0 : frame().width(), 0}); }

void Label::draw(QPainter& painter, const Rect& rect) {
  qt::TextStyle style{effectiveFont(), textColor_, alignment_, lines_, lineBreak_,
                      attributed_ ? &*attributed_ : nullptr};
  qt::drawText(painter, text_, style, rect);
}

}  // namespace ui
