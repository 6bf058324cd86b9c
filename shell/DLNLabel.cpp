/*
 * Feeds the width found in layout back into the size the label asks for.
 */
#include "shell/DLNLabel.h"

void DLNLabel::layoutSubviews() {
  ui::Label::layoutSubviews();
  // An unchanged width requests nothing, so the repeated layout ends.
  if (numberOfLines() == 0 && preferredMaxLayoutWidth_ != bounds().width()) {
    preferredMaxLayoutWidth_ = bounds().width();
    if (superview()) superview()->setNeedsLayout();
  }
}

ui::Size DLNLabel::intrinsicContentSize() const {
  ui::Size size = sizeThatFits({preferredMaxLayoutWidth_, 0});
  if (numberOfLines() == 0) size.height += 1;
  return size;
}
