/*
 * Beeps and lays a translucent red view over another one, then removes it after a delay. A
 * repeated call reuses the overlay that over finds among the subviews, so flashes do not pile up.
 */
#include "platform/ui/RefusalFlash.h"

#include "platform/foundation/Scheduler.h"

#include <QApplication>

namespace ui {

RefusalFlash::RefusalFlash(const Rect& frame) : View(frame) {
  setBackgroundColor(Color::rgb255(255, 59, 48).withAlpha(0.3));
  setUserInteractionEnabled(false);
}

std::shared_ptr<RefusalFlash> RefusalFlash::over(const View& view) {
  for (const auto& sub : view.subviews()) {
    if (auto flash = std::dynamic_pointer_cast<RefusalFlash>(sub)) return flash;
  }
  return nullptr;
}

void RefusalFlash::flash(View& view) {
  QApplication::beep();
  auto flash = over(view);
  if (!flash) {
    flash = std::make_shared<RefusalFlash>(view.bounds());
    view.addSubview(flash);
  }
  flash->setFrame(view.bounds());
  flash->setCornerRadius(view.cornerRadius());
  view.bringSubviewToFront(flash.get());
  // Tells the latest timer from earlier ones: after two quick calls the first timer holds 1, finds
  // 2 and leaves the flash to the second.
  const unsigned generation = ++flash->generation_;
  std::weak_ptr<View> weak = flash;
  foundation::after(kSeconds, [weak, generation] {
    auto shown = std::static_pointer_cast<RefusalFlash>(weak.lock());
    if (shown && shown->generation_ == generation) shown->removeFromSuperview();
  });
}

}  // namespace ui
