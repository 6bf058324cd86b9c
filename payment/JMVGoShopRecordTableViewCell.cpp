/*
 * Shows one go-to-shop order as a table row with shop details and, depending on the status, a
 * button or the amount paid. The constructor builds the subviews once, setModel refills them for
 * each order and layoutSubviews places them. A tap on the button goes through toPayment to the
 * handler set from outside, which receives the id of the model stored last. Setting a model
 * overwrites every text that can be visible, so a reused row shows nothing of the previous order.
 */
#include "payment/JMVGoShopRecordTableViewCell.h"

#include "model/payment/JMVUserTradeOrderModel.h"
#include "payment/JMVUserTradeOrderTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

namespace {

// The label is added to the parent without a frame and returned so the cell can keep it;
// layoutSubviews gives it its place later.
std::shared_ptr<ui::Label> goShopRowLabel(ui::View& parent, double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::View> goShopRowLine(ui::View& parent, const char* color) {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(HexString::colorWithHexString(color));
  parent.addSubview(line);
  return line;
}

}  // namespace

JMVGoShopRecordTableViewCell::JMVGoShopRecordTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  content.setBackgroundColor(ui::Color::whiteColor());
  orderNumberLabel_ = goShopRowLabel(content, 13, "#666666");
  statusLabel_ = goShopRowLabel(content, 14, "#e3383e");
  statusLabel_->setTextAlignment(ui::TextAlignment::Right);
  firstLine_ = goShopRowLine(content, "#e5e5e5");
  logoImageView_ = std::make_shared<ui::ImageView>();
  logoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  // Aspect fill can scale a picture beyond its frame; without clipping it would draw over the
  // texts beside it.
  logoImageView_->setClipsToBounds(true);
  content.addSubview(logoImageView_);
  shopNameLabel_ = goShopRowLabel(content, 15, "#333333");
  telLabel_ = goShopRowLabel(content, 13, "#666666");
  adressLabel_ = goShopRowLabel(content, 13, "#666666");
  // Two lines share the 34 points of height that layoutSubviews gives the address.
  adressLabel_->setNumberOfLines(2);
  secondLine_ = goShopRowLine(content, "#e5e5e5");
  timeLabel_ = goShopRowLabel(content, 13, "#999999");
  payMoneyLabel_ = goShopRowLabel(content, 16, "#e3383e");
  payMoneyLabel_->setTextAlignment(ui::TextAlignment::Right);
  operationButton_ = std::make_shared<ui::Button>();
  operationButton_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  operationButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  operationButton_->setBorderWidth(1);
  operationButton_->setBorderColor(HexString::colorWithHexString("#e3383e"));
  operationButton_->setCornerRadius(4);
  operationButton_->setClipsToBounds(true);
  // The action captures the bare cell pointer, so the button must not deliver taps once the cell
  // is gone.
  operationButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { toPayment(); });
  content.addSubview(operationButton_);
}

std::string JMVGoShopRecordTableViewCell::orderStatus(const std::optional<std::string>& status) {
  return JMVUserTradeOrderTexts::rowStatusText(status);
}

// Adds both parts of the payment and prints two decimals: "12.5" and "3" give "￥ 15.50".
std::string JMVGoShopRecordTableViewCell::payMoney(const std::optional<std::string>& ovPayment,
                                                   const std::optional<std::string>& thirdPayment) {
  const float sum = JMVUserTradeOrderTexts::floatValue(ovPayment) + JMVUserTradeOrderTexts::floatValue(thirdPayment);
  // Even the largest float prints 39 digits before the point, so with the currency sign and
  // decimals the text fits in 64 bytes.
  char text[64];
  std::snprintf(text, sizeof text, "￥ %.2f", static_cast<double>(sum));
  return text;
}

// A null model is allowed and clears the row: the texts come from an empty order, and its missing
// status hides both the button and the amount.
void JMVGoShopRecordTableViewCell::setModel(const std::shared_ptr<JMVUserTradeOrderModel>& model) {
  model_ = model;
  // This has to be a named local that lives as long as the reference below, which may refer to it.
  const JMVUserTradeOrderModel empty;
  const JMVUserTradeOrderModel& order = model ? *model : empty;
  orderNumberLabel_->setText("订单号:" + order.orderNo.value_or(""));
  statusLabel_->setText(orderStatus(order.status));
  JMVUserTradeOrderTexts::showPicture(logoImageView_, order.adImage);
  shopNameLabel_->setText(order.shopName.value_or(""));
  telLabel_->setText(order.shopPhoneNo.value_or(""));
  adressLabel_->setText(order.shopAddress.value_or(""));
  timeLabel_->setText(JMVUserTradeOrderTexts::fullTime(order.createTime));
  // A missing status becomes the empty string, which matches none of the cases below.
  const std::string status = order.status.value_or("");
  // Only an unpaid order can be paid and only one whose payment is under way cancelled.
  operationButton_->setHidden(status != "0" && status != "1");
  // A title is set in just the two states that show the button. A further visible state needs its
  // own title here, or a reused row would keep the old one.
  if (status == "0") operationButton_->setTitle(std::string(kPayTitle));
  if (status == "1") operationButton_->setTitle(std::string(kCancelTitle));
  // The amount takes the same corner as the button. As it needs status "2" and the button "0" or
  // "1", the two are never visible together.
  payMoneyLabel_->setHidden(status != "2");
  payMoneyLabel_->setText(payMoney(order.ovPayment, order.thirdPayment));
}

// Serves both paying and cancelling. The handler gets the order id and the button but no status,
// so it has to tell the two cases apart itself. A tap without a handler or model does nothing, and
// a missing id is passed as an empty string.
void JMVGoShopRecordTableViewCell::toPayment() {
  if (!paymentHandler_ || !model_) return;
  paymentHandler_(model_->id.value_or(""), *operationButton_);
}

// Places everything from the content width with margins of 15. At a width of 375 the order number
// spans 15 to 265 and the status 265 to 360, so they meet without overlapping. The lowest frames
// end at 141 + 51 = 192, which is the height the row needs.
void JMVGoShopRecordTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  // The width is read after the base class has done its layout, so that the frames follow the
  // current content view.
  const double w = contentView()->bounds().size.width;
  orderNumberLabel_->setFrame({{15, 0}, {w - 125, 40}});
  statusLabel_->setFrame({{w - 110, 0}, {95, 40}});
  firstLine_->setFrame({{15, 40}, {w - 15, 0.5}});
  logoImageView_->setFrame({{15, 52}, {78, 78}});
  shopNameLabel_->setFrame({{105, 52}, {w - 120, 22}});
  telLabel_->setFrame({{105, 76}, {w - 120, 18}});
  // Ends at 96 + 34 = 130, level with the bottom of the logo at 52 + 78; change one and the other
  // has to follow.
  adressLabel_->setFrame({{105, 96}, {w - 120, 34}});
  secondLine_->setFrame({{15, 140}, {w - 15, 0.5}});
  timeLabel_->setFrame({{15, 141}, {w - 130, 51}});
  // Centred beside the time: its middle is at 153 + 14 = 167, and that of the 51 point high time
  // label at 166.5.
  operationButton_->setFrame({{w - 85, 153}, {70, 28}});
  payMoneyLabel_->setFrame({{w - 165, 141}, {150, 51}});
}
