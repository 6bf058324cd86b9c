/*
 * Shows a row of titles as equally wide buttons, at most one drawn as selected. The titles and the
 * selected index are the state; the buttons are derived from them and remade after each change. A
 * tap returns through a button's action to the control, which moves the selection, remakes the row
 * and then reports the change.
 */
#include "platform/ui/SegmentedControl.h"

namespace ui {

SegmentedControl::SegmentedControl(std::vector<std::string> titles) : titles_(std::move(titles)) {
  setBorderWidth(1);
  setCornerRadius(4);
  setClipsToBounds(true);
  rebuild();
  sizeToFit();
}

std::string SegmentedControl::titleForSegment(int index) const {
  if (index < 0 || index >= numberOfSegments()) return {};
  return titles_[static_cast<std::size_t>(index)];
}

void SegmentedControl::setTitle(const std::string& title, int index) {
  if (index < 0 || index >= numberOfSegments()) return;
  titles_[static_cast<std::size_t>(index)] = title;
  rebuild();
}

void SegmentedControl::insertSegment(const std::string& title, int index) {
  index = std::clamp(index, 0, numberOfSegments());
  titles_.insert(titles_.begin() + index, title);
  // A segment put in at or before the selected one pushes it right: with 1 selected, an insert at
  // 0 makes it 2. NoSegment is -1, below any clamped index, and so stays.
  if (selected_ >= index) ++selected_;
  rebuild();
}

void SegmentedControl::removeAllSegments() {
  titles_.clear();
  selected_ = NoSegment;
  rebuild();
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
  selected_ = index >= 0 && index < numberOfSegments() ? index : NoSegment;
  rebuild();
}

void SegmentedControl::tapSegment(int index) {
  if (!isEnabled() || index < 0 || index >= numberOfSegments() || index == selected_) return;
  selected_ = index;
  rebuild();
  sendActions(ControlEvent::ValueChanged);
}

void SegmentedControl::rebuild() {
  for (auto& b : buttons_) b->removeFromSuperview();
  buttons_.clear();
  Color tint = tintColor();
  setBorderColor(tint);
  for (int i = 0; i < numberOfSegments(); ++i) {
    auto b = std::make_shared<Button>();
    b->titleLabel()->setFont(Font::systemFontOfSize(13));
    b->setTitle(titles_[static_cast<std::size_t>(i)]);
    bool on = i == selected_;
    b->setTitleColor(on ? selectedTitleColor_ : tint);
    b->setBackgroundColor(on ? tint : Color::clearColor());
    b->addAction(ControlEvent::TouchUpInside, [this, i] { tapSegment(i); });
    addSubview(b);
    buttons_.push_back(b);
  }
  layoutSubviews();
}

Size SegmentedControl::sizeThatFits(Size) const {
  double widest = 0;
  for (auto& t : titles_) widest = std::max(widest, Font::systemFontOfSize(13).widthOfText(t));
  // With three titles, the widest 40 points, this gives (40 + 20) * 3 = 180 by 29; the widest
  // title sets the width of all, as layoutSubviews divides evenly.
  return {(widest + 20) * static_cast<double>(titles_.size()), 29};
}

void SegmentedControl::layoutSubviews() {
  if (buttons_.empty()) return;
  double w = bounds().width() / static_cast<double>(buttons_.size());
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    buttons_[i]->setFrame({w * static_cast<double>(i), 0, w, bounds().height()});
  }
}

}  // namespace ui
