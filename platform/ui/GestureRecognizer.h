#pragma once

#include "platform/ui/GestureRecognizerDelegate.h"

#include <functional>
#include <memory>

namespace ui {

class View;

// A gesture that a delegate may refuse. The delegate is held weakly, as on the phone.
class GestureRecognizer {
 public:
  explicit GestureRecognizer(std::function<bool()> defaultRule = {}) : defaultRule_(std::move(defaultRule)) {}

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<GestureRecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Whether the gesture may start now: enabled, and the delegate agrees (without a delegate the
  // recogniser's own rule decides).
  bool shouldBegin();

 private:
  bool enabled_ = true;
  std::weak_ptr<GestureRecognizerDelegate> delegate_;
  std::function<bool()> defaultRule_;
};

}  // namespace ui
