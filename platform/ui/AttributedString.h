#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextRange.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// Character attributes of a stretch of text; an absent one falls back to the label's own.
struct TextAttributes {
  std::optional<Font> font;
  std::optional<Color> foregroundColor;
  std::optional<bool> underline;
  std::optional<bool> strikethrough;
};

// Text with attributes over ranges (UTF-16 units) and paragraph line spacing.
class AttributedString {
 public:
  struct Run {
    TextRange range;
    TextAttributes attributes;
  };

  AttributedString() = default;
  explicit AttributedString(std::string text, TextAttributes attributes = {});

  const std::string& string() const { return text_; }
  std::size_t length() const { return TextRange::length16(text_); }

  // Later attributes win over earlier ones where ranges overlap.
  void addAttributes(const TextAttributes& attributes, TextRange range);
  void append(const AttributedString& other);

  // Extra space between lines, in points (the paragraph style's line spacing).
  double lineSpacing() const { return lineSpacing_; }
  void setLineSpacing(double spacing) { lineSpacing_ = spacing; }

  const std::vector<Run>& runs() const { return runs_; }

 private:
  std::string text_;
  std::vector<Run> runs_;
  double lineSpacing_ = 0;
};

}  // namespace ui
