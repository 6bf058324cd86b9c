/*
 * Wraps a view for a bar, making a system button when given a title or picture, and passes the
 * enabled state on to the view if it is a control.
 */
#include "platform/ui/BarButtonItem.h"

#include "platform/ui/Button.h"

namespace ui {

BarButtonItem::BarButtonItem(std::shared_ptr<View> customView) : view_(std::move(customView)) {}

BarButtonItem::BarButtonItem(const std::string& title, std::function<void()> action) : custom_(false), title_(title) {
  auto button = std::make_shared<Button>(ButtonType::System);
  button->titleLabel()->setFont(Font::systemFontOfSize(17));
  button->setTitle(title);
  if (action) button->addAction(ControlEvent::TouchUpInside, std::move(action));
  // Sized last, once font and title are set.
  button->sizeToFit();
  view_ = button;
}

BarButtonItem::BarButtonItem(const Image& image, std::function<void()> action) : custom_(false) {
  auto button = std::make_shared<Button>(ButtonType::System);
  button->setImage(image);
  if (action) button->addAction(ControlEvent::TouchUpInside, std::move(action));
  button->sizeToFit();
  view_ = button;
}

bool BarButtonItem::isEnabled() const {
  // A control's own state wins, since it can be changed without going through this item.
  if (auto* control = dynamic_cast<Control*>(view_.get())) return control->isEnabled();
  return enabled_;
}

void BarButtonItem::setEnabled(bool enabled) {
  // Remembered for views that are not controls, and for a null view, where the cast gives null.
  enabled_ = enabled;
  if (auto* control = dynamic_cast<Control*>(view_.get())) control->setEnabled(enabled);
}

}  // namespace ui
