/*
 * Builds the shared parts of the publishing forms: a styled step button, the footer around it and
 * a date picker panel that slides over the form. The panel needs install first, as slide and
 * pickedDay use its views without a null check. The picker's place follows from one offset,
 * bottomSpace_, which slide changes and layout turns into a frame. The background button is sized
 * separately by coverBelowRow.
 */
#include "adpublish/RKAdFormViews.h"

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"

#include <algorithm>

std::shared_ptr<ui::Button> rkAdStepButton(const std::string& title, std::function<void()> action) {
  auto button = std::make_shared<ui::Button>();
  button->setBackgroundImage(ui::Image::named("nextstep_nor"), ui::ControlStateNormal);
  button->setBackgroundImage(ui::Image::named("nextstep_disable"), ui::ControlStateDisabled);
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  button->addAction(ui::ControlEvent::TouchUpInside, std::move(action));
  return button;
}

std::shared_ptr<ui::View> rkAdStepFooter(double width, const std::shared_ptr<ui::Button>& button) {
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, 80));
  footer->setBackgroundColor(ui::Color::whiteColor());
  // 15 above, 50 of button and 15 below fill the footer's 80; a width of 320 gives a button 284
  // wide.
  button->setFrame({18, 15, width - 36, 50});
  footer->addSubview(button);
  return footer;
}

void RKAdDatePickerPanel::install(const std::shared_ptr<ui::View>& root, std::function<void()> onBackgroundTap,
                                  std::function<void()> onValueChanged) {
  root_ = root;
  background_ = std::make_shared<ui::Button>();
  background_->setHidden(true);
  // Escape and Return close it as a tap beside it does: the day shown is the one picked.
  background_->setEscapeAction(onBackgroundTap);
  background_->setReturnAction(onBackgroundTap);
  // Moved only here, after both key actions were given the same handler.
  background_->addAction(ui::ControlEvent::TouchUpInside, std::move(onBackgroundTap));
  root->addSubview(background_);

  picker_ = std::make_shared<ui::DatePicker>();
  picker_->setBackgroundColor(ui::Color::whiteColor());
  picker_->setBorderWidth(0.5);
  picker_->setBorderColor(ui::Color::rgb255(205, 205, 210));
  picker_->setMinimumDate(foundation::now());
  picker_->addAction(ui::ControlEvent::ValueChanged, std::move(onValueChanged));
  // Added last so that it lies above the background button and keeps its own taps.
  root->addSubview(picker_);
}

void RKAdDatePickerPanel::layout() {
  auto root = root_.lock();
  if (!root || !picker_) return;
  const ui::Rect area = root->bounds();
  // In a root 568 high, an offset of -200 puts the top at 568, just out of sight, and 0 puts it at
  // 368.
  picker_->setFrame({0, area.height() - kHeight - bottomSpace_, area.width(), kHeight});
}

void RKAdDatePickerPanel::coverBelowRow(ui::TableView& table, const ui::IndexPath& row) {
  auto root = root_.lock();
  if (!root || !background_) return;
  const ui::Rect area = root->bounds();
  // A row scrolled off the top would give a negative edge, so the cover then starts at 0.
  const double top = std::max(0.0, table.convertRect(table.rectForRow(row), root.get()).maxY());
  background_->setFrame({0, top, area.width(), std::max(0.0, area.height() - top)});
}

void RKAdDatePickerPanel::show() { slide(true); }

void RKAdDatePickerPanel::hide() { slide(false); }

void RKAdDatePickerPanel::slide(bool expanded) {
  // Set before the animation, because layout reads it.
  bottomSpace_ = expanded ? 0 : -kHeight;
  expanded_ = expanded;
  background_->setHidden(!expanded);
  ui::View::animate(kAnimation, [this] { layout(); });
}

std::string RKAdDatePickerPanel::pickedDay(const char* format) const {
  return Format::formatDate(picker_->date(), format);
}
