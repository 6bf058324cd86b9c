/*
 * Builds, fills and lays out the rows of an order's detail. Constructors create the subviews
 * through the small helpers below, without frames; layoutSubviews then places them from the
 * content view's current size, so positions follow the row's width. Cells make no decisions about
 * navigation: a tapped button calls a handler set by the screen and passes it a help address or
 * the button itself.
 */
#include "payment/JMVOrderDetailCells.h"

#include "api/RKDataHelper.h"
#include "model/payment/JMVUserTradeOrderModel.h"
#include "payment/JMVUserTradeOrderTexts.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

namespace {

// The label is held twice, by its parent as a subview and by the cell through the returned
// pointer, and it has no frame until the cell's layoutSubviews.
std::shared_ptr<ui::Label> orderDetailLabel(ui::View& parent, double size, const char* color) {
  auto label = std::make_shared<ui::Label>();
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

std::shared_ptr<ui::View> orderDetailLine(ui::View& parent) {
  auto line = std::make_shared<ui::View>();
  line->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  parent.addSubview(line);
  return line;
}

std::shared_ptr<ui::Button> orderDetailQuestionButton(ui::View& parent) {
  // A small grey ring with a question mark: the app's help picture is white, for the red bar.
  auto button = std::make_shared<ui::Button>();
  button->setTitle(std::string("?"));
  button->setTitleColor(HexString::colorWithHexString("#aaaaaa"));
  button->titleLabel()->setFont(ui::Font::systemFontOfSize(12));
  button->setBorderWidth(1);
  button->setBorderColor(HexString::colorWithHexString("#aaaaaa"));
  // Half of the 18 by 18 frame that both layouts give this button, which makes the border a
  // circle.
  button->setCornerRadius(9);
  button->setHidden(true);
  parent.addSubview(button);
  return button;
}

}  // namespace

namespace JMVOrderDetailHelp {

std::string orderExplainUrl() { return RKDataHelper::urlWith(RKDataHelper::Area::app, "/html/static/orderexplain.html"); }
std::string rebateExplainUrl() { return RKDataHelper::urlWith(RKDataHelper::Area::app, "/html/static/fanliexplain.html"); }

}  // namespace JMVOrderDetailHelp

// ---- top ----

JMVOrderDetailTopTableViewCell::JMVOrderDetailTopTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  orderStatusLabel_ = orderDetailLabel(content, 17, "#e3383e");
  orderStatusLabel_->setText(std::string("订单状态"));
  descriptionLabel_ = orderDetailLabel(content, 13, "#757575");
  descriptionLabel_->setNumberOfLines(2);
  questionButton_ = orderDetailQuestionButton(content);
  // A bare this is captured because the cell has no owning shared_ptr yet inside its constructor.
  // The action is valid only as long as the cell lives.
  questionButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { questionButton(); });
  contactButton_ = std::make_shared<ui::Button>();
  contactButton_->setTitle(std::string("联系客服"));
  contactButton_->setTitleColor(HexString::colorWithHexString("#e3383e"));
  contactButton_->titleLabel()->setFont(ui::Font::systemFontOfSize(14));
  contactButton_->setBorderWidth(1);
  contactButton_->setBorderColor(HexString::colorWithHexString("#e3383e"));
  contactButton_->setCornerRadius(4);
  contactButton_->setHidden(true);
  contactButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { contactButtonClick(); });
  content.addSubview(contactButton_);
}

void JMVOrderDetailTopTableViewCell::setOrderStatus(const std::string& status, const std::string& description) {
  orderStatusLabel_->setText(status);
  descriptionLabel_->setText(description);
}

void JMVOrderDetailTopTableViewCell::questionButton() {
  // Calling an empty std::function would throw, so an unset handler is skipped.
  if (questionHander_) questionHander_(JMVOrderDetailHelp::orderExplainUrl());
}

void JMVOrderDetailTopTableViewCell::contactButtonClick() {
  if (contactButtonHandler_) contactButtonHandler_(*contactButton_);
}

void JMVOrderDetailTopTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().size.width;
  orderStatusLabel_->setFrame({{18, 18}, {w - 140, 26}});
  // The ring follows the text, 6 points after its end, but its offset stops at w - 180. At w = 375
  // a 68-wide text puts it at 18 + 74 = 92, and a 300-wide text at 18 + 195 = 213.
  questionButton_->setFrame({{18 + std::min(w - 180, orderStatusLabel_->sizeThatFits({w, 26}).width + 6), 22}, {18, 18}});
  // Room for the contact button is given up only while it shows: at w = 375 the text is 339 wide
  // without it and 239 with it, ending at 257, before the button's left edge at 275.
  descriptionLabel_->setFrame({{18, 50}, {w - 36 - (contactButton_->isHidden() ? 0 : 100), 34}});
  contactButton_->setFrame({{w - 100, 32}, {82, 30}});
}

// ---- shop ----

JMVOrderDetailCenterTableViewCell::JMVOrderDetailCenterTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  logoImageView_ = std::make_shared<ui::ImageView>();
  logoImageView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  logoImageView_->setClipsToBounds(true);
  content.addSubview(logoImageView_);
  shopNameLabel_ = orderDetailLabel(content, 15, "#333333");
  phoneLabel_ = orderDetailLabel(content, 13, "#666666");
  addressLabel_ = orderDetailLabel(content, 13, "#666666");
  addressLabel_->setNumberOfLines(2);
  line_ = orderDetailLine(content);
}

void JMVOrderDetailCenterTableViewCell::setModel(const std::shared_ptr<JMVUserTradeOrderModel>& model) {
  model_ = model;
  // A null model empties the texts and passes no picture address, so a reused cell does not keep
  // the previous order's words.
  JMVUserTradeOrderTexts::showPicture(logoImageView_, model ? model->adImage : std::nullopt);
  shopNameLabel_->setText(model ? model->shopName.value_or("") : "");
  phoneLabel_->setText(model ? model->shopPhoneNo.value_or("") : "");
  addressLabel_->setText(model ? model->shopAddress.value_or("") : "");
}

// The picture ends at x = 96 and the texts start 12 further on, at 108. The address box ends at 59
// + 34 = 93, level with the picture's 15 + 78, so the two columns finish together.
void JMVOrderDetailCenterTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().size.width;
  logoImageView_->setFrame({{18, 15}, {78, 78}});
  shopNameLabel_->setFrame({{108, 15}, {w - 126, 22}});
  phoneLabel_->setFrame({{108, 39}, {w - 126, 18}});
  addressLabel_->setFrame({{108, 59}, {w - 126, 34}});
  line_->setFrame({{0, contentView()->bounds().size.height - 0.5}, {w, 0.5}});
}

// ---- title and value rows ----

JMVOrderDetailTitleDescCell::JMVOrderDetailTitleDescCell(const std::string& identifier, double titleSize)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, identifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  auto& content = *contentView();
  titleLabel_ = orderDetailLabel(content, titleSize, "#333333");
  descLabel_ = orderDetailLabel(content, titleSize, "#333333");
  descLabel_->setTextAlignment(ui::TextAlignment::Right);
  questionButton_ = orderDetailQuestionButton(content);
  questionButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { questionButton(); });
  line_ = orderDetailLine(content);
}

void JMVOrderDetailTitleDescCell::setTitle(const std::string& title, const std::string& desc) {
  titleLabel_->setText(title);
  descLabel_->setText(desc);
}

void JMVOrderDetailTitleDescCell::questionButton() {
  if (questionHander_) questionHander_(JMVOrderDetailHelp::rebateExplainUrl());
}

void JMVOrderDetailTitleDescCell::setLineLeading(double leading) {
  lineLeading_ = leading;
  // A reused cell may already be laid out with another indent, so a new layout is asked for.
  setNeedsLayout();
}

void JMVOrderDetailTitleDescCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().size.width;
  const double h = contentView()->bounds().size.height;
  // The title takes its own text width plus 2 spare, up to w - 150, so that the question button
  // can sit right behind it.
  const double titleWidth = std::min(w - 150, titleLabel_->sizeThatFits({w, h}).width + 2);
  titleLabel_->setFrame({{18, 0}, {titleWidth, h}});
  questionButton_->setFrame({{18 + titleWidth + 6, (h - 18) / 2}, {18, 18}});
  descLabel_->setFrame({{w - 160, 0}, {142, h}});
  // The width is held at zero or above. At w = 375 an indent of 18 leaves 357, while an indent of
  // 385 gives -10, held at 0, so no line is seen.
  line_->setFrame({{lineLeading_, h - 0.5}, {std::max(0.0, w - lineLeading_), 0.5}});
}

JMVUserOrderResultTableViewCell::JMVUserOrderResultTableViewCell() : JMVOrderDetailTitleDescCell(kIdentifier, 13) {
  // Recoloured here because the base constructor has already made both labels in the darker grey.
  titleLabel_->setTextColor(HexString::colorWithHexString("#757575"));
  descLabel_->setTextColor(HexString::colorWithHexString("#757575"));
}

JMVUserOrderResultBottomTableViewCell::JMVUserOrderResultBottomTableViewCell()
    : JMVOrderDetailTitleDescCell(kIdentifier, 15) {}

// ---- privilege ----

JMVOrderDetailBottomTableViewCell::JMVOrderDetailBottomTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  privilegeLabel_ = orderDetailLabel(*contentView(), 13, "#757575");
}

void JMVOrderDetailBottomTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView()->bounds().size.width;
  // The label spans the row's full height, so the table's row height alone sets its room.
  privilegeLabel_->setFrame({{18, 0}, {w - 36, contentView()->bounds().size.height}});
}
