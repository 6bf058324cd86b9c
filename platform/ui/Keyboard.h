#pragma once

#include "platform/ui/TextField.h"

#include <memory>
#include <string>

namespace ui {

class View;

// The on-screen keyboard as the screens see it: will-show when a text input becomes first
// responder, will-hide when the last one stops being it (not while focus moves from one input to
// another), both through the notification centre with the keyboard's end frame in window
// coordinates ({"x", "y", "width", "height"}) and the slide's duration. An input's own input view
// (a key pad) is shown at the bottom of the window instead of the keyboard, at its own height.
class Keyboard {
 public:
  static constexpr const char* WillShowNotification = "UIKeyboardWillShowNotification";
  static constexpr const char* WillHideNotification = "UIKeyboardWillHideNotification";
  static constexpr const char* FrameEndUserInfoKey = "UIKeyboardFrameEndUserInfoKey";
  static constexpr const char* AnimationDurationUserInfoKey = "UIKeyboardAnimationDurationUserInfoKey";
  static constexpr double kHeight = 216;
  static constexpr double kAnimationDuration = 0.25;

  // Text inputs call these as they become and stop being first responder.
  static void inputBegan(View& input, const std::shared_ptr<View>& inputView);
  static void inputEnded(View& input);
  static bool isShown();
  // The input view (key pad) shown in place of the keyboard, if any.
  static std::shared_ptr<View> shownInputView();

  // The caption of a pad's delete key, which the desktop's Backspace presses.
  static constexpr const char* DeleteKeyTitle = "删除";
  // A key typed on the desktop's keyboard while a pad is shown presses the pad's own key that
  // shows the same character (a "," its point key where it has no ","; "\b" its delete key), as
  // a tap on it would. False when the pad has no such key (or none is shown).
  static bool pressShownPadKey(const std::string& typed);
  // The desktop's Tab (and Shift+Tab, `backwards`) while a pad is shown for `editing`: the next
  // (previous) of the pad's own input boxes, in reading order and round again, starts editing as a
  // click on it would. While `editing` lies outside the pad, the pad writes into its first box.
  // False when the pad has fewer than two boxes to move between.
  static bool moveAmongShownPadBoxes(const View& editing, bool backwards);

  // Held while one input resigns for another to take over: the keyboard stays up.
  class Handover {
   public:
    Handover();
    ~Handover();
    Handover(const Handover&) = delete;
    Handover& operator=(const Handover&) = delete;
  };

  // What typing `typed` on a keyboard of that type adds to `text`: the key pads have no other
  // keys (number pad: digits; decimal pad: digits and one point, typed as "." or ","; phone pad:
  // digits, "+", "*", "#").
  static std::string typedOn(KeyboardType type, const std::string& text, const std::string& typed);
};

}  // namespace ui
