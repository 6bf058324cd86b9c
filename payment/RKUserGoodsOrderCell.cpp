/*
 * Builds and fills one row of the goods order list. The constructor creates the subviews once,
 * setCellWithOrderData rewrites them for whichever order the row now shows, and layoutSubviews
 * places them at fixed heights. The button links filling and tapping: its title is picked from the
 * order's status, and a tap turns that title back into an action code for the block the owner has
 * set.
 */
#include "payment/RKUserGoodsOrderCell.h"

#include "model/payment/RKUserProductTradeOrderModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DLNLabel.h"
#include "shell/RKGoodsOrderCellViews.h"
#include "shell/RKShopOrderTexts.h"

// Only what is the same for every order is set here, since a reused cell is not constructed again;
// whatever varies belongs in setCellWithOrderData.
RKUserGoodsOrderCell::RKUserGoodsOrderCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::whiteColor());
  orderNumLabel_ = RKGoodsOrderCellViews::label(content, 13, "#666666");
  orderStatusLabel_ = RKGoodsOrderCellViews::label(content, 14, "#e3383e");
  orderStatusLabel_->setTextAlignment(ui::TextAlignment::Right);
  topLine_ = RKGoodsOrderCellViews::line(content);
  adImageView_ = RKGoodsOrderCellViews::goodsImageView(content);
  adTitleLabel_ = RKGoodsOrderCellViews::label(content, 15, "#333333", std::make_shared<DLNLabel>());
  adTitleLabel_->setNumberOfLines(2);
  priceLabel_ = RKGoodsOrderCellViews::label(content, 15, "#e3383e");
  orderCreatTimeLabel_ = RKGoodsOrderCellViews::label(content, 12, "#999999");
  bottomLine_ = RKGoodsOrderCellViews::line(content);
  totalTitle_ = RKGoodsOrderCellViews::label(content, 14, "#333333");
  // The order's total, freight included (the wallet's part is not taken off here).
  totalTitle_->setText(std::string("合计:"));
  totalMoneyLabel_ = RKGoodsOrderCellViews::label(content, 16, "#e3383e");
  expressFeeLabel_ = RKGoodsOrderCellViews::label(content, 12, "#999999");
  payBtn_ = RKGoodsOrderCellViews::actionButton(content, 14);
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPayBtn(); });
  // The grey gap that parts one order from the next.
  gap_ = RKGoodsOrderCellViews::line(content, "#f4f4f4");
}

// Only 7 is overridden; any other number, 1 for instance, gets the wording of RKShopOrderTexts
// unchanged.
std::string RKUserGoodsOrderCell::statusText(long long status) {
  // Shipped reads shorter in the list than in the detail's header.
  if (status == 7) return "已发货";
  return RKShopOrderTexts::goodsOrderStatusText(status);
}

void RKUserGoodsOrderCell::setCellWithOrderData(const RKUserProductTradeOrderModel& order) {
  orderNumLabel_->setText(order.orderNo.value_or(""));
  const long long status = RKShopOrderTexts::integer(order.status);
  orderStatusLabel_->setText(statusText(status));
  RKShopOrderTexts::showPicture(adImageView_, order.image, "pic_default_commodity_order");
  priceLabel_->setText("￥" + RKShopOrderTexts::money(order.commodityPrice));
  totalMoneyLabel_->setText("￥" + RKShopOrderTexts::money(order.orderAmount));
  expressFeeLabel_->setText("(含运费￥" + RKShopOrderTexts::money(order.commodityExpressPrice) + ")");
  orderCreatTimeLabel_->setText(order.createTime.value_or(""));
  adTitleLabel_->setText(order.title.value_or(""));
  // Each branch sets the hidden flag, because a reused cell may last have shown an order with a
  // different button or none. The last branch leaves the old title in place and relies on hiding
  // alone.
  if (status == 7) {
    payBtn_->setHidden(false);
    payBtn_->setTitle(std::string(kReceiptTitle));
  } else if (status == 1) {
    payBtn_->setHidden(false);
    payBtn_->setTitle(std::string(kCancelTitle));
  } else {
    payBtn_->setHidden(true);
  }
  setNeedsLayout();
}

// The action follows the title on show, so a title other than the two constants does nothing.
// Status 7 gives kReceiptTitle, which reports 2; status 1 gives kCancelTitle, which reports 1.
// Without a block the tap is dropped.
void RKUserGoodsOrderCell::clickPayBtn() {
  if (!bottomBtnBlock_) return;
  const std::string title = payBtn_->currentTitle();
  if (title == kCancelTitle) {
    bottomBtnBlock_(kCancelOrder);
  } else if (title == kReceiptTitle) {
    bottomBtnBlock_(kConfirmReceipt);
  }
}

// Vertical positions are constants and only widths follow the cell: at a width of 375 the goods
// title runs from 105 to 360, which leaves 15 at the right.
void RKUserGoodsOrderCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  orderNumLabel_->setFrame({{15, 0}, {w - 130, 40}});
  orderStatusLabel_->setFrame({{w - 115, 0}, {100, 40}});
  topLine_->setFrame({{15, 40}, {w - 15, 0.5}});
  adImageView_->setFrame({{15, 52}, {80, 80}});
  adTitleLabel_->setFrame({{105, 52}, {w - 120, 40}});
  priceLabel_->setFrame({{105, 94}, {w - 120, 20}});
  orderCreatTimeLabel_->setFrame({{105, 114}, {w - 120, 18}});
  bottomLine_->setFrame({{15, 144}, {w - 15, 0.5}});
  totalTitle_->setFrame({{15, 150}, {60, 36}});
  totalMoneyLabel_->setFrame({{75, 150}, {110, 36}});
  expressFeeLabel_->setFrame({{w - 160, 150}, {145, 36}});
  expressFeeLabel_->setTextAlignment(ui::TextAlignment::Right);
  payBtn_->setFrame({{w - 95, 192}, {80, 32}});
  // Fills the last 10 of kHeight, from 238 to 248, so the row must be given exactly that height;
  // the button above ends at 224.
  gap_->setFrame({{0, kHeight - 10}, {w, 10}});
}
