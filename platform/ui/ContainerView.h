#pragma once

// Platform-internal: the root view of a container controller; its layout is the container's.

#include "platform/ui/View.h"

#include <functional>

namespace ui {

class ContainerView : public View {
 public:
  explicit ContainerView(std::function<void()> layout) : layout_(std::move(layout)) {}
  void layoutSubviews() override {
    if (layout_) layout_();
  }
  void clearLayout() { layout_ = nullptr; }

 private:
  std::function<void()> layout_;
};

}  // namespace ui
