#include "platform/ui/TypeAhead.h"

#include "platform/ui/QtBridge.h"
#include "platform/ui/Transition.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace ui {

TypeAhead::TypeAhead(Window& window) : window_(window), self_(std::make_shared<TypeAhead*>(this)) {}

TypeAhead::~TypeAhead() = default;

bool TypeAhead::hold(const QKeyEvent& key) {
  if (!Transition::isRunning()) return false;
  // An input of the screen coming in that has the caret already (a click gave it) takes keys at
  // once, unless keys typed before wait for it.
  if (held_.empty() && caretOnComingScreen()) return false;
  if (held_.size() < kLimit) held_.push_back({key.key(), key.modifiers(), key.text(), key.isAutoRepeat()});
  waitForTheScreen();
  return true;
}

bool TypeAhead::caretOnComingScreen() const {
  View* input = window_.firstResponderView();
  ViewController* screen = window_.visibleViewController();
  View* shown = screen ? screen->viewIfLoaded() : nullptr;
  return input && shown && input->isDescendantOf(shown) && input->isVisibleOnScreen();
}

void TypeAhead::waitForTheScreen() {
  if (std::exchange(waiting_, true)) return;
  Transition::whenFinished([weak = std::weak_ptr<TypeAhead*>(self_)] {
    if (auto self = weak.lock()) (*self)->typeAgain();
  });
}

void TypeAhead::typeAgain() {
  waiting_ = false;
  // The screen that came in went on to another at once (it pushed or presented on appearing):
  // the keys are for that one.
  if (Transition::isRunning()) return waitForTheScreen();
  const auto keys = std::exchange(held_, {});
  QWindow* handle = qt::widget(window_)->windowHandle();
  if (!handle) return;
  std::weak_ptr<TypeAhead*> alive = self_;
  // As the windowing system hands a key over: to what has the keyboard focus now, through the
  // window's own handling of keys. One that starts another transition holds those after it again.
  for (const Key& k : keys) {
    for (QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
      if (alive.expired()) return;
      QKeyEvent event(type, k.key, k.modifiers, k.text, k.autoRepeat);
      QCoreApplication::sendEvent(handle, &event);
    }
  }
}

}  // namespace ui
