/*
 * Shows the receiver of an order, takes the express company and number, and posts the delivery.
 * The receiver's data is copied into labels while the view loads, so it has to be set before that,
 * whereas the order id is read when the button is pressed. A successful post leads to an alert,
 * and only its button goes back and runs the send-out block; a failed post leaves the screen open
 * with the entered text. The callbacks hold the screen weakly and do nothing once it is gone.
 */
#include "merchant/RKGoodsSendOutViewController.h"

#include "api/RKDataHelper.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "shell/UIColor+HexString.h"

namespace {

// Adds the label to the parent and also returns it, so captions can drop the result while value
// labels are kept in members.
std::shared_ptr<ui::Label> RKGoodsSendOutLabel(ui::View& parent, const ui::Rect& frame, const std::string& text,
                                               double size, const char* color) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setText(text);
  label->setFont(ui::Font::systemFontOfSize(size));
  label->setTextColor(HexString::colorWithHexString(color));
  parent.addSubview(label);
  return label;
}

}  // namespace

void RKGoodsSendOutViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f2f2f2"));
  const double w = root->bounds().width();
  double y = ui::NavigationBar::height + 10;

  // The height of 96 is the address line's end, 40 + 46 = 86, plus a margin of 10; y moves on by
  // the same 96 plus a gap.
  auto receiverBox = std::make_shared<ui::View>(ui::Rect(0, y, w, 96));
  receiverBox->setBackgroundColor(ui::Color::whiteColor());
  root->addSubview(receiverBox);
  RKGoodsSendOutLabel(*receiverBox, {15, 10, 60, 24}, "收货人", 14, "#999999");
  // Name and phone meet at half the width: at w = 375 the name runs from 80 to 187.5 and the phone
  // from 187.5 to 360, leaving 15 at the right.
  receiverNameLab_ = RKGoodsSendOutLabel(*receiverBox, {80, 10, w * 0.5 - 80, 24}, receiver_, 15, "#333333");
  receiverPhoneLab_ = RKGoodsSendOutLabel(*receiverBox, {w * 0.5, 10, w * 0.5 - 15, 24}, phone_, 15, "#333333");
  receiverPhoneLab_->setTextAlignment(ui::TextAlignment::Right);
  RKGoodsSendOutLabel(*receiverBox, {15, 40, 60, 46}, "收货地址", 14, "#999999");
  receiverAddressLab_ = RKGoodsSendOutLabel(*receiverBox, {80, 40, w - 95, 46}, address_, 14, "#333333");
  receiverAddressLab_->setNumberOfLines(2);
  y += 96 + 10;

  // Two rows of 50 each, with the divider drawn at 50 between them.
  auto fieldsBox = std::make_shared<ui::View>(ui::Rect(0, y, w, 100));
  fieldsBox->setBackgroundColor(ui::Color::whiteColor());
  root->addSubview(fieldsBox);
  // Captures by reference, which works because it is called only inside this method, while
  // fieldsBox and w exist.
  auto field = [&](double top, const char* title, const char* placeholder) {
    RKGoodsSendOutLabel(*fieldsBox, {15, top, 70, 50}, title, 15, "#333333");
    auto input = std::make_shared<ui::TextField>(ui::Rect(90, top, w - 105, 50));
    input->setPlaceholder(placeholder);
    input->setFont(ui::Font::systemFontOfSize(15));
    fieldsBox->addSubview(input);
    return input;
  };
  logisticsNameField_ = field(0, "快递公司", kCompanyPlaceholder);
  auto line = std::make_shared<ui::View>(ui::Rect(15, 50, w - 15, 0.5));
  line->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
  fieldsBox->addSubview(line);
  logisticsNumField_ = field(50, "快递单号", kNumberPlaceholder);
  y += 100 + 30;

  doneBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(15, y, w - 30, 44));
  doneBtn_->setTitle(std::string(kDoneTitle));
  doneBtn_->setTitleColor(ui::Color::whiteColor());
  doneBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  doneBtn_->setCornerRadius(4);
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = std::dynamic_pointer_cast<RKGoodsSendOutViewController>(weak.lock())) self->clickDoneBtn();
  });
  root->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
}

// Before the view has loaded the fields are null and count as empty, so the method ends with the
// incomplete message and posts nothing.
void RKGoodsSendOutViewController::clickDoneBtn() {
  const std::string company = logisticsNameField_ ? logisticsNameField_->text() : std::string();
  const std::string number = logisticsNumField_ ? logisticsNumField_->text() : std::string();
  if (company.empty() || number.empty()) {
    showAlertMessage(std::string(kIncompleteMessage));
    return;
  }
  // Both callbacks hide this indicator again before they show their message.
  showProgressHUD();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  RKDataHelper::shareInstance().postShopSendOutProductWithOrderId(
      orderId_, company, number,
      [weak](const Json&) {
        auto self = std::dynamic_pointer_cast<RKGoodsSendOutViewController>(weak.lock());
        if (!self) return;
        self->hideProgressHUD();
        // The block runs from the alert, not from the reply, so the merchant sees the success
        // before the screen closes.
        auto alert = std::make_shared<ui::AlertView>(kSuccessTitle, "", std::nullopt, std::vector<std::string>{"确定"},
                                                     [weak](ui::AlertView&, int) {
                                                       auto screen = std::dynamic_pointer_cast<RKGoodsSendOutViewController>(weak.lock());
                                                       if (screen) screen->delivered();
                                                     });
        alert->show();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = std::dynamic_pointer_cast<RKGoodsSendOutViewController>(weak.lock());
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

// Copies the block and the id before going back, then calls the block last, so the caller's screen
// is updated after this one has been told to leave.
void RKGoodsSendOutViewController::delivered() {
  // The screen goes first; keep what the block needs.
  auto block = sendOutBlock_;
  const std::string orderId = orderId_;
  // Holds the screen until this method returns, even if going back drops the last other reference.
  auto keep = shared_from_this();
  onReturnBtnClicked();
  if (block) block(orderId);
}
