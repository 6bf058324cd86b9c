#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace ui {

// A range of text in UTF-16 code units, as the phone toolkit measures text for its edit hooks.
struct TextRange {
  std::size_t location = 0;
  std::size_t length = 0;
  bool operator==(const TextRange&) const = default;

  // Number of UTF-16 units in UTF-8 `text`.
  static std::size_t length16(const std::string& text);
  // `text` with `range` replaced by `replacement`; a range past the end is clipped.
  static std::string replacing(const std::string& text, TextRange range, const std::string& replacement);
  // The part of `text` within `range` (clipped).
  static std::string substring(const std::string& text, TextRange range);
  // The one edit that turns `before` into `after`: the replaced range of `before` and the new text.
  static std::pair<TextRange, std::string> difference(const std::string& before, const std::string& after);
};

}  // namespace ui
