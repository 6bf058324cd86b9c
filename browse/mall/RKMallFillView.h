#pragma once

#include "platform/ui/View.h"

// The root view of the mall's two lists: its first subview, the list, fills it whatever frame
// the mall gives it (indicators and toasts added later keep their own frames).
class RKMallFillView : public ui::View {
 public:
  using ui::View::View;
  void layoutSubviews() override {
    if (!subviews().empty()) subviews().front()->setFrame(bounds());
  }
};
