/*
 * Turns press events and a timer into gesture states. pressDown() starts the timer, whose expiry
 * begins the gesture; pressMoved() and pressUp() then fail, cancel or end it.
 */
#include "platform/ui/LongPressGestureRecognizer.h"

#include "platform/foundation/Scheduler.h"

namespace ui {

// The timer's callback captures `this`, so it must not outlive the recogniser.
LongPressGestureRecognizer::~LongPressGestureRecognizer() { stopTimer(); }

void LongPressGestureRecognizer::stopTimer() {
  if (timerRunning_) foundation::cancel(timer_);
  timerRunning_ = false;
}

void LongPressGestureRecognizer::fire(GestureState state) {
  state_ = state;
  // Last: the action may remove the recogniser from its view.
  if (action_) action_(*this);
}

void LongPressGestureRecognizer::pressDown() {
  stopTimer();
  state_ = GestureState::Possible;
  if (!isEnabled()) {
    state_ = GestureState::Failed;
    return;
  }
  timerRunning_ = true;
  timer_ = foundation::after(minimumPressDuration_, [this] {
    // Cleared first, so a later stopTimer() does not cancel a timer that has already run.
    timerRunning_ = false;
    if (state_ != GestureState::Possible) return;
    if (!shouldBegin()) {
      state_ = GestureState::Failed;
      return;
    }
    fire(GestureState::Began);
  });
}

void LongPressGestureRecognizer::pressMoved(double distance) {
  // Movement exactly at the limit is still allowed. Once failed or cancelled, further moves change
  // nothing.
  if (distance <= allowableMovement_) return;
  if (state_ == GestureState::Possible) {
    stopTimer();
    state_ = GestureState::Failed;
  } else if (state_ == GestureState::Began) {
    fire(GestureState::Cancelled);
  }
}

void LongPressGestureRecognizer::pressUp() {
  stopTimer();
  if (state_ == GestureState::Began) {
    fire(GestureState::Ended);
  } else if (state_ == GestureState::Possible) {
    // Released before the timer ran: no action is called.
    state_ = GestureState::Failed;
  }
}

}  // namespace ui
