/*
 * Builds a callout of fixed size in code, with two text lines on the left and a button on the
 * right, and reports taps on that button to its owner. A tap runs clickDaohangBtn, which checks
 * for the map app and passes the result as a number to the stored block. The view opens no
 * navigation itself; that is left to the block.
 */
#include "browse/route/RKCustomPaopaoView.h"

#include "api/Utils.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

namespace {
constexpr double kRKPaopaoWidth = 250;
constexpr double kRKPaopaoHeight = 64;
constexpr double kRKPaopaoButtonWidth = 56;
}  // namespace

RKCustomPaopaoView::RKCustomPaopaoView() : ui::View(ui::Rect{0, 0, kRKPaopaoWidth, kRKPaopaoHeight}) {
  setBackgroundColor(ui::Color::whiteColor());
  setCornerRadius(6);
  setBorderWidth(0.5);
  setBorderColor(ui::Color::white(0.75));

  // With the constants above this is 250 - 56 - 20 = 174, so the labels run from x 10 to 184 and
  // end 2 points before the button, which starts at 250 - 56 - 8 = 186.
  const double textWidth = kRKPaopaoWidth - kRKPaopaoButtonWidth - 20;
  titleLab_ = std::make_shared<ui::Label>(ui::Rect{10, 10, textWidth, 22});
  titleLab_->setFont(ui::Font::boldSystemFontOfSize(15));
  titleLab_->setTextColor(ui::Color::rgb255(51, 51, 51));
  addSubview(titleLab_);
  adressLab_ = std::make_shared<ui::Label>(ui::Rect{10, 34, textWidth, 18});
  adressLab_->setFont(ui::Font::systemFontOfSize(12));
  adressLab_->setTextColor(ui::Color::rgb255(136, 136, 136));
  addSubview(adressLab_);

  daohangBtn_ = std::make_shared<ui::Button>(
      ui::ButtonType::Custom,
      ui::Rect{kRKPaopaoWidth - kRKPaopaoButtonWidth - 8, (kRKPaopaoHeight - 36) / 2, kRKPaopaoButtonWidth, 36});
  daohangBtn_->setTitle(std::string(kNavigateTitle));
  daohangBtn_->setTitleColor(ui::Color::whiteColor());
  daohangBtn_->titleLabel()->setFont(ui::Font::boldSystemFontOfSize(14));
  daohangBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  daohangBtn_->setCornerRadius(4);
  // The button belongs to this view, so `this` outlives the action.
  daohangBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDaohangBtn(*daohangBtn_); });
  addSubview(daohangBtn_);
}

// Reads no layout file: each call constructs a new view that shares nothing with earlier ones.
std::shared_ptr<RKCustomPaopaoView> RKCustomPaopaoView::loadFromNib() {
  return std::make_shared<RKCustomPaopaoView>();
}

void RKCustomPaopaoView::setTitle(const std::string& title, const std::string& adress) {
  titleLab_->setText(title);
  adressLab_->setText(adress);
}

// The check is made on each tap, so an app installed while the callout is showing still counts.
// Without a block the tap has no effect.
void RKCustomPaopaoView::clickDaohangBtn(ui::Button&) {
  const bool installed = sdk::SystemActions::shared().canOpenURL(kMapAppURL);
  if (daoHangBlock_) daoHangBlock_(installed ? 1 : 2);
}
