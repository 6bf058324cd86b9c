#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextAlignment.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>

namespace ui {

// Read-only text: one line by default, vertically centred in its bounds.
class Label : public View {
 public:
  Label();
  explicit Label(const Rect& frame);

  const std::string& text() const { return text_; }
  void setText(const std::string& text);  // drops attributed text
  const std::optional<AttributedString>& attributedText() const { return attributed_; }
  void setAttributedText(const AttributedString& text);
  const Font& font() const { return font_; }
  void setFont(const Font& font);
  const Color& textColor() const { return textColor_; }
  void setTextColor(const Color& color);
  TextAlignment textAlignment() const { return alignment_; }
  void setTextAlignment(TextAlignment alignment);
  int numberOfLines() const { return lines_; }  // 0: as many as needed
  void setNumberOfLines(int lines);
  LineBreakMode lineBreakMode() const { return lineBreak_; }
  void setLineBreakMode(LineBreakMode mode);
  bool adjustsFontSizeToFitWidth() const { return adjusts_; }
  void setAdjustsFontSizeToFitWidth(bool adjusts);
  double minimumScaleFactor() const { return minimumScale_; }
  void setMinimumScaleFactor(double factor);

  // The text's size within `size.width` (0 or less: unlimited), limited to numberOfLines.
  Size sizeThatFits(Size size) const override;
  // Height of the text laid out at `width`.
  double heightForWidth(double width) const;
  // The text's size, wrapped at the label's width unless it has one line.
  Size intrinsicContentSize() const override;
  // The font actually drawn (smaller when the font shrinks to fit the width).
  Font effectiveFont() const;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;

 private:
  std::string text_;
  std::optional<AttributedString> attributed_;
  Font font_ = Font::systemFontOfSize(17);
  Color textColor_ = Color::blackColor();
  TextAlignment alignment_ = TextAlignment::Left;
  int lines_ = 1;
  LineBreakMode lineBreak_ = LineBreakMode::TruncateTail;
  bool adjusts_ = false;
  double minimumScale_ = 0;
};

}  // namespace ui
