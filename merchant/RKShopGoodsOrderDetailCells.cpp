/*
 * Builds, fills and places the cells of a goods order's detail. The header, address and goods
 * cells take the whole order and read its detail through one helper that puts an empty detail in
 * place of a missing one, so they can be filled before anything has loaded. The order's status
 * decides whether the header has a countdown line, and the height chosen while filling is used
 * later in the layout. The two amount cells are only built and placed here.
 */
#include "merchant/RKShopGoodsOrderDetailCells.h"

#include "merchant/RKShopOrderTexts.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/DLNLabel.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

#include <cmath>
#include <cstdio>

namespace {

std::shared_ptr<ui::Label> RKShopGoodsOrderDetailLabel(ui::View& parent, double size, const char* color,
                                                       std::shared_ptr<ui::Label> label = nullptr) {
  // Passing a label in lets a subclass such as DLNLabel get the same styling; without one a plain
  // label is made.
  if (!label) label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

// The order's detail, or an empty one before the first load.
const RKUserProductTradeOrderDetialModel& RKShopGoodsOrderDetailOf(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  // Static because a reference to it is returned, which would dangle with a local object. In the
  // other case the reference points into the order, so it holds only as long as the order keeps
  // that detail; the callers use it within a single call.
  static const RKUserProductTradeOrderDetialModel empty;
  return order && order->orderPaymentResult ? *order->orderPaymentResult : empty;
}

}  // namespace

// ---- header ----

RKShopGoodsOrderDetailTopCell::RKShopGoodsOrderDetailTopCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setClipsToBounds(true);
  auto& content = *contentView();
  statusBar_ = std::make_shared<ui::View>();
  statusBar_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  content.addSubview(statusBar_);
  // This label and the next are children of the bar, so their frames count from the bar's corner
  // and they are drawn on its red ground.
  orderStatusLabel_ = RKShopGoodsOrderDetailLabel(*statusBar_, 17, "#ffffff");
  surplusTimeLabel_ = RKShopGoodsOrderDetailLabel(*statusBar_, 13, "#ffffff");
  orderCreatTimeLabel_ = RKShopGoodsOrderDetailLabel(content, 13, "#666666");
  orderNumLabel_ = RKShopGoodsOrderDetailLabel(content, 13, "#666666");
  leaveMessageLabel_ = RKShopGoodsOrderDetailLabel(content, 13, "#666666");
}

std::optional<std::string> RKShopGoodsOrderDetailTopCell::countdownText(double remaining) {
  // Whole seconds are used for the divisions, while the comparisons below use the exact value:
  // 60.5 seconds still passes the last test and reads as 1 minute.
  const long long r = static_cast<long long>(std::trunc(remaining));
  char buffer[128];
  // The largest unit is tested first, since a longer time would pass the smaller tests as well.
  // The bounds are strict: 90000 seconds gives 1 day and 1 hour, exactly 86400 gives 24 hours and
  // 0 minutes, and 3725 gives 1 hour and 2 minutes. At 60 or below, negative values included,
  // there is no text.
  if (remaining > 86400) {
    std::snprintf(buffer, sizeof buffer, "还剩%lld天%lld小时自动确认收货", r / 86400, (r % 86400) / 3600);
  } else if (remaining > 3600) {
    std::snprintf(buffer, sizeof buffer, "还剩%lld小时%lld分钟自动确认收货", r / 3600, (r % 3600) / 60);
  } else if (remaining > 60) {
    std::snprintf(buffer, sizeof buffer, "还剩%lld分钟自动确认收货", r / 60);
  } else {
    return std::nullopt;
  }
  return std::string(buffer);
}

void RKShopGoodsOrderDetailTopCell::setCellWithOrderDetailData(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  const auto& detail = RKShopGoodsOrderDetailOf(order);
  const long long state = RKShopOrderTexts::integer(detail.orderStatus);
  orderStatusLabel_->setText(RKShopOrderTexts::goodsOrderStatusText(state));
  orderCreatTimeLabel_->setText(
      "下单时间：" +
      (detail.createTime ? Format::formatTimeStamp(RKShopOrderTexts::number(detail.createTime) / 1000.0, "yyyy-MM-dd HH:mm")
                         : std::string()));
  // The number sits on the order itself, not on its detail, so a null order has to be handled here
  // again.
  orderNumLabel_->setText("订单编号：" + (order ? order->orderNo.value_or("") : std::string()));
  leaveMessageLabel_->setText("买家留言：" + detail.userMessage.value_or(""));
  // Only this status shows the countdown. Both branches set the height and the hidden flag, so a
  // cell reused for an order in another status does not keep the old line.
  if (state == 7) {
    lastTimeLabHeight_ = 30;
    surplusTimeLabel_->setHidden(false);
    // The deadline is in milliseconds and the clock in seconds: a deadline of 1000000 at a clock
    // of 900 leaves 100 seconds, shown as 1 minute. It is worked out once for each filling, so the
    // text moves on only when the cell is filled again.
    const double remaining = RKShopOrderTexts::number(detail.receiptTime) / 1000.0 - foundation::now();
    // With a minute or less left (or no deadline) there is nothing to count down.
    surplusTimeLabel_->setText(detail.receiptTime ? countdownText(remaining).value_or("即将自动确认收货")
                                                  : std::string());
  } else {
    // Practically no height, so the bar shrinks to the 44 points of the status line.
    lastTimeLabHeight_ = 0.01;
    surplusTimeLabel_->setHidden(true);
  }
  // The bar and the labels below it depend on the height just chosen, so they have to be placed
  // again.
  setNeedsLayout();
}

void RKShopGoodsOrderDetailTopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // The bar is 74 high with the countdown and 44.01 without it, and the three labels below move
  // along with it: the first starts at 82 or at 52.01.
  const double barHeight = 44 + lastTimeLabHeight_;
  statusBar_->setFrame({{0, 0}, {w, barHeight}});
  orderStatusLabel_->setFrame({{15, 0}, {w - 30, 44}});
  // Starts 6 points above the end of the status label, which draws the two lines closer together,
  // and ends at 68 inside the bar of 74.
  surplusTimeLabel_->setFrame({{15, 38}, {w - 30, lastTimeLabHeight_}});
  orderCreatTimeLabel_->setFrame({{15, barHeight + 8}, {w - 30, 24}});
  orderNumLabel_->setFrame({{15, barHeight + 36}, {w - 30, 24}});
  leaveMessageLabel_->setFrame({{15, barHeight + 64}, {w - 30, 24}});
}

// ---- address ----

RKShopGoodsOrderDetailAddressCell::RKShopGoodsOrderDetailAddressCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Needed for the shorter row, where the express line and labels lie beyond the bottom edge and
  // must not be drawn over the next cell.
  setClipsToBounds(true);
  auto& content = *contentView();
  recevierLabel_ = RKShopGoodsOrderDetailLabel(content, 15, "#333333");
  phoneLabel_ = RKShopGoodsOrderDetailLabel(content, 15, "#333333");
  phoneLabel_->setTextAlignment(ui::TextAlignment::Right);
  addressLabel_ = RKShopGoodsOrderDetailLabel(content, 14, "#666666");
  addressLabel_->setNumberOfLines(2);
  line_ = std::make_shared<ui::View>();
  line_->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  content.addSubview(line_);
  expressCompanyLabel_ = RKShopGoodsOrderDetailLabel(content, 14, "#666666");
  expressNoLabel_ = RKShopGoodsOrderDetailLabel(content, 14, "#666666");
}

void RKShopGoodsOrderDetailAddressCell::setCellWithOrderDetailData(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  const auto& detail = RKShopGoodsOrderDetailOf(order);
  static const RKUserTradeAddressModel noAddress;
  // An order without an address is read through the empty one, which clears the three labels
  // instead of leaving those of an earlier order.
  const RKUserTradeAddressModel& address = detail.userDistrict ? *detail.userDistrict : noAddress;
  recevierLabel_->setText(address.receiverName.value_or(""));
  // District and street are joined without a blank between them.
  addressLabel_->setText(address.district.value_or("") + address.detailAddress.value_or(""));
  phoneLabel_->setText(address.mobileNo.value_or(""));
  // Filled whatever the height of the row; whether the express texts can be seen depends on the
  // row height alone.
  expressCompanyLabel_->setText(detail.expressCompany.value_or(""));
  expressNoLabel_->setText(detail.expressNo.value_or(""));
}

void RKShopGoodsOrderDetailAddressCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  recevierLabel_->setFrame({{15, 12}, {w * 0.5 - 15, 24}});
  phoneLabel_->setFrame({{w * 0.5, 12}, {w * 0.5 - 15, 24}});
  addressLabel_->setFrame({{15, 42}, {w - 30, 46}});
  // Below the first 100 points: the express lines, seen only in the taller row.
  line_->setFrame({{15, 100}, {w - 15, 0.5}});
  expressCompanyLabel_->setFrame({{15, 104}, {w - 30, 22}});
  // Ends at 149, so a row that is to show both express lines has to be at least that high.
  expressNoLabel_->setFrame({{15, 127}, {w - 30, 22}});
}

// ---- goods ----

RKShopGoodsOrderDetailGoodsCell::RKShopGoodsOrderDetailGoodsCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  shopNameLabel_ = RKShopGoodsOrderDetailLabel(content, 14, "#333333");
  adImageView_ = std::make_shared<ui::ImageView>();
  adImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  adImageView_->setClipsToBounds(true);
  content.addSubview(adImageView_);
  // Only the title uses the DLNLabel; the helper styles it like the other labels.
  adTitleLabel_ = RKShopGoodsOrderDetailLabel(content, 14, "#333333", std::make_shared<DLNLabel>());
  adTitleLabel_->setNumberOfLines(2);
  priceLabel_ = RKShopGoodsOrderDetailLabel(content, 15, "#e3383e");
  marketPriceLabel_ = RKShopGoodsOrderDetailLabel(content, 13, "#999999");
}

void RKShopGoodsOrderDetailGoodsCell::setCellWithOrderDetailData(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  const auto& detail = RKShopGoodsOrderDetailOf(order);
  RKShopOrderTexts::showPicture(adImageView_, detail.advertisingImage, "pic_default_commodity_order");
  shopNameLabel_->setText(detail.shopName.value_or(""));
  adTitleLabel_->setText(detail.advertisingTitle.value_or(""));
  // Joins the coin part and the money part in one text: a deduction of 5 reads "5OB+￥" followed by
  // the price.
  priceLabel_->setText(std::to_string(RKShopOrderTexts::integer(detail.userOvbDeduction)) + "OB+￥" +
                       RKShopOrderTexts::money(detail.commodityPrice));
  marketPriceLabel_->setText("￥" + RKShopOrderTexts::money(detail.commodityMarketPrice));
}

void RKShopGoodsOrderDetailGoodsCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  shopNameLabel_->setFrame({{15, 0}, {w - 30, 36}});
  adImageView_->setFrame({{15, 40}, {78, 78}});
  // The picture ends at 93, so 105 leaves a gap of 12, and taking 120 off the width leaves 15 free
  // at the right.
  adTitleLabel_->setFrame({{105, 40}, {w - 120, 40}});
  // Ends at the width less 95, exactly where the market price starts, so the two prices never
  // share space.
  priceLabel_->setFrame({{105, 92}, {w - 200, 24}});
  marketPriceLabel_->setFrame({{w - 95, 92}, {80, 24}});
  marketPriceLabel_->setTextAlignment(ui::TextAlignment::Right);
}

// ---- amounts ----

RKShopGoodsOrderDetailCommonCell::RKShopGoodsOrderDetailCommonCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  titleLabel_ = RKShopGoodsOrderDetailLabel(*contentView(), 14, "#666666");
  moneyLabel_ = RKShopGoodsOrderDetailLabel(*contentView(), 14, "#333333");
  moneyLabel_->setTextAlignment(ui::TextAlignment::Right);
}

void RKShopGoodsOrderDetailCommonCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // Both labels take the cell's nominal height rather than its actual bounds, so they keep their
  // place if the row is given another height.
  titleLabel_->setFrame({{15, 0}, {w * 0.6 - 15, kHeight}});
  moneyLabel_->setFrame({{w * 0.6, 0}, {w * 0.4 - 15, kHeight}});
}

RKShopGoodsOrderDetailMoneyCell::RKShopGoodsOrderDetailMoneyCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  realPayTitle_ = RKShopGoodsOrderDetailLabel(content, 14, "#666666");
  // The two titles are fixed and set once here, so only the amounts beside them change from order
  // to order.
  realPayTitle_->setText(std::string("实付款"));
  ovbPayTitle_ = RKShopGoodsOrderDetailLabel(content, 14, "#666666");
  ovbPayTitle_->setText(std::string("O币支付"));
  realPayMoneyLabel_ = RKShopGoodsOrderDetailLabel(content, 17, "#e3383e");
  realPayMoneyLabel_->setTextAlignment(ui::TextAlignment::Right);
  ovbPayLabel_ = RKShopGoodsOrderDetailLabel(content, 14, "#333333");
  ovbPayLabel_->setTextAlignment(ui::TextAlignment::Right);
}

void RKShopGoodsOrderDetailMoneyCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // Two lines of 34 points, from 8 to 42 and from 42 to 76, so the row needs at least 76 points to
  // show both. Title and amount each take half the width, less 15 at the outer edge.
  realPayTitle_->setFrame({{15, 8}, {w * 0.5 - 15, 34}});
  realPayMoneyLabel_->setFrame({{w * 0.5, 8}, {w * 0.5 - 15, 34}});
  ovbPayTitle_->setFrame({{15, 42}, {w * 0.5 - 15, 34}});
  ovbPayLabel_->setFrame({{w * 0.5, 42}, {w * 0.5 - 15, 34}});
}
