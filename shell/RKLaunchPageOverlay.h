#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

#include <memory>
#include <optional>
#include <string>

// The stored launch page laid over the whole window, at most once per run (the run-wide flag of
// RKGlobalData), by the login screen or the home screen, whichever asks first.
class RKLaunchPageOverlay {
 public:
  static constexpr double kAutoCloseSeconds = 3.0;
  static constexpr double kCloseAnimationSeconds = 0.75;
  static constexpr const char* kSkipTitle = "跳过";

  // The placeholder launch image for a screen size in points; none for an unlisted size.
  static std::optional<std::string> launchImageNameForSize(double width, double height);

  // Decides and shows. `window` is where the overlay goes (null: the key window). True when the
  // overlay is now shown.
  bool show(ui::Window* window);
  // Zooms and fades the overlay away, then removes it. Nothing when none is shown.
  void remove();

  const std::shared_ptr<ui::View>& launchView() const { return launchView_; }
  const std::shared_ptr<ui::Button>& skipButton() const { return skipButton_; }

 private:
  static void dismiss(const std::shared_ptr<ui::View>& view);

  std::shared_ptr<ui::View> launchView_;
  std::shared_ptr<ui::Button> skipButton_;
};
