/*
 * Builds a form of five address fields, checks that they are filled and posts them. viewDidLoad
 * lays out the rows and an area picker parked at kHiddenPickerY, then fills the fields from
 * addressModel_. The text field and picker callbacks make keyboard and picker take turns.
 * p_clickRightBtn copies the fields back into the model and sends it; a usable reply replaces the
 * model, goes to addressBlock_ and ends with onReturnBtnClicked.
 */
#include "payment/RKAddressViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "platform/foundation/Record.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TextField.h"
#include "shell/QPAreaPickerView.h"
#include "shell/QPLocation.h"
#include "shell/UIColor+HexString.h"

RKAddressViewController::~RKAddressViewController() = default;

// Needs the screen to be owned by a shared_ptr already, so it cannot be used in the constructor.
std::weak_ptr<RKAddressViewController> RKAddressViewController::weakSelf() {
  return std::static_pointer_cast<RKAddressViewController>(shared_from_this());
}

void RKAddressViewController::setAddressModel(const std::shared_ptr<RKUserTradeAddressModel>& address) {
  // The form edits its own copy, so the caller's address stays unchanged. Set it before the view
  // loads: the fields are filled from it only in viewDidLoad.
  addressModel_ = address ? foundation::Record::deepCopy(*address) : nullptr;
}

void RKAddressViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto weak = weakSelf();
  setRightBarButtonWithImage("", std::string(kDoneTitle), kDoneTag, [weak] {
    if (auto self = weak.lock()) self->p_clickRightBtn();
  });
  // Return in a field saves, as 完成 does.
  setDefaultButton(rightBarButton());
  auto root = view();
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  const double w = root->bounds().width();

  // Behind the form: a tap outside the fields closes the keyboard and the picker.
  backgroundButton_ = std::make_shared<ui::Button>();
  backgroundButton_->setFrame(root->bounds());
  backgroundButton_->setHidden(true);
  // The screen owns this button and the button its action, so a strong capture would form a cycle
  // and keep the screen alive.
  backgroundButton_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickBackgroundButton();
  });
  // Has to be added before the rows and the picker, since later subviews lie on top and get their
  // taps first.
  root->addSubview(backgroundButton_);

  // `field` points at the member that receives the text field built for the row, which lets one
  // loop create all five.
  struct Row {
    const char* title;
    const char* placeholder;
    std::shared_ptr<ui::TextField>* field;
    ui::KeyboardType keyboard;
  };
  const Row rows[] = {
      {"收货人", "请输入收货人姓名", &nameField_, ui::KeyboardType::Default},
      {"手机号码", "请输入手机号码", &phoneField_, ui::KeyboardType::PhonePad},
      {"所在地区", "请选择省市区", &addressField_, ui::KeyboardType::Default},
      {"详细地址", "街道、楼牌号等", &detailAddressField_, ui::KeyboardType::Default},
      {"邮政编码", "请输入邮政编码", &postcodeField_, ui::KeyboardType::NumberPad},
  };
  const double rowHeight = 48;
  double y = ui::NavigationBar::height + 12;
  for (const auto& row : rows) {
    auto line = std::make_shared<ui::View>(ui::Rect{{0, y}, {w, rowHeight}});
    line->setBackgroundColor(ui::Color::whiteColor());
    auto title = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {80, rowHeight}});
    title->setText(std::string(row.title));
    title->setFont(ui::Font::systemFontOfSize(15));
    title->setTextColor(HexString::colorWithHexString("#333333"));
    line->addSubview(title);
    // The width leaves 15 free on the right: in a view 375 wide the field runs from 100 to 360.
    auto field = std::make_shared<ui::TextField>(ui::Rect{{100, 0}, {w - 115, rowHeight}});
    field->setPlaceholder(row.placeholder);
    field->setFont(ui::Font::systemFontOfSize(15));
    field->setKeyboardType(row.keyboard);
    field->setDelegate(selfAs<ui::TextFieldDelegate>());
    line->addSubview(field);
    auto separator = std::make_shared<ui::View>(ui::Rect{{15, rowHeight - 0.5}, {w - 15, 0.5}});
    separator->setBackgroundColor(HexString::colorWithHexString("#e5e5e5"));
    line->addSubview(separator);
    root->addSubview(line);
    *row.field = field;
    y += rowHeight;
  }

  locatePicker_ = QPAreaPickerView::initWithStyle(QPAreaPickerView::kStyleAreaList, selfAs<QPAreaPickerDelegate>());
  locatePicker_->setFrame({{0, kHiddenPickerY}, {w, locatePicker_->frame().height()}});
  locatePicker_->setBackgroundColor(ui::Color::whiteColor());
  // Added last so that it covers the rows when it slides up.
  root->addSubview(locatePicker_);

  // Stands in when no address was set; it lives until the end of the method, as the reference
  // below needs.
  const RKUserTradeAddressModel empty;
  const RKUserTradeAddressModel& address = addressModel_ ? *addressModel_ : empty;
  nameField_->setText(address.receiverName.value_or(""));
  phoneField_->setText(address.mobileNo.value_or(""));
  addressField_->setText(address.district.value_or(""));
  detailAddressField_->setText(address.detailAddress.value_or(""));
  postcodeField_->setText(address.postcode.value_or(""));
}

bool RKAddressViewController::isPickerShown() const {
  // The picker's frame is the only record of whether it is shown, so hiding it must put it back at
  // kHiddenPickerY exactly or lower.
  return locatePicker_ && locatePicker_->frame().origin.y < kHiddenPickerY;
}

void RKAddressViewController::slidePicker(bool up) {
  if (!locatePicker_) return;
  const ui::Rect bounds = view()->bounds();
  ui::Rect frame = locatePicker_->frame();
  frame.origin.x = 0;
  // Shown, the picker sits flush with the bottom edge: a view 667 high and a picker 260 high give
  // y = 407.
  frame.origin.y = up ? bounds.height() - frame.height() : kHiddenPickerY;
  auto picker = locatePicker_;
  ui::View::animate(kSlideSeconds, [picker, frame] { picker->setFrame(frame); });
}

// Returning false refuses the edit, so the area field gets its text from pickerDidClickDone
// instead of typing. Another field first sends the picker away and then lets the keyboard come up.
bool RKAddressViewController::textFieldShouldBeginEditing(ui::TextField& textField) {
  backgroundButton_->setHidden(false);
  if (&textField == addressField_.get()) {
    // The area comes from the picker only: no keyboard.
    view()->endEditing(true);
    slidePicker(true);
    return false;
  }
  slidePicker(false);
  return true;
}

void RKAddressViewController::pickerDidClickDone(QPAreaPickerView& picker) {
  auto place = picker.locate();
  // The three parts become one text, such as "A B C", which saving stores whole in the model's
  // district.
  addressField_->setText(place->state + " " + place->city + " " + place->district);
  slidePicker(false);
}

void RKAddressViewController::pickerDidClickCancel(QPAreaPickerView&) { slidePicker(false); }

void RKAddressViewController::clickBackgroundButton() {
  view()->endEditing(true);
  slidePicker(false);
  // Hidden again until the next field is tapped, when textFieldShouldBeginEditing brings it back.
  backgroundButton_->setHidden(true);
}

void RKAddressViewController::p_clickRightBtn() {
  // One save at a time.
  if (saving_) return;
  view()->endEditing(true);
  if (!addressModel_) addressModel_ = std::make_shared<RKUserTradeAddressModel>();
  // The fields are copied before the check, so after an incomplete attempt the model already holds
  // what was typed.
  auto& address = *addressModel_;
  address.receiverName = nameField_->text();
  address.mobileNo = phoneField_->text();
  address.district = addressField_->text();
  address.detailAddress = detailAddressField_->text();
  address.postcode = postcodeField_->text();
  for (const auto* field : {&address.receiverName, &address.mobileNo, &address.district, &address.detailAddress,
                            &address.postcode}) {
    // One absent or empty field is enough to stop: with four filled and no postcode the message
    // appears and nothing is sent.
    if (!*field || (*field)->empty()) {
      showAlertMessage(std::string(kIncompleteMessage));
      return;
    }
  }
  // Set only after the check, because the early return above would leave it set and block later
  // saves. Both reply handlers clear it.
  saving_ = true;
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userPostOrderTradeAddressWithPara(
      address.toDictionary(),
      [weak](const Json& data) {
        // If the screen has gone by the time of the reply, addressBlock_ is not run either.
        auto self = weak.lock();
        if (!self) return;
        self->saving_ = false;
        self->hideProgressHUD();
        auto saved = foundation::Record::fromJson<RKUserTradeAddressModel>(data);
        if (!saved) {
          // A reply without an address saved nothing the purchase could use.
          self->showAlertMessage(std::string(kSaveFailedMessage));
          return;
        }
        // From here on the model is the address as the reply gives it, not as it was typed.
        self->addressModel_ = saved;
        // Runs before the screen is left, and from a local copy, so replacing addressBlock_ during
        // the call does not affect the running one.
        if (auto block = self->addressBlock_) block(saved);
        self->onReturnBtnClicked();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->saving_ = false;
        self->hideProgressHUD();
        // An absent or empty message falls back to the fixed text. The fields keep their content,
        // so the user can try again.
        self->showAlertMessage(message && !message->empty() ? *message : std::string(kSaveFailedMessage));
      });
}
