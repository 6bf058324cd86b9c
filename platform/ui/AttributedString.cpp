/*
 * Keeps text and its attribute runs in step, clipping new ranges to the text and shifting those of
 * appended text.
 */
#include "platform/ui/AttributedString.h"

namespace ui {

AttributedString::AttributedString(std::string text, TextAttributes attributes) : text_(std::move(text)) {
  if (attributes.font || attributes.foregroundColor || attributes.underline || attributes.strikethrough) {
    runs_.push_back({TextRange{0, length()}, attributes});
  }
}

void AttributedString::addAttributes(const TextAttributes& attributes, TextRange range) {
  std::size_t total = length();
  if (range.location >= total) return;
  // The check above keeps the subtraction from wrapping: in 10 units, location 8 with length 5
  // becomes length 2.
  range.length = std::min(range.length, total - range.location);
  if (range.length == 0) return;
  runs_.push_back({range, attributes});
}

void AttributedString::append(const AttributedString& other) {
  // Measured before the text grows, or the runs would shift too far.
  std::size_t offset = length();
  text_ += other.text_;
  for (Run run : other.runs_) {
    run.range.location += offset;
    runs_.push_back(run);
  }
}

}  // namespace ui
