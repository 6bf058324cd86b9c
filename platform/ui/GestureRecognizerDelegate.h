#pragma once

namespace ui {

class GestureRecognizer;

// Asked before a gesture starts; the navigation controller's swipe-back asks it.
class GestureRecognizerDelegate {
 public:
  virtual ~GestureRecognizerDelegate() = default;
  virtual bool gestureRecognizerShouldBegin(GestureRecognizer& gesture) { return true; }
};

}  // namespace ui
