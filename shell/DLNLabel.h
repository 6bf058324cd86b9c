#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/Label.h"

// A label for self-sizing cells: without a line limit it wraps at the width it was laid out to
// and asks for one point more height than the text needs, so the last line is never clipped.
class DLNLabel : public ui::Label {
 public:
  using ui::Label::Label;

  // After the layout, a label without a line limit takes its current width as the width it wraps
  // at, and asks its container to lay out again when that width changed.
  void layoutSubviews() override;
  // The size the text needs when wrapped at preferredMaxLayoutWidth (unlimited when 0), one point
  // higher for a label without a line limit.
  ui::Size intrinsicContentSize() const override;

  double preferredMaxLayoutWidth() const { return preferredMaxLayoutWidth_; }
  void setPreferredMaxLayoutWidth(double width) { preferredMaxLayoutWidth_ = width; }

 private:
  // The platform label has no such measure; the phone's label keeps it itself.
  double preferredMaxLayoutWidth_ = 0;
};
