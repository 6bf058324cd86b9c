/*
 * Lets the user toggle interests laid out as tag buttons and returns the choice on the way back.
 * viewDidLoad turns the incoming names into entries of interestArr_, and layoutTags draws a button
 * per entry whose tag is the entry's index. clickInterestsBtn uses that index to keep
 * p_selectedAry_ in step with the button's look, and onReturnBtnClicked builds the results from
 * that list. Both lists share the same pointers, so membership is tested by identity, not by name.
 */
#include "account/DLNEditInterestsViewController.h"

#include "api/Utils.h"
#include "shell/RKProfileCodes.h"

#include <algorithm>

namespace {

constexpr const char* kInterestSeparator = "，";

// Cuts the text at each full-width comma, which takes several bytes, hence the step by
// separator.size(). "a，，b" gives "a", "" and "b", and an empty text gives one empty part.
std::vector<std::string> interestEditorSplit(const std::string& text) {
  std::vector<std::string> parts;
  const std::string separator = kInterestSeparator;
  size_t start = 0;
  while (true) {
    size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + separator.size();
  }
  return parts;
}

}  // namespace

void DLNEditInterestsViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::whiteColor());
  p_selectedAry_.clear();
  if (selectedStr_ && !selectedStr_->empty()) {
    for (const auto& part : interestEditorSplit(*selectedStr_)) {
      for (const auto& entry : interestArr_) {
        // A name that matches no entry is dropped; matches follow the order of the incoming text.
        if (entry->name && *entry->name == part) p_selectedAry_.push_back(entry);
      }
    }
  }
  layoutTags();
}

void DLNEditInterestsViewController::layoutTags() {
  for (auto& button : buttons_) button->removeFromSuperview();
  buttons_.clear();
  auto root = view();
  // The 50 points are two margins and three gaps of 10. At a width of 375 a tag is 81.25 wide, and
  // entry 5 lands in column 1, row 1, at x = 101.25 and y = 109.
  const double width = (root->bounds().size.width - 50) / 4;
  for (size_t i = 0; i < interestArr_.size(); ++i) {
    const auto& entry = interestArr_[i];
    const int column = static_cast<int>(i % 4), row = static_cast<int>(i / 4);
    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect{{10 + column * (width + 10), 74.0 + row * 35}, {width, 25}});
    button->setTitle(entry->name.value_or(""));
    button->setTitleColor(ui::Color::blackColor());
    button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
    button->setTag(static_cast<int>(i));
    Utils::cornerView(*button, 2.0, 0.5, ui::Color::lightGrayColor());
    const bool chosen = std::find(p_selectedAry_.begin(), p_selectedAry_.end(), entry) != p_selectedAry_.end();
    button->setSelected(chosen);
    button->setBackgroundColor(chosen ? Utils::colorWithHexString(kSelectedColor) : ui::Color::clearColor());
    // A raw pointer, because a shared one stored in the button's own action would make the button
    // keep itself alive.
    ui::Button* raw = button.get();
    button->addAction(ui::ControlEvent::TouchUpInside, [this, raw] { clickInterestsBtn(*raw); });
    root->addSubview(button);
    buttons_.push_back(button);
  }
}

bool DLNEditInterestsViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void DLNEditInterestsViewController::clickInterestsBtn(ui::Button& button) {
  const int index = button.tag();
  if (index < 0 || index >= static_cast<int>(interestArr_.size())) return;
  const auto& entry = interestArr_[index];
  auto found = std::find(p_selectedAry_.begin(), p_selectedAry_.end(), entry);
  button.setSelected(!button.isSelected());
  if (button.isSelected()) {
    button.setBackgroundColor(Utils::colorWithHexString(kSelectedColor));
    if (found == p_selectedAry_.end()) p_selectedAry_.push_back(entry);
  } else {
    button.setBackgroundColor(ui::Color::clearColor());
    if (found != p_selectedAry_.end()) p_selectedAry_.erase(found);
  }
}

void DLNEditInterestsViewController::onReturnBtnClicked() {
  if (p_selectedAry_.empty()) {
    if (interestsBlock_) interestsBlock_(std::nullopt, std::nullopt);
    if (editedForAdBlock_) editedForAdBlock_(std::nullopt, {});
  } else {
    const std::string names = RKProfileCodes::interestNames(p_selectedAry_);
    if (interestsBlock_) interestsBlock_(names, RKProfileCodes::encodeInterests(p_selectedAry_));
    std::vector<std::string> ids;
    // An entry without an id adds an empty string, so the ids stay level with the selected entries
    // one for one.
    for (const auto& entry : p_selectedAry_) ids.push_back(entry->id.value_or(""));
    if (editedForAdBlock_) editedForAdBlock_(names, ids);
  }
  RKBaseController::onReturnBtnClicked();
}
