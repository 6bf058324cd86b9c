/*
 * Builds the rows of the bill screen: the amount field, a choice with a check button, and the sum
 * still to pay. Each constructor creates its views once with fixed fonts and colours, and
 * layoutSubviews derives their frames from the row's size. The rows hold no payment logic: the
 * screen reaches the views through accessors, writes texts and states into them, and hears of a
 * tick through the block it sets. A tap goes from the button to clickCheckBtn, which flips the
 * state and then calls that block.
 */
#include "payment/RKPayTheBillCells.h"

#include "api/Utils.h"

RKPayableCell::RKPayableCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  title_ = std::make_shared<ui::Label>();
  title_->setText(kTitle);
  title_->setFont(ui::Font::systemFontOfSize(15));
  title_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(title_);
  payView_ = std::make_shared<ui::View>();
  payView_->setBorderWidth(1);
  payView_->setBorderColor(Utils::colorWithHexString("#d8d8d8"));
  payView_->setCornerRadius(4);
  contentView()->addSubview(payView_);
  yangLab_ = std::make_shared<ui::Label>();
  yangLab_->setText("￥");
  yangLab_->setFont(ui::Font::systemFontOfSize(28));
  yangLab_->setTextColor(Utils::colorWithHexString("#999999"));
  payView_->addSubview(yangLab_);
  payableField_ = std::make_shared<ui::TextField>();
  payableField_->setFont(ui::Font::systemFontOfSize(28));
  payableField_->setTextColor(Utils::colorWithHexString("#999999"));
  payableField_->setKeyboardType(ui::KeyboardType::DecimalPad);
  payableField_->setPlaceholder("0.00");
  // Must be exactly the text that the screen's textFieldDidBeginEditing compares with, as that is
  // how the zero disappears when typing starts.
  payableField_->setText("0.00");
  payView_->addSubview(payableField_);
  hint_ = std::make_shared<ui::Label>();
  hint_->setText(kHint);
  hint_->setFont(ui::Font::systemFontOfSize(12));
  hint_->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  hint_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(hint_);
}

void RKPayableCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  // The box hangs from the middle of the row, and title and hint hang from the box. For a height
  // of 241 the box spans 70.5 to 140.5, the title starts at 30.5 and the hint at 152.5.
  const double boxTop = height / 2 - 50;
  title_->setFrame({{15, boxTop - 40}, {width - 30, 24}});
  payView_->setFrame({{15, boxTop}, {width - 30, 70}});
  yangLab_->setFrame({{14, 0}, {32, 70}});
  // Frames inside payView_ count from its own corner. Its width is width - 30; taking off 62
  // leaves room for the 48 on the left and a margin of 14 on the right.
  payableField_->setFrame({{48, 0}, {width - 30 - 62, 70}});
  hint_->setFrame({{15, boxTop + 82}, {width - 30, 18}});
}

RKFavourableCell::RKFavourableCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The screen gives this row a height of 0 when an order has no privilege; clipping keeps the
  // contents from being drawn over the neighbouring rows.
  setClipsToBounds(true);
  favourableTitle_ = std::make_shared<ui::Label>();
  favourableTitle_->setFont(ui::Font::systemFontOfSize(15));
  favourableTitle_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(favourableTitle_);
  favourableDetail_ = std::make_shared<ui::Label>();
  favourableDetail_->setFont(ui::Font::systemFontOfSize(13));
  favourableDetail_->setTextColor(Utils::colorWithHexString("#666666"));
  contentView()->addSubview(favourableDetail_);
  checkBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  checkBtn_->setImage(ui::Image::named("ic_adedit_check_nor"), ui::ControlStateNormal);
  checkBtn_->setImage(ui::Image::named("ic_adedit_check_sel"), ui::ControlStateSelected);
  // Selected and disabled together form a state of their own, so the ticked picture is set for
  // that pair as well.
  checkBtn_->setImage(ui::Image::named("ic_adedit_check_sel"), ui::ControlStateSelected | ui::ControlStateDisabled);
  // The cell owns the button and the button owns this closure, so capturing a shared pointer to
  // the cell would make a cycle that is never released.
  checkBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickCheckBtn(); });
  contentView()->addSubview(checkBtn_);
}

void RKFavourableCell::setCheckEnabled(bool enabled) {
  checkBtn_->setEnabled(enabled);
  // With interaction off, the touch is not taken by the button and can reach the row beneath.
  checkBtn_->setUserInteractionEnabled(enabled);
  checkBtn_->setAlpha(enabled ? 1.0 : 0.4);
}

void RKFavourableCell::clickCheckBtn() {
  // The state changes before the block runs, so the block receives the new value. The block may be
  // empty, as for a fixed choice, and is then skipped.
  checkBtn_->setSelected(!checkBtn_->isSelected());
  if (favourableCellBlock_) favourableCellBlock_(checkBtn_->isSelected());
}

void RKFavourableCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  favourableTitle_->setFrame({{5, 0}, {80, height}});
  // The detail takes what lies between the title, which ends at 85, and the 50 wide button; at
  // width 320 that is 185.
  favourableDetail_->setFrame({{85, 0}, {width - 85 - 50, height}});
  checkBtn_->setFrame({{width - 50, 0}, {50, height}});
}

RKPayRealCell::RKPayRealCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  title_ = std::make_shared<ui::Label>();
  title_->setText(kTitle);
  title_->setFont(ui::Font::systemFontOfSize(15));
  title_->setTextColor(Utils::colorWithHexString("#222222"));
  contentView()->addSubview(title_);
  payRealLab_ = std::make_shared<ui::Label>();
  payRealLab_->setFont(ui::Font::boldSystemFontOfSize(17));
  payRealLab_->setTextColor(Utils::colorWithHexString("#e3383e"));
  payRealLab_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(payRealLab_);
  topLine_ = std::make_shared<ui::View>();
  topLine_->setBackgroundColor(Utils::colorWithHexString("#e5e5e5"));
  contentView()->addSubview(topLine_);
}

void RKPayRealCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  topLine_->setFrame({{15, 0}, {width - 15, topLineHeight_}});
  title_->setFrame({{15, 0}, {100, height}});
  // Starts where the title ends, at 115, and stops 15 short of the right edge: 115 + 15 = 130.
  payRealLab_->setFrame({{115, 0}, {width - 130, height}});
}
