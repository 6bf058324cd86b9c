/*
 * Keeps a control's state flags and its list of event callbacks. Touches come in through the mouse
 * methods, which move the highlight and send TouchDown and TouchUpInside; tap() plays the same
 * sequence in one call. The flag setters call stateDidChange only on a real change, so repeated
 * moves inside the bounds cause no extra layout or drawing.
 */
#include "platform/ui/Control.h"

namespace ui {

Control::Control() = default;
Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  stateDidChange();
}

void Control::setSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
  if (highlighted_ == highlighted) return;
  highlighted_ = highlighted;
  stateDidChange();
}

// Flags combine as bits: a control that is disabled and selected gives 2 | 4 = 6.
unsigned Control::state() const {
  unsigned s = ControlStateNormal;
  if (highlighted_) s |= ControlStateHighlighted;
  if (!enabled_) s |= ControlStateDisabled;
  if (selected_) s |= ControlStateSelected;
  return s;
}

void Control::setContentHorizontalAlignment(ContentHorizontalAlignment a) {
  hAlign_ = a;
  stateDidChange();
}

void Control::setContentVerticalAlignment(ContentVerticalAlignment a) {
  vAlign_ = a;
  stateDidChange();
}

int Control::addAction(ControlEvent event, Action action) {
  // Ids start at 1 and are not reused after a removal, so a stale id removes nothing.
  actions_.push_back({++lastId_, event, std::move(action)});
  return lastId_;
}

void Control::removeAction(int id) {
  std::erase_if(actions_, [&](const Entry& e) { return e.id == id; });
}

void Control::removeActions(ControlEvent event) {
  std::erase_if(actions_, [&](const Entry& e) { return e.event == event; });
}

bool Control::hasActions(ControlEvent event) const {
  for (const auto& e : actions_) {
    if (e.event == event) return true;
  }
  return false;
}

void Control::sendActions(ControlEvent event) {
  // An action may close the screen that owns this control: keep it alive until all have run.
  auto keep = weak_from_this().lock();
  // The callbacks are copied first because one of them may add or remove actions, which would
  // invalidate a loop over actions_. One removed by an earlier callback of the same round still
  // runs.
  std::vector<Action> due;
  for (const auto& e : actions_) {
    if (e.event == event && e.action) due.push_back(e.action);
  }
  for (auto& a : due) a();
}

bool Control::tap() {
  if (!enabled_ || !isUserInteractionEnabled()) return false;
  // sendActions guards only its own run; the steps after TouchDown still use this control.
  auto keep = weak_from_this().lock();
  setHighlighted(true);
  sendActions(ControlEvent::TouchDown);
  setHighlighted(false);
  sendActions(ControlEvent::TouchUpInside);
  return true;
}

bool Control::mousePressed(Point) {
  if (!enabled_) return true;  // a disabled control still swallows the touch
  setHighlighted(true);
  sendActions(ControlEvent::TouchDown);
  return true;
}

void Control::mouseMoved(Point p) {
  if (!enabled_) return;
  setHighlighted(bounds().contains(p));
}

void Control::mouseReleased(Point, bool inside) {
  if (!enabled_) return;
  // The highlight goes first, so callbacks see the released state and no member is touched after
  // they run.
  setHighlighted(false);
  if (inside) sendActions(ControlEvent::TouchUpInside);
}

}  // namespace ui
