#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/TextField.h"

#include <memory>
#include <string>

// The parts the account screens' forms are laid out from: full-width fields with underlines
// below the bar, the red submit button with its disabled look, and the verification-code button
// with the countdown text in its place.
class RKAccountForm {
 public:
  static constexpr double kTop = 64;  // below the bar, which the screens' views extend under
  static constexpr double kMargin = 20;
  static constexpr double kWidth = 375;
  static constexpr double kFullWidth = kWidth - 2 * kMargin;
  static constexpr double kFieldHeight = 44;
  static constexpr const char* kLineColor = "#dcdcdc";
  static constexpr const char* kRed = "#e3383e";

  static std::shared_ptr<ui::TextField> field(const std::string& placeholder, double y, double width = kFullWidth);
  static std::shared_ptr<ui::ImageView> underline(double y);
  // Starts disabled, as the screens' rules leave it before the first change.
  static std::shared_ptr<ui::Button> submitButton(const std::string& title, double y);
  // At the right end of the row at `y`.
  static std::shared_ptr<ui::Button> codeButton(const std::string& title, double y);
  static std::shared_ptr<ui::TextField> countdownText(double y);
  // The show/hide button of a password field, at the right end of the row at `y`; selected
  // while the password shows.
  static std::shared_ptr<ui::Button> eyeButton(double y);
  // A blue text link across the form.
  static std::shared_ptr<ui::Button> link(const std::string& title, double y);

  RKAccountForm() = delete;
};
