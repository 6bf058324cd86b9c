/*
 * Once the weakly held delegate is gone, the default rule decides again, or yes without one.
 */
#include "platform/ui/GestureRecognizer.h"

namespace ui {

bool GestureRecognizer::shouldBegin() {
  if (!enabled_) return false;
  if (auto d = delegate_.lock()) return d->gestureRecognizerShouldBegin(*this);
  return defaultRule_ ? defaultRule_() : true;
}

}  // namespace ui
