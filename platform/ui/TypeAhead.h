#pragma once

// Platform-internal: keys typed ahead of a screen that is still coming in.

#include <QString>
#include <Qt>

#include <cstddef>
#include <memory>
#include <vector>

class QKeyEvent;

namespace ui {

class Window;

// Keys pressed in a window while a screen comes in (a push, a pop, a presentation or a dismissal
// still running) and none of its inputs has the caret yet are held, and typed again in the order
// they came once the screen is in: they reach the input the new screen gives the caret as it
// appears, or, where it gives none, whatever keys reach on it then (text then goes nowhere).
// Nothing is held past the transition the keys came in, so a field that takes the caret later
// never gets them. At most kLimit keys are held at once; further ones are dropped.
class TypeAhead {
 public:
  static constexpr std::size_t kLimit = 256;

  explicit TypeAhead(Window& window);
  ~TypeAhead();
  TypeAhead(const TypeAhead&) = delete;
  TypeAhead& operator=(const TypeAhead&) = delete;

  // Takes a key press sent to the window: true when it is held (to be typed again later).
  bool hold(const QKeyEvent& key);

 private:
  struct Key {
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
  };
  bool caretOnComingScreen() const;
  void waitForTheScreen();
  void typeAgain();

  Window& window_;
  std::vector<Key> held_;
  bool waiting_ = false;
  // Gone with the window: a transition that ends later types nothing.
  std::shared_ptr<TypeAhead*> self_;
};

}  // namespace ui
