/*
 * Builds three equal-width mode buttons and sends each button's tap through one shared step, which
 * moves the highlight and then passes the mode number to the owner's block. The choice shows only
 * in the buttons' alpha; the view stores no current mode. Titles change separately, so new text
 * leaves the highlight alone.
 */
#include "browse/route/RKGoToShopTitleView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {
constexpr double kRKGoToShopTitleFontSize = 14;
}  // namespace

RKGoToShopTitleView::RKGoToShopTitleView() {
  walkBtn_ = makeButton(kWalkTitle, 1.0);
  busBtn_ = makeButton(kBusTitle, kDimmedAlpha);
  carBtn_ = makeButton(kCarTitle, kDimmedAlpha);
  // The buttons live as long as the view: they may call back into it.
  walkBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickWalkBtn(*walkBtn_); });
  busBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickBusBtn(*busBtn_); });
  carBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickCarBtn(*carBtn_); });
}

std::shared_ptr<RKGoToShopTitleView> RKGoToShopTitleView::loadFromNib() {
  return std::make_shared<RKGoToShopTitleView>();
}

std::shared_ptr<ui::Button> RKGoToShopTitleView::makeButton(const char* title, double alpha) {
  auto button = std::make_shared<ui::Button>();
  button->setTitle(std::string(title));
  button->setTitleColor(ui::Color::whiteColor());
  button->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(kRKGoToShopTitleFontSize));
  // Durations such as "步行1小时5分钟" are wider than a third of the bar.
  button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
  // At 14 points the text may shrink to 8.4 (14 × 0.6), no further.
  button->titleLabel()->setMinimumScaleFactor(0.6);
  button->setAlpha(alpha);
  addSubview(button);
  return button;
}

void RKGoToShopTitleView::layoutSubviews() {
  // A bar 300 wide puts the buttons at 0, 100 and 200.
  const double width = bounds().width() / 3;
  const double height = bounds().height();
  walkBtn_->setFrame({0, 0, width, height});
  busBtn_->setFrame({width, 0, width, height});
  carBtn_->setFrame({2 * width, 0, width, height});
}

// Buttons are compared by address, so just the tapped one gets full alpha. The block runs last,
// after the look is settled; with none set, a tap only moves the highlight. Tapping the chosen
// button again still calls the block.
void RKGoToShopTitleView::highlight(ui::Button& chosen, long mode) {
  for (const auto& button : {walkBtn_, busBtn_, carBtn_}) {
    button->setAlpha(button.get() == &chosen ? 1.0 : kDimmedAlpha);
  }
  if (pathPlanBlock_) pathPlanBlock_(mode);
}

void RKGoToShopTitleView::clickWalkBtn(ui::Button& sender) { highlight(sender, 1); }
void RKGoToShopTitleView::clickBusBtn(ui::Button& sender) { highlight(sender, 2); }
void RKGoToShopTitleView::clickCarBtn(ui::Button& sender) { highlight(sender, 3); }

void RKGoToShopTitleView::setBtn(ui::Button& button, const std::string& Title) {
  button.setTitle(Title, ui::ControlStateNormal);
}
