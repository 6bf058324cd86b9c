#include "payment/RKUserGoodsOrderCell.h"

#include "model/payment/RKUserProductTradeOrderModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DLNLabel.h"
#include "shell/RKShopOrderTexts.h"
#include "shell/UIColor+HexString.h"

namespace {

std::shared_ptr<ui::Label> RKUserGoodsOrderCellLabel(ui::View& parent, double size, const char* color,
                                                     std::shared_ptr<ui::Label> label = nullptr) {
  if (!label) label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::View> RKUserGoodsOrderCellLine(ui::View& parent, const char* color) {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(HexString::colorWithHexString(color));
  parent.addSubview(line);
  return line;
}

}  // namespace

RKUserGoodsOrderCell::RKUserGoodsOrderCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::whiteColor());
  orderNumLabel_ = RKUserGoodsOrderCellLabel(content, 13, "#666666");
  orderStatusLabel_ = RKUserGoodsOrderCellLabel(content, 14, "#e3383e");
  orderStatusLabel_->setTextAlignment(ui::TextAlignment::Right);
  topLine_ = RKUserGoodsOrderCellLine(content, "#e5e5e5");
  adImageView_ = std::make_shared<ui::ImageView>();
  adImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  adImageView_->setClipsToBounds(true);
  content.addSubview(adImageView_);
  adTitleLabel_ = RKUserGoodsOrderCellLabel(content, 15, "#333333", std::make_shared<DLNLabel>());
  adTitleLabel_->setNumberOfLines(2);
  priceLabel_ = RKUserGoodsOrderCellLabel(content, 15, "#e3383e");
  orderCreatTimeLabel_ = RKUserGoodsOrderCellLabel(content, 12, "#999999");
  bottomLine_ = RKUserGoodsOrderCellLine(content, "#e5e5e5");
  totalTitle_ = RKUserGoodsOrderCellLabel(content, 14, "#333333");
  totalTitle_->setText(std::string("实付款:"));
  totalMoneyLabel_ = RKUserGoodsOrderCellLabel(content, 16, "#e3383e");
  expressFeeLabel_ = RKUserGoodsOrderCellLabel(content, 12, "#999999");
  payBtn_ = std::make_shared<ui::Button>();
  payBtn_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  payBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  payBtn_->setBorderWidth(1);
  payBtn_->setBorderColor(HexString::colorWithHexString("#EFBBBD"));
  payBtn_->setCornerRadius(4);
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPayBtn(); });
  content.addSubview(payBtn_);
  // The grey gap that parts one order from the next.
  gap_ = RKUserGoodsOrderCellLine(content, "#f4f4f4");
}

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

void RKUserGoodsOrderCell::clickPayBtn() {
  if (!bottomBtnBlock_) return;
  const std::string title = payBtn_->currentTitle();
  if (title == kCancelTitle) {
    bottomBtnBlock_(kCancelOrder);
  } else if (title == kReceiptTitle) {
    bottomBtnBlock_(kConfirmReceipt);
  }
}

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
  gap_->setFrame({{0, kHeight - 10}, {w, 10}});
}
