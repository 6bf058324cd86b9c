/*
 * Draws the order detail table: a status header, the address with express lines, and a section of
 * goods and amounts. The functions in RKGoodsOrderDetailRows choose a cell by section and row,
 * fill it from the order and give its height; the cells place their labels in layoutSubviews. The
 * order's state steers both the header's content and the row heights, so the two must agree on the
 * same state numbers. Before the first load an empty detail stands in, and the rows appear with
 * blank or default values.
 */
#include "shell/RKGoodsOrderDetailCells.h"

#include "shell/RKShopOrderTexts.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/DLNLabel.h"
#include "shell/RKGoodsOrderCellViews.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

#include <cmath>
#include <cstdio>

namespace {

// The order's detail, or an empty one before the first load.
const RKUserProductTradeOrderDetialModel& RKGoodsOrderDetailOf(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  // Static, so the returned reference outlives the call. In the other case it points into the
  // order and is good only while that order is held.
  static const RKUserProductTradeOrderDetialModel empty;
  return order && order->orderPaymentResult ? *order->orderPaymentResult : empty;
}

}  // namespace

// ---- header ----

RKGoodsOrderDetailTopCell::RKGoodsOrderDetailTopCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Clipping hides whatever the layout places below the row's height.
  setClipsToBounds(true);
  auto& content = *contentView();
  statusBar_ = std::make_shared<ui::View>();
  statusBar_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  content.addSubview(statusBar_);
  // These two labels sit inside the coloured bar, so their frames count from the bar's corner,
  // while the captions and values below count from the cell's content.
  orderStatusLabel_ = RKGoodsOrderCellViews::label(*statusBar_, 17, "#ffffff");
  surplusTimeLabel_ = RKGoodsOrderCellViews::label(*statusBar_, 13, "#ffffff");
  createTimeCaption_ = RKGoodsOrderCellViews::label(content, 13, "#999999");
  createTimeCaption_->setText(std::string("下单时间"));
  orderNumCaption_ = RKGoodsOrderCellViews::label(content, 13, "#999999");
  orderNumCaption_->setText(std::string("订单编号"));
  messageCaption_ = RKGoodsOrderCellViews::label(content, 13, "#999999");
  messageCaption_->setText(std::string("买家留言"));
  orderCreatTimeLabel_ = RKGoodsOrderCellViews::label(content, 13, "#666666");
  orderNumLabel_ = RKGoodsOrderCellViews::label(content, 13, "#666666");
  leaveMessageLabel_ = RKGoodsOrderCellViews::label(content, 13, "#666666");
}

// `remaining` is in seconds, and the two largest units are shown, rounded down: 90061 gives 1 day
// and 1 hour. The limits are strict, so exactly 86400 reads as 24 hours 0 minutes and exactly 3600
// as 60 minutes. At 60 or below, which includes a deadline already past, there is no text and the
// caller supplies its own.
std::optional<std::string> RKGoodsOrderDetailTopCell::countdownText(double remaining) {
  const long long r = foundation::saturatingInteger<long long>(remaining);
  // In UTF-8 the fixed text takes at most 36 bytes, so 128 leaves ample room for the digits;
  // snprintf would cut a longer text rather than overrun.
  char buffer[128];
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

void RKGoodsOrderDetailTopCell::setCellWithOrderDetailData(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  const auto& detail = RKGoodsOrderDetailOf(order);
  const long long state = RKShopOrderTexts::integer(detail.orderStatus);
  orderStatusLabel_->setText(RKShopOrderTexts::goodsOrderStatusText(state));
  // The stored time is in milliseconds and the formatter gets seconds; dividing by 1000.0 keeps
  // the fraction.
  orderCreatTimeLabel_->setText(
      detail.createTime ? Format::formatTimeStamp(RKShopOrderTexts::number(detail.createTime) / 1000.0, "yyyy-MM-dd HH:mm")
                        : std::string());
  // The order number lies on the order itself, not on its detail, so a missing order has to be
  // checked for here again.
  orderNumLabel_->setText(order ? order->orderNo.value_or("") : std::string());
  leaveMessageLabel_->setText(detail.userMessage.value_or(""));
  // heightForRow tests for the same state 7 to pick the taller header; change one and the other
  // has to follow, or the extra 30 points are cut off or left empty.
  if (state == 7) {
    lastTimeLabHeight_ = 30;
    surplusTimeLabel_->setHidden(false);
    // Worked out once when the cell is filled: the text does not tick by itself and changes at the
    // next fill.
    const double remaining = RKShopOrderTexts::number(detail.receiptTime) / 1000.0 - foundation::now();
    // With a minute or less left (or no deadline) there is nothing to count down.
    surplusTimeLabel_->setText(detail.receiptTime ? countdownText(remaining).value_or("即将自动确认收货")
                                                  : std::string());
  } else {
    // A reused cell may still show a countdown from an earlier fill, so the other states shrink
    // and hide the label explicitly.
    lastTimeLabHeight_ = 0.01;
    surplusTimeLabel_->setHidden(true);
  }
  // The bar's height may have changed, and every frame below it depends on that height.
  setNeedsLayout();
}

void RKGoodsOrderDetailTopCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // The bar is 74 high with the countdown, which puts the three text lines at 82, 110 and 138;
  // without it the bar is 44.01 high and they move up by about 30.
  const double barHeight = 44 + lastTimeLabHeight_;
  statusBar_->setFrame({{0, 0}, {w, barHeight}});
  orderStatusLabel_->setFrame({{15, 0}, {w - 30, 44}});
  // Starts at 38, so it overlaps the last 6 points of the 44-point status line and sits close
  // under its text.
  surplusTimeLabel_->setFrame({{15, 38}, {w - 30, lastTimeLabHeight_}});
  const double captionWidth = 64;
  // Values start at 87, which is 15 of margin, 64 of caption and a gap of 8; at a width of 375
  // they are 273 wide.
  const double valueX = 15 + captionWidth + 8;
  createTimeCaption_->setFrame({{15, barHeight + 8}, {captionWidth, 24}});
  orderNumCaption_->setFrame({{15, barHeight + 36}, {captionWidth, 24}});
  messageCaption_->setFrame({{15, barHeight + 64}, {captionWidth, 24}});
  orderCreatTimeLabel_->setFrame({{valueX, barHeight + 8}, {w - valueX - 15, 24}});
  orderNumLabel_->setFrame({{valueX, barHeight + 36}, {w - valueX - 15, 24}});
  leaveMessageLabel_->setFrame({{valueX, barHeight + 64}, {w - valueX - 15, 24}});
}

// ---- address ----

RKGoodsOrderDetailAddressCell::RKGoodsOrderDetailAddressCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // The express labels are filled in every state, and clipping to the row's height is what hides
  // them in the shorter row.
  setClipsToBounds(true);
  auto& content = *contentView();
  recevierLabel_ = RKGoodsOrderCellViews::label(content, 15, "#333333");
  phoneLabel_ = RKGoodsOrderCellViews::label(content, 15, "#333333");
  phoneLabel_->setTextAlignment(ui::TextAlignment::Right);
  addressLabel_ = RKGoodsOrderCellViews::label(content, 14, "#666666");
  addressLabel_->setNumberOfLines(2);
  line_ = RKGoodsOrderCellViews::line(content);
  expressCompanyLabel_ = RKGoodsOrderCellViews::label(content, 14, "#666666");
  expressNoLabel_ = RKGoodsOrderCellViews::label(content, 14, "#666666");
}

void RKGoodsOrderDetailAddressCell::setCellWithOrderDetailData(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  const auto& detail = RKGoodsOrderDetailOf(order);
  static const RKUserTradeAddressModel noAddress;
  // An order without an address reads from a shared empty one, so a reused cell has its old texts
  // overwritten with blanks.
  const RKUserTradeAddressModel& address = detail.userDistrict ? *detail.userDistrict : noAddress;
  recevierLabel_->setText(address.receiverName.value_or(""));
  // District and detailed address are joined with no separator between them.
  addressLabel_->setText(address.district.value_or("") + address.detailAddress.value_or(""));
  phoneLabel_->setText(address.mobileNo.value_or(""));
  expressCompanyLabel_->setText(detail.expressCompany.value_or(""));
  expressNoLabel_->setText(detail.expressNo.value_or(""));
}

void RKGoodsOrderDetailAddressCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // Name and phone share the line half and half: at a width of 375 each gets 172.5 points, the
  // phone aligned to the right.
  recevierLabel_->setFrame({{15, 12}, {w * 0.5 - 15, 24}});
  phoneLabel_->setFrame({{w * 0.5, 12}, {w * 0.5 - 15, 24}});
  addressLabel_->setFrame({{15, 42}, {w - 30, 46}});
  // Below the first 100 points: the express lines, seen only in the taller row.
  line_->setFrame({{15, 100}, {w - 15, 0.5}});
  expressCompanyLabel_->setFrame({{15, 104}, {w - 30, 22}});
  expressNoLabel_->setFrame({{15, 127}, {w - 30, 22}});
}

// ---- goods ----

RKGoodsOrderDetailCell::RKGoodsOrderDetailCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  shopNameLabel_ = RKGoodsOrderCellViews::label(content, 14, "#333333");
  adImageView_ = RKGoodsOrderCellViews::goodsImageView(content);
  // The title is made as a DLNLabel and handed in, so it gets the shared font and colour but keeps
  // its own class.
  adTitleLabel_ = RKGoodsOrderCellViews::label(content, 14, "#333333", std::make_shared<DLNLabel>());
  adTitleLabel_->setNumberOfLines(2);
  priceLabel_ = RKGoodsOrderCellViews::label(content, 15, "#e3383e");
  marketPriceLabel_ = RKGoodsOrderCellViews::label(content, 13, "#999999");
  phoneBtn_ = RKGoodsOrderCellViews::actionButton(content, 13);
  phoneBtn_->setTitle(std::string("联系商家"));
  // The cell holds the button, so an owning pointer in the action would form a cycle. The action
  // goes through clickPhoneBtn, which looks up phoneBlock_ at the press and so uses the latest one
  // set.
  phoneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPhoneBtn(); });
}

void RKGoodsOrderDetailCell::clickPhoneBtn() {
  // The block may be empty, as it is when a screen keeps the default phoneBlock(); the press then
  // does nothing.
  if (phoneBlock_) phoneBlock_();
}

void RKGoodsOrderDetailCell::setCellWithOrderDetailData(
    const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  const auto& detail = RKGoodsOrderDetailOf(order);
  RKShopOrderTexts::showPicture(adImageView_, detail.advertisingImage, "pic_default_commodity_order");
  shopNameLabel_->setText(detail.shopName.value_or(""));
  adTitleLabel_->setText(detail.advertisingTitle.value_or(""));
  // Coins and money form one price: a deduction of 300 coins gives "300OB+￥" followed by the
  // formatted commodity price.
  priceLabel_->setText(std::to_string(RKShopOrderTexts::integer(detail.userOvbDeduction)) + "OB+￥" +
                       RKShopOrderTexts::money(detail.commodityPrice));
  marketPriceLabel_->setText("￥" + RKShopOrderTexts::money(detail.commodityMarketPrice));
}

void RKGoodsOrderDetailCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // The name ends at w - 95 and the button starts at w - 90, so a long shop name stops 5 points
  // short of it.
  shopNameLabel_->setFrame({{15, 0}, {w - 110, 36}});
  phoneBtn_->setFrame({{w - 90, 6}, {75, 24}});
  adImageView_->setFrame({{15, 40}, {78, 78}});
  adTitleLabel_->setFrame({{105, 40}, {w - 120, 40}});
  // The price ends at w - 95, exactly where the market price begins, so the two frames never
  // overlap.
  priceLabel_->setFrame({{105, 92}, {w - 200, 24}});
  marketPriceLabel_->setFrame({{w - 95, 92}, {80, 24}});
  marketPriceLabel_->setTextAlignment(ui::TextAlignment::Right);
}

// ---- amounts ----

RKGoodsOrderDetailCommonCell::RKGoodsOrderDetailCommonCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Both labels start empty: this cell serves two different rows, and cellForRow sets the caption
  // together with the amount.
  titleLabel_ = RKGoodsOrderCellViews::label(*contentView(), 14, "#666666");
  moneyLabel_ = RKGoodsOrderCellViews::label(*contentView(), 14, "#333333");
  moneyLabel_->setTextAlignment(ui::TextAlignment::Right);
}

void RKGoodsOrderDetailCommonCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  titleLabel_->setFrame({{15, 0}, {w * 0.6 - 15, kHeight}});
  moneyLabel_->setFrame({{w * 0.6, 0}, {w * 0.4 - 15, kHeight}});
}

RKGoodsOrderDetailMoneyCell::RKGoodsOrderDetailMoneyCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  realPayTitle_ = RKGoodsOrderCellViews::label(content, 14, "#666666");
  // The captions are fixed here because the cell serves one row only; cellForRow fills in just the
  // two amounts.
  realPayTitle_->setText(std::string("实付款"));
  ovbPayTitle_ = RKGoodsOrderCellViews::label(content, 14, "#666666");
  ovbPayTitle_->setText(std::string("O币支付"));
  realPayMoneyLabel_ = RKGoodsOrderCellViews::label(content, 17, "#e3383e");
  realPayMoneyLabel_->setTextAlignment(ui::TextAlignment::Right);
  ovbPayLabel_ = RKGoodsOrderCellViews::label(content, 14, "#333333");
  ovbPayLabel_->setTextAlignment(ui::TextAlignment::Right);
}

void RKGoodsOrderDetailMoneyCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = bounds().width();
  // Two bands of 34 points, from 8 to 42 and from 42 to 76, so kHeight needs to be at least 76 to
  // show both.
  realPayTitle_->setFrame({{15, 8}, {w * 0.5 - 15, 34}});
  realPayMoneyLabel_->setFrame({{w * 0.5, 8}, {w * 0.5 - 15, 34}});
  ovbPayTitle_->setFrame({{15, 42}, {w * 0.5 - 15, 34}});
  ovbPayLabel_->setFrame({{w * 0.5, 42}, {w * 0.5 - 15, 34}});
}

// ---- the table ----

namespace RKGoodsOrderDetailRows {

// Has to run before the table asks for rows, since cellForRow dequeues by these same identifiers.
void registerCells(ui::TableView& tableView) {
  tableView.registerCell(RKGoodsOrderDetailTopCell::kIdentifier, [] { return std::make_shared<RKGoodsOrderDetailTopCell>(); });
  tableView.registerCell(RKGoodsOrderDetailAddressCell::kIdentifier,
                         [] { return std::make_shared<RKGoodsOrderDetailAddressCell>(); });
  tableView.registerCell(RKGoodsOrderDetailCell::kIdentifier, [] { return std::make_shared<RKGoodsOrderDetailCell>(); });
  tableView.registerCell(RKGoodsOrderDetailCommonCell::kIdentifier,
                         [] { return std::make_shared<RKGoodsOrderDetailCommonCell>(); });
  tableView.registerCell(RKGoodsOrderDetailMoneyCell::kIdentifier,
                         [] { return std::make_shared<RKGoodsOrderDetailMoneyCell>(); });
}

// Section 2 holds the goods, the cash deduction, the freight and the totals, in that order. A new
// row has to be added here, in cellForRow and in heightForRow alike, since each tests the row
// numbers itself.
int numberOfRows(int section) { return section == 2 ? 4 : 1; }

std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath,
                                              const std::shared_ptr<RKUserProductOrderPayModel>& order,
                                              std::function<void()> phoneBlock) {
  const auto& detail = RKGoodsOrderDetailOf(order);
  if (indexPath.section == 0) {
    // If the dequeued cell is of another class the cast gives null, and the null is returned
    // unfilled; the other rows work the same way.
    auto cell = std::dynamic_pointer_cast<RKGoodsOrderDetailTopCell>(
        tableView.dequeueReusableCell(RKGoodsOrderDetailTopCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithOrderDetailData(order);
    return cell;
  }
  if (indexPath.section == 1) {
    auto cell = std::dynamic_pointer_cast<RKGoodsOrderDetailAddressCell>(
        tableView.dequeueReusableCell(RKGoodsOrderDetailAddressCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithOrderDetailData(order);
    return cell;
  }
  if (indexPath.row == 0) {
    auto cell = std::dynamic_pointer_cast<RKGoodsOrderDetailCell>(
        tableView.dequeueReusableCell(RKGoodsOrderDetailCell::kIdentifier, indexPath));
    if (cell) {
      cell->setCellWithOrderDetailData(order);
      // Set at each fill, so a reused cell drops the block of its earlier use, also when the new
      // one is empty.
      cell->setPhoneBlock(std::move(phoneBlock));
    }
    return cell;
  }
  if (indexPath.row == 3) {
    auto cell = std::dynamic_pointer_cast<RKGoodsOrderDetailMoneyCell>(
        tableView.dequeueReusableCell(RKGoodsOrderDetailMoneyCell::kIdentifier, indexPath));
    if (cell) {
      // The order's total is what was paid, in the consumer's detail and the shop's alike.
      cell->realPayMoneyLabel()->setText("￥" + RKShopOrderTexts::money(detail.orderAmount));
      // Coins are counted, not yuan: the coin line reads "300OB", as every coin deduction does.
      cell->ovbPayLabel()->setText(std::to_string(RKShopOrderTexts::integer(detail.userOvbDeduction)) + "OB");
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKGoodsOrderDetailCommonCell>(
      tableView.dequeueReusableCell(RKGoodsOrderDetailCommonCell::kIdentifier, indexPath));
  if (!cell) return cell;
  // Rows 1 and 2 share one cell class and may swap cells on reuse, so each branch sets both the
  // caption and the amount. The sign is part of the text: the deduction reads "- ￥" and the
  // freight "+ ￥".
  if (indexPath.row == 1) {
    cell->titleLabel()->setText(std::string("Orvalo现金抵用"));
    cell->moneyLabel()->setText("- ￥" + RKShopOrderTexts::money(detail.userAccountDeduction));
  } else {
    cell->titleLabel()->setText(std::string("运费"));
    cell->moneyLabel()->setText("+ ￥" + RKShopOrderTexts::money(detail.commodityExpressPrice));
  }
  return cell;
}

double heightForRow(const ui::IndexPath& indexPath, const std::shared_ptr<RKUserProductOrderPayModel>& order) {
  // Reading through the empty detail lets the heights be asked for before an order is loaded.
  const long long state = RKShopOrderTexts::integer(RKGoodsOrderDetailOf(order).orderStatus);
  if (indexPath.section == 0) {
    // State 7 makes both the header and the address row taller, while state 2 leaves the header at
    // its usual height and opens only the express lines.
    return state == 7 ? RKGoodsOrderDetailTopCell::kShippedHeight : RKGoodsOrderDetailTopCell::kHeight;
  }
  if (indexPath.section == 1) {
    return state == 7 || state == 2 ? RKGoodsOrderDetailAddressCell::kExpressHeight
                                    : RKGoodsOrderDetailAddressCell::kHeight;
  }
  if (indexPath.row == 0) return RKGoodsOrderDetailCell::kHeight;
  if (indexPath.row == 3) return RKGoodsOrderDetailMoneyCell::kHeight;
  return RKGoodsOrderDetailCommonCell::kHeight;
}

// The first section starts practically at the top; sections 1 and 2 each get a 15-point gap above
// them.
double heightForHeader(int section) { return section == 0 ? 0.01 : 15; }

std::shared_ptr<ui::View> viewForHeader() {
  // A new view each time, because a view can sit under only one parent and several headers may be
  // on screen together.
  auto gap = std::make_shared<ui::View>();
  gap->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  return gap;
}

}  // namespace RKGoodsOrderDetailRows
