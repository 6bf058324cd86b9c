/*
 * Builds one row that serves both the plain and the taller height. The send-out button and the
 * line above it always exist, and layoutSubviews shows or hides them by the row's actual height,
 * not by the order's status, so whoever sets the row height decides whether an order can be sent
 * out. Filling changes the contents and then asks for a new layout, and a tap on the button runs
 * the block set from outside.
 */
#include "merchant/RKShopGoodsOrderCell.h"

#include "shell/RKShopOrderTexts.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DLNLabel.h"
#include "shell/RKGoodsOrderCellViews.h"
#include "shell/NSDate+Format.h"

RKShopGoodsOrderCell::RKShopGoodsOrderCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  // Keeps views placed below the row's end, such as the button at 160 to 190, from being drawn
  // over the next row.
  setClipsToBounds(true);
  auto& content = *contentView();
  orderNum_ = RKGoodsOrderCellViews::label(content, 13, "#666666");
  orderCreatTimeLabel_ = RKGoodsOrderCellViews::label(content, 13, "#999999");
  orderCreatTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
  topLine_ = RKGoodsOrderCellViews::line(content);
  adImageView_ = RKGoodsOrderCellViews::goodsImageView(content);
  adTitleLabel_ = RKGoodsOrderCellViews::label(content, 14, "#333333", std::make_shared<DLNLabel>());
  adTitleLabel_->setNumberOfLines(2);
  priceLabel_ = RKGoodsOrderCellViews::label(content, 15, "#e3383e");
  orderStatusLabel_ = RKGoodsOrderCellViews::label(content, 14, "#e3383e");
  orderStatusLabel_->setTextAlignment(ui::TextAlignment::Right);
  bottomLine_ = RKGoodsOrderCellViews::line(content);
  sendOutBtn_ = RKGoodsOrderCellViews::actionButton(content, 14);
  sendOutBtn_->setTitle(std::string(kSendOutTitle));
  sendOutBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (sendOutBlock_) {
      // Runs a copy, so that a block which leads to a new one being set on this cell does not
      // destroy itself while it is still running.
      auto block = sendOutBlock_;
      block();
    }
  });
  gap_ = RKGoodsOrderCellViews::line(content, "#f2f2f2");
}

void RKShopGoodsOrderCell::setCellWithShopProductOrder(const RKShopProductOrderListModel& order) {
  orderNum_->setText("订单号:" + order.orderNo.value_or(""));
  // The stored time is divided by 1000 before it is formatted. A missing time gives an empty text
  // rather than the date that zero stands for.
  orderCreatTimeLabel_->setText(
      order.createTime ? Format::formatTimeStamp(RKShopOrderTexts::number(order.createTime) / 1000.0, "yyyy-MM-dd HH:mm")
                       : std::string());
  adTitleLabel_->setText(order.title.value_or(""));
  priceLabel_->setText("￥" + RKShopOrderTexts::money(order.commodityPrice));
  orderStatusLabel_->setText(RKShopOrderTexts::goodsOrderStatusText(RKShopOrderTexts::integer(order.status)));
  RKShopOrderTexts::showPicture(adImageView_, order.image, "pic_default_commodity_order");
  setNeedsLayout();
}

void RKShopGoodsOrderCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  const double h = bounds().height();
  orderNum_->setFrame({{15, 0}, {w * 0.6 - 15, 40}});
  orderCreatTimeLabel_->setFrame({{w * 0.6, 0}, {w * 0.4 - 15, 40}});
  topLine_->setFrame({{15, 40}, {w - 15, 0.5}});
  adImageView_->setFrame({{15, 52}, {90, 90}});
  adTitleLabel_->setFrame({{117, 52}, {w - 132, 44}});
  priceLabel_->setFrame({{117, 118}, {w - 220, 24}});
  orderStatusLabel_->setFrame({{w - 115, 118}, {100, 24}});
  // The lower part: only rows taller than the plain row show it.
  bottomLine_->setFrame({{15, 154}, {w - 15, 0.5}});
  sendOutBtn_->setFrame({{w - 95, 160}, {80, 30}});
  // Tied to the bottom edge, so the band starts at 154 in a row of 164 and at 198 in a row of 208.
  gap_->setFrame({{0, h - 10}, {w, 10}});
  // The extra point absorbs rounding of the row height: 164 stays plain, while 208 shows the lower
  // part.
  const bool lower = h > kHeight + 1;
  bottomLine_->setHidden(!lower);
  sendOutBtn_->setHidden(!lower);
}
