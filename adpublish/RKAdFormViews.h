#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class Button;
class DatePicker;
class TableView;
class View;
struct IndexPath;
}  // namespace ui

// The wide red button that moves a publishing step on ("下一步", "完成"); its frame is the
// caller's.
std::shared_ptr<ui::Button> rkAdStepButton(const std::string& title, std::function<void()> action);

// A white table footer of the screen's width holding that button.
std::shared_ptr<ui::View> rkAdStepFooter(double width, const std::shared_ptr<ui::Button>& button);

// The day picker of the publishing forms: it rests below the bottom edge and slides up over the
// screen, with a hidden button under it that catches taps elsewhere to close it again.
class RKAdDatePickerPanel {
 public:
  // Seconds the picker takes to come up or go down, and its height.
  static constexpr double kAnimation = 0.4;
  static constexpr double kHeight = 200;

  // Adds the background button and then the picker to the screen's root view.
  void install(const std::shared_ptr<ui::View>& root, std::function<void()> onBackgroundTap,
               std::function<void()> onValueChanged);
  // Places the picker at its current offset from the bottom edge.
  void layout();
  // Spreads the background button from the bottom of that row to the bottom edge, so that the
  // rows above stay reachable while the picker is up.
  void coverBelowRow(ui::TableView& table, const ui::IndexPath& row);
  void show();
  void hide();

  // The picked day in that format.
  std::string pickedDay(const char* format) const;
  bool isExpanded() const { return expanded_; }
  double bottomSpace() const { return bottomSpace_; }
  const std::shared_ptr<ui::DatePicker>& picker() const { return picker_; }
  const std::shared_ptr<ui::Button>& background() const { return background_; }

 private:
  void slide(bool expanded);

  std::weak_ptr<ui::View> root_;
  std::shared_ptr<ui::DatePicker> picker_;
  std::shared_ptr<ui::Button> background_;
  double bottomSpace_ = -kHeight;
  bool expanded_ = false;
};
