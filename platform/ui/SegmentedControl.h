#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Control.h"

#include <memory>
#include <string>
#include <vector>

namespace ui {

// A row of segments of which one is selected. A user's tap on another segment selects it and
// sends ValueChanged; setSelectedSegmentIndex in code does not.
class SegmentedControl : public Control {
 public:
  static constexpr int NoSegment = -1;

  explicit SegmentedControl(std::vector<std::string> titles = {});

  int numberOfSegments() const { return static_cast<int>(titles_.size()); }
  std::string titleForSegment(int index) const;
  void setTitle(const std::string& title, int index);
  void insertSegment(const std::string& title, int index);
  void removeAllSegments();
  int selectedSegmentIndex() const { return selected_; }
  void setSelectedSegmentIndex(int index);
  // The user's tap on a segment.
  void tapSegment(int index);
  const std::vector<std::shared_ptr<Button>>& segmentButtons() const { return buttons_; }
  // The selected segment's title colour (white unless set), for a tint too light for white text.
  void setSelectedTitleColor(const Color& color) {
    selectedTitleColor_ = color;
    rebuild();
  }

  Size sizeThatFits(Size size) const override;
  void layoutSubviews() override;

 protected:
  void tintColorDidChange() override { rebuild(); }

 private:
  void rebuild();
  std::vector<std::string> titles_;
  std::vector<std::shared_ptr<Button>> buttons_;
  int selected_ = NoSegment;
  Color selectedTitleColor_ = Color::whiteColor();
};

}  // namespace ui
