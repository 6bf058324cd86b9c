#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A sheet of choices rising from the bottom of the window. Button indexes follow the toolkit: the
// destructive button (if any) is 0, the other buttons follow, the cancel button comes last.
class ActionSheet : public View {
 public:
  using Handler = std::function<void(ActionSheet&, int buttonIndex)>;

  ActionSheet(std::string title, std::optional<std::string> cancelButtonTitle,
              std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles,
              Handler handler = {});

  const std::string& title() const { return title_; }
  int numberOfButtons() const { return static_cast<int>(titles_.size()); }
  std::string buttonTitleAtIndex(int index) const;
  int cancelButtonIndex() const { return cancel_; }
  int destructiveButtonIndex() const { return destructive_; }
  int firstOtherButtonIndex() const { return firstOther_; }
  void setHandler(Handler handler) { handler_ = std::move(handler); }

  // Shows it in the window of `view` (or the key window).
  void showInView(View* view);
  bool isVisible() const { return superview() != nullptr; }
  void dismissWithClickedButtonIndex(int index, bool animated);
  // The cancel button's tap; a sheet without one stays.
  bool accessibilityPerformEscape() override;
  const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

  void layoutSubviews() override;

 private:
  std::string title_;
  std::vector<std::string> titles_;
  int cancel_ = -1;
  int destructive_ = -1;
  int firstOther_ = -1;
  Handler handler_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<View> panel_;
  std::vector<std::shared_ptr<Button>> buttons_;
};

}  // namespace ui
