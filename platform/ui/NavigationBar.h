#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {

// The bar at the top of a navigation stack, shared by all its screens: 64 points high (the 20-point
// status bar area above 44 points of bar). It shows the top screen's navigation item.
class NavigationBar : public View {
 public:
  static constexpr double height = 64;
  static constexpr double statusBarHeight = 20;
  static constexpr double itemMargin = 16;

  NavigationBar();

  // Background colour of the bar (absent: the toolkit's light grey).
  const std::optional<Color>& barTintColor() const { return barTint_; }
  void setBarTintColor(const std::optional<Color>& color);
  bool isTranslucent() const { return translucent_; }
  void setTranslucent(bool translucent);
  // Colour and font of the title (absent parts: black, bold 17).
  const TextAttributes& titleTextAttributes() const { return titleAttributes_; }
  void setTitleTextAttributes(const TextAttributes& attributes);
  // A colour drawn instead of the whole bar background, shadow line included; clear makes the
  // bar see-through. Absent: the normal background.
  const std::optional<Color>& backgroundOverlayColor() const { return overlay_; }
  void setBackgroundOverlayColor(const std::optional<Color>& color);

  // The views the bar shows now.
  const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<Button>& backButton() const { return backButton_; }

  // Shows `item` (null: nothing) with a back button when `showBack` and the item does not hide it.
  void display(NavigationItem* item, bool showBack, const std::string& backTitle, std::function<void()> back);
  // The back arrow the bar shows: its own back button, or a left item that goes back, as long as
  // it shows on screen; null where there is none.
  Control* backArrow();
  // The back arrow the bar would show for its item, placed where it would show, also while the bar
  // itself is hidden; null where the item has none.
  Control* arrowOfItem();
  // Presses the back arrow the bar shows as a click would, running its handler; false where the
  // bar shows none, or it takes no press.
  bool pressBack();

  void layoutSubviews() override;

 protected:
  void draw(QPainter& painter, const Rect& rect) override;

 private:
  void rebuild();
  NavigationItem* item_ = nullptr;
  bool showBack_ = false;
  std::optional<Color> barTint_;
  bool translucent_ = true;
  TextAttributes titleAttributes_;
  std::optional<Color> overlay_;
  std::shared_ptr<Label> titleLabel_;
  std::shared_ptr<Button> backButton_;
  std::vector<std::shared_ptr<View>> shown_;
};

}  // namespace ui
