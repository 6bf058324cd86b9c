/*
 * Builds and places the labels of two kinds of table cell, one with a state above an amount and
 * one with a title beside its value. The constructors create the labels once and layoutSubviews
 * places them from the content view's current size, so a cell reused for another row only needs
 * new texts. The first cell can be filled through setCellWithStatus or directly through its
 * labels.
 */
#include "payment/RKGetCashDetailsCells.h"

#include "api/Utils.h"

RKGetCashDetailsFirstCell::RKGetCashDetailsFirstCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  statusLable_ = std::make_shared<ui::Label>();
  statusLable_->setFont(ui::Font::systemFontOfSize(15));
  statusLable_->setTextColor(Utils::colorWithHexString("#757575"));
  statusLable_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(statusLable_);
  amountLable_ = std::make_shared<ui::Label>();
  amountLable_->setFont(ui::Font::boldSystemFontOfSize(30));
  amountLable_->setTextColor(Utils::colorWithHexString("#222222"));
  amountLable_->setTextAlignment(ui::TextAlignment::Center);
  contentView()->addSubview(amountLable_);
}

// An absent status equals none of the three numbers, so the earlier text stays; an absent fee
// gives "+ 元".
void RKGetCashDetailsFirstCell::setCellWithStatus(const std::optional<int>& status,
                                                  const std::optional<std::string>& totalFee) {
  // Reset before the state is looked at: a cell that last showed a failure would otherwise stay
  // red.
  statusLable_->setTextColor(Utils::colorWithHexString("#757575"));
  if (status == 0) statusLable_->setText("待支付");
  if (status == 1) statusLable_->setText("充值成功");
  if (status == 2) {
    statusLable_->setText("充值失败");
    statusLable_->setTextColor(Utils::colorWithHexString("#e3383e"));
  }
  amountLable_->setText("+ " + totalFee.value_or("") + "元");
}

void RKGetCashDetailsFirstCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  // 15 points stay free on each side: a width of 320 gives labels 290 wide.
  statusLable_->setFrame({{15, 30}, {width - 30, 22}});
  amountLable_->setFrame({{15, 62}, {width - 30, 44}});
}

RKGetCashDetailsCell::RKGetCashDetailsCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLabel_ = std::make_shared<ui::Label>();
  titleLabel_->setFont(ui::Font::systemFontOfSize(14));
  titleLabel_->setTextColor(Utils::colorWithHexString("#757575"));
  contentView()->addSubview(titleLabel_);
  detailsLabel_ = std::make_shared<ui::Label>();
  detailsLabel_->setFont(ui::Font::systemFontOfSize(14));
  detailsLabel_->setTextColor(Utils::colorWithHexString("#222222"));
  detailsLabel_->setTextAlignment(ui::TextAlignment::Right);
  contentView()->addSubview(detailsLabel_);
}

void RKGetCashDetailsCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double width = contentView()->bounds().size.width;
  const double height = contentView()->bounds().size.height;
  titleLabel_->setFrame({{15, 0}, {90, height}});
  // Starts where the title ends, 15 + 90 = 105, and leaves 15 on the right: at a width of 320 it
  // is 200 wide and ends at 305.
  detailsLabel_->setFrame({{105, 0}, {width - 120, height}});
}
