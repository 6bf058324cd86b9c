/*
 * Builds two rows of an order form: the delivery address, and the goods with a message field and
 * the total. The constructors create the subviews once, the setters fill them from a model, and
 * layoutSubviews places them from the current bounds. Filling and placing do not depend on each
 * other, so a cell can be refilled without a new layout and resized without its model.
 */
#include "payment/RKTimeLimitPayCells.h"

#include "model/payment/RKUserProductOrderDetailModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Saturating.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "shell/DLNLabel.h"
#include "shell/RKGoodsOrderCellViews.h"
#include "shell/RKShopOrderTexts.h"

#include <cstdio>

// ---- address ----

RKTimeLimitPayAddressCell::RKTimeLimitPayAddressCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  receiverLab_ = RKGoodsOrderCellViews::label(content, 15, "#333333");
  phoneLab_ = RKGoodsOrderCellViews::label(content, 15, "#333333");
  addressLab_ = RKGoodsOrderCellViews::label(content, 14, "#666666", std::make_shared<DLNLabel>());
  addressLab_->setNumberOfLines(2);
  arrow_ = RKGoodsOrderCellViews::label(content, 18, "#bbbbbb");
  arrow_->setText(std::string("›"));
  // An opaque white sheet added last, so it hides the address labels beneath it when shown. It
  // takes no touches itself, which leaves a tap to the row.
  noAddressView_ = std::make_shared<ui::View>();
  noAddressView_->setBackgroundColor(ui::Color::whiteColor());
  noAddressView_->setUserInteractionEnabled(false);
  noAddressLabel_ = RKGoodsOrderCellViews::label(*noAddressView_, 15, "#e3383e");
  noAddressLabel_->setText(std::string("＋ ") + kNoAddressText);
  noAddressLabel_->setTextAlignment(ui::TextAlignment::Center);
  content.addSubview(noAddressView_);
}

void RKTimeLimitPayAddressCell::setCellWithAddressData(const std::shared_ptr<RKUserTradeAddressModel>& address) {
  // The detail address alone decides: a receiver and phone without it still show the sheet. In
  // that case the old texts stay in the labels, covered, until a usable address replaces them.
  if (address && address->detailAddress && !address->detailAddress->empty()) {
    noAddressView_->setHidden(true);
    addressLab_->setText(address->district.value_or("") + *address->detailAddress);
    phoneLab_->setText(address->mobileNo.value_or(""));
    receiverLab_->setText(address->receiverName.value_or(""));
  } else {
    noAddressView_->setHidden(false);
  }
}

void RKTimeLimitPayAddressCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  // At a width of 375 the receiver spans 15 to 187.5 and the phone 187.5 to 335, the same right
  // edge as the address below.
  receiverLab_->setFrame({{15, 10}, {w * 0.5 - 15, 24}});
  phoneLab_->setFrame({{w * 0.5, 10}, {w * 0.5 - 40, 24}});
  phoneLab_->setTextAlignment(ui::TextAlignment::Right);
  addressLab_->setFrame({{15, 38}, {w - 55, 42}});
  arrow_->setFrame({{w - 28, 0}, {20, h}});
  // Stops 30 short of the right edge so that the arrow, which starts at w - 28, stays visible in
  // both states.
  noAddressView_->setFrame({{0, 0}, {w - 30, h}});
  noAddressLabel_->setFrame({{0, 0}, {w - 30, h}});
}

// ---- goods ----

RKTimeLimitPayInfoCell::RKTimeLimitPayInfoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  detialImageView_ = RKGoodsOrderCellViews::goodsImageView(content);
  titleLabel_ = RKGoodsOrderCellViews::label(content, 15, "#333333", std::make_shared<DLNLabel>());
  titleLabel_->setNumberOfLines(2);
  moneyLabel_ = RKGoodsOrderCellViews::label(content, 15, "#e3383e");
  expressPriceLabel_ = RKGoodsOrderCellViews::label(content, 13, "#999999");
  line1_ = RKGoodsOrderCellViews::line(content);
  messageTitle_ = RKGoodsOrderCellViews::label(content, 14, "#333333");
  messageTitle_->setText(std::string("买家留言:"));
  // The setter never touches this field, so a typed message survives when the cell is filled
  // again.
  leaveMessageTextField_ = std::make_shared<ui::TextField>();
  leaveMessageTextField_->setPlaceholder("选填：对本次交易的说明");
  leaveMessageTextField_->setFont(ui::Font::systemFontOfSize(14));
  content.addSubview(leaveMessageTextField_);
  line2_ = RKGoodsOrderCellViews::line(content);
  finalTitle_ = RKGoodsOrderCellViews::label(content, 14, "#333333");
  finalTitle_->setText(std::string("合计:"));
  finalMoneyLabel_ = RKGoodsOrderCellViews::label(content, 16, "#e3383e");
  finalMoneyLabel_->setTextAlignment(ui::TextAlignment::Right);
}

// An empty ovbAmount with 12.5 gives "￥12.50", while "30" with 12.5 gives "30OB+￥12.50". The
// largest float has 39 digits before the point, so the buffer holds any amount.
std::string RKTimeLimitPayInfoCell::priceText(const std::string& ovbAmount, float money) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "￥%.2f", static_cast<double>(money));
  return ovbAmount.empty() ? std::string(buffer) : ovbAmount + "OB+" + buffer;
}

void RKTimeLimitPayInfoCell::setCellWithOrderDetail(const std::shared_ptr<RKUserProductOrderDetailModel>& detail) {
  // Stands in for a null detail, so the labels are overwritten instead of keeping the previous
  // order's texts. It is a named local because `goods` may refer to it until the end of the
  // method.
  const RKUserProductOrderDetailModel empty;
  const auto& goods = detail ? *detail : empty;
  RKShopOrderTexts::showPicture(detialImageView_, goods.advertisingImage, "pic_default_commodity_order");
  titleLabel_->setText(goods.advertisingTitle.value_or(""));
  const float price = foundation::saturatingFloat(RKShopOrderTexts::number(goods.commodityPrice));
  const float express = foundation::saturatingFloat(RKShopOrderTexts::number(goods.commodityExpressPrice));
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "快递￥%.2f", static_cast<double>(express));
  expressPriceLabel_->setText(std::string(buffer));
  const std::string ovb = goods.ovbAmount.value_or("");
  moneyLabel_->setText(priceText(ovb, price));
  // Postage is added to the money part only. With "30", a price of 12.5 and postage of 8, the
  // goods line reads "30OB+￥12.50" and the total "30OB+￥20.50".
  const float total = price + express;
  finalMoneyLabel_->setText(priceText(ovb, total));
}

void RKTimeLimitPayInfoCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // Heights are fixed and only widths follow the cell: goods down to 120, the message down to 174,
  // the total down to 228. A row lower than 228 would not hold the last band.
  detialImageView_->setFrame({{15, 15}, {90, 90}});
  titleLabel_->setFrame({{115, 15}, {w - 130, 42}});
  moneyLabel_->setFrame({{115, 60}, {w - 130, 22}});
  expressPriceLabel_->setFrame({{115, 84}, {w - 130, 20}});
  line1_->setFrame({{15, 120}, {w - 15, 0.5}});
  messageTitle_->setFrame({{15, 121}, {75, 53}});
  leaveMessageTextField_->setFrame({{90, 121}, {w - 105, 53}});
  line2_->setFrame({{15, 174}, {w - 15, 0.5}});
  finalTitle_->setFrame({{15, 175}, {60, 53}});
  finalMoneyLabel_->setFrame({{75, 175}, {w - 90, 53}});
}
