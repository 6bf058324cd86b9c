#include "merchant/RKShopGoodsOrderCell.h"

#include "shell/RKShopOrderTexts.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DLNLabel.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

namespace {

std::shared_ptr<ui::Label> RKShopGoodsOrderCellLabel(ui::View& parent, std::shared_ptr<ui::Label> label, double size,
                                                     const char* color) {
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

}  // namespace

RKShopGoodsOrderCell::RKShopGoodsOrderCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setClipsToBounds(true);
  auto& content = *contentView();
  orderNum_ = RKShopGoodsOrderCellLabel(content, std::make_shared<ui::Label>(), 13, "#666666");
  orderCreatTimeLabel_ = RKShopGoodsOrderCellLabel(content, std::make_shared<ui::Label>(), 13, "#999999");
  orderCreatTimeLabel_->setTextAlignment(ui::TextAlignment::Right);
  topLine_ = std::make_shared<ui::View>();
  topLine_->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  content.addSubview(topLine_);
  adImageView_ = std::make_shared<ui::ImageView>();
  adImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  adImageView_->setClipsToBounds(true);
  content.addSubview(adImageView_);
  adTitleLabel_ = RKShopGoodsOrderCellLabel(content, std::make_shared<DLNLabel>(), 14, "#333333");
  adTitleLabel_->setNumberOfLines(2);
  priceLabel_ = RKShopGoodsOrderCellLabel(content, std::make_shared<ui::Label>(), 15, "#e3383e");
  orderStatusLabel_ = RKShopGoodsOrderCellLabel(content, std::make_shared<ui::Label>(), 14, "#e3383e");
  orderStatusLabel_->setTextAlignment(ui::TextAlignment::Right);
  bottomLine_ = std::make_shared<ui::View>();
  bottomLine_->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  content.addSubview(bottomLine_);
  sendOutBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  sendOutBtn_->setTitle(std::string(kSendOutTitle));
  sendOutBtn_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  sendOutBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  sendOutBtn_->setBorderWidth(1);
  sendOutBtn_->setBorderColor(HexString::colorWithHexString("#EFBBBD"));
  sendOutBtn_->setCornerRadius(4);
  sendOutBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] {
    if (sendOutBlock_) {
      auto block = sendOutBlock_;
      block();
    }
  });
  content.addSubview(sendOutBtn_);
  gap_ = std::make_shared<ui::View>();
  gap_->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  content.addSubview(gap_);
}

void RKShopGoodsOrderCell::setCellWithShopProductOrder(const RKShopProductOrderListModel& order) {
  orderNum_->setText("订单号:" + order.orderNo.value_or(""));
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
  gap_->setFrame({{0, h - 10}, {w, 10}});
  const bool lower = h > kHeight + 1;
  bottomLine_->setHidden(!lower);
  sendOutBtn_->setHidden(!lower);
}
