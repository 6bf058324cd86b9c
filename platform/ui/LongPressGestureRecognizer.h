#pragma once

#include "platform/ui/GestureRecognizer.h"

#include <cstdint>
#include <functional>

namespace ui {

enum class GestureState { Possible, Began, Ended, Cancelled, Failed };

// A press held still for `minimumPressDuration` seconds (on the main-queue scheduler). The action
// runs twice: with state Began once the duration has passed while the press is held, and with
// Ended when it is lifted (Cancelled when the press moves too far after it began). A press that
// moves or lifts earlier fails, and a tap on the view may take it instead.
class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  using Action = std::function<void(LongPressGestureRecognizer&)>;
  explicit LongPressGestureRecognizer(Action action) : action_(std::move(action)) {}
  ~LongPressGestureRecognizer();

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
  // How far the press may move, in points, before the gesture fails or is cancelled.
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points; }
  GestureState state() const { return state_; }

  // The press on the view: down, moved by a distance from where it went down, and lifted.
  void pressDown();
  void pressMoved(double distance);
  void pressUp();

 private:
  void fire(GestureState state);
  void stopTimer();

  Action action_;
  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  GestureState state_ = GestureState::Possible;
  std::uint64_t timer_ = 0;
  bool timerRunning_ = false;
};

}  // namespace ui
