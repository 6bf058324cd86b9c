#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

enum class AlertViewStyle { Default, PlainTextInput, SecureTextInput };

// A modal alert over the key window: title, message and buttons. Button indexes: the cancel
// button (when there is one) is 0, the other buttons follow in order. A tap on a button runs the
// handler with its index, then the alert goes away.
class AlertView : public View {
 public:
  using Handler = std::function<void(AlertView&, int buttonIndex)>;

  AlertView(std::string title, std::string message, std::optional<std::string> cancelButtonTitle,
            std::vector<std::string> otherButtonTitles, Handler handler = {});
  // A cancel button that does nothing but close the alert: the handler hears only the other
  // buttons (their indexes still count the cancel as 0).
  struct PlainCancel {
    std::string title;
  };
  AlertView(std::string title, std::string message, PlainCancel cancel, std::vector<std::string> otherButtonTitles,
            Handler handler = {});

  const std::string& title() const { return title_; }
  const std::string& message() const { return message_; }
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancel_ ? 0 : -1; }
  int firstOtherButtonIndex() const { return otherCount_ > 0 ? (cancel_ ? 1 : 0) : -1; }
  int addButtonWithTitle(const std::string& title);  // returns its index
  void setHandler(Handler handler) { handler_ = std::move(handler); }
  // Runs after the alert has left the window.
  void setDidDismiss(std::function<void(AlertView&, int)> didDismiss) { didDismiss_ = std::move(didDismiss); }

  AlertViewStyle alertViewStyle() const { return style_; }
  void setAlertViewStyle(AlertViewStyle style);
  // The input field of a text-input style (index 0); null otherwise.
  std::shared_ptr<TextField> textFieldAtIndex(int index) const;

  // Shows it above everything in the key window (nothing without one).
  void show();
  bool isVisible() const { return superview() != nullptr; }
  // What a tap on the button does.
  void dismissWithClickedButtonIndex(int index, bool animated);
  // Escape presses the one button of a one-button alert, as Return does (the user has read it).
  // Of several buttons it presses only a cancel that does nothing but close the alert (a plain
  // cancel, or the cancel of an alert without a handler): one whose cancel acts, or that has no
  // cancel, stays.
  bool accessibilityPerformEscape() override;
  // Return presses the one button of a one-button alert; an alert of several buttons leaves the
  // choice to a click.
  bool accessibilityActivate() override;
  // The button views, by index.
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

  void layoutSubviews() override;

 private:
  void rebuildButtons();
  bool cancelButtonOnlyCloses() const { return cancel_ && (plainCancel_ || !handler_); }
  std::string title_;
  std::string message_;
  bool cancel_;
  bool plainCancel_ = false;
  int otherCount_ = 0;
  std::vector<std::string> titles_;
  Handler handler_;
  std::function<void(AlertView&, int)> didDismiss_;
  AlertViewStyle style_ = AlertViewStyle::Default;
  std::shared_ptr<View> box_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Label> messageLabel_;
  std::shared_ptr<TextField> field_;
  std::vector<std::shared_ptr<Button>> buttons_;
  std::vector<std::shared_ptr<View>> lines_;
};

}  // namespace ui
