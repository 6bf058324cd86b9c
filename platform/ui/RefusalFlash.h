#pragma once

#include "platform/ui/View.h"

#include <memory>

namespace ui {

// The sign that an input was refused: the view flashes red for a moment and the desktop beeps,
// so that a key that did nothing is not taken for one that went unnoticed. The flash lies over
// the view's content (text included), takes no touches and goes by itself.
class RefusalFlash : public View {
 public:
  static constexpr double kSeconds = 0.3;

  // Flashes `view` (a flash already running starts again).
  static void flash(View& view);
  // The flash showing over `view`, if any.
  static std::shared_ptr<RefusalFlash> over(const View& view);

  explicit RefusalFlash(const Rect& frame);

 private:
  unsigned generation_ = 0;
};

}  // namespace ui
