#pragma once

#include <string>

namespace ui {

// A font: the system face (chosen so that Chinese text renders) at a size in points, regular or bold.
class Font {
 public:
  Font() = default;
  Font(double pointSize, bool bold) : size_(pointSize), bold_(bold) {}

  static Font systemFontOfSize(double pointSize) { return Font(pointSize, false); }
  static Font boldSystemFontOfSize(double pointSize) { return Font(pointSize, true); }

  double pointSize() const { return size_; }
  bool isBold() const { return bold_; }
  Font withSize(double pointSize) const { return Font(pointSize, bold_); }

  // Height of one line of text (ascent plus descent), in points.
  double lineHeight() const;
  // Width of `text` set on one line.
  double widthOfText(const std::string& text) const;

  bool operator==(const Font&) const = default;

 private:
  double size_ = 17;
  bool bold_ = false;
};

}  // namespace ui
