/*
 * Checks a typed name and identity number for form, sends them to the service and, on success,
 * marks the stored user record as verified. viewDidLoad builds the views, then wires them and
 * slides the notice strip in; a user already verified gets the held values loaded into fields that
 * refuse editing. The cached user record links the steps: it decides the lock, and checkSucceeded
 * changes it and writes it back before running the success block and showing the alert. Service
 * replies hold the screen weakly, so one that arrives after the screen is gone does nothing.
 */
#include "account/RKRealNameViewController.h"

#include "account/RKAccountForm.h"
#include "api/RKDataHelper.h"
#include "api/UJLoginStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "shell/RKPaoMaView.h"
#include "shell/RKRealNameMark.h"
#include "shell/UIColor+HexString.h"

#include <regex>

namespace {

constexpr double kRealNameFormGap = 10;
constexpr double kRealNameRowHeight = 50;

foundation::UserDefaults& realNameDefaults() { return foundation::UserDefaults::standardUserDefaults(); }

// Length of the UTF-8 sequence that starts with `lead`; 0 for a byte that starts none.
size_t realNameSequenceLength(unsigned char lead) {
  if (lead < 0x80) return 1;
  // The masks test the lead byte's high bits: 0xE5 & 0xF0 is 0xE0, so 0xE5 starts a sequence of
  // three bytes.
  if ((lead & 0xE0) == 0xC0) return 2;
  if ((lead & 0xF0) == 0xE0) return 3;
  if ((lead & 0xF8) == 0xF0) return 4;
  // Continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF end up here.
  return 0;
}

}  // namespace

// Walks the text one sequence at a time and stops at the first that is not a well-formed
// three-byte one, so a Latin letter, a space or a four-byte character fails the whole name.
bool RKRealNameViewController::isRealName(const std::string& name) {
  size_t characters = 0;
  for (size_t i = 0; i < name.size();) {
    const auto lead = static_cast<unsigned char>(name[i]);
    // The bounds test has to come before the two reads below: a name cut off inside a character
    // would otherwise be read past its end.
    if (realNameSequenceLength(lead) != 3 || i + 3 > name.size()) return false;
    const auto b1 = static_cast<unsigned char>(name[i + 1]);
    const auto b2 = static_cast<unsigned char>(name[i + 2]);
    if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) return false;
    // Joins 4 + 6 + 6 payload bits: E5 BC A0 gives 0x5000 | 0xF00 | 0x20 = U+5F20.
    const unsigned code = ((lead & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    // Overlong forms and UTF-16 surrogates do not encode a character on their own.
    if (code < 0x800 || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += 3;
    ++characters;
  }
  // Counts characters, not bytes: a single character of three bytes is refused, two characters
  // (six bytes) pass.
  return characters >= 2;
}

bool RKRealNameViewController::isIdentityNumber(const std::string& number) {
  // The day's first digit is 0 to 3 (the class holds digits only: a '|' is no digit).
  static const std::regex fifteen(R"(^[1-9]\d{7}((0\d)|(1[0-2]))(([012]\d)|3[0-1])\d{3}$)");
  // The parts add up to 18: six digits of which the first is not 0, a four-digit year not starting
  // with 0, month, day, three digits, and a last digit or X. The 15-character form has a two-digit
  // year and no last character: 6 + 2 + 2 + 2 + 3.
  static const std::regex eighteen(R"(^[1-9]\d{5}[1-9]\d{3}((0\d)|(1[0-2]))(([012]\d)|3[0-1])\d{3}([0-9]|X)$)");
  // The length picks the pattern; any other length, the empty string included, is refused without
  // a match. The patterns are static, so they are compiled once, on the first call.
  if (number.size() == 15) return std::regex_match(number, fifteen);
  if (number.size() == 18) return std::regex_match(number, eighteen);
  return false;
}

// buildViews has to run before setUI, which uses the fields, the button and the strip without
// checking them for null.
void RKRealNameViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  buildViews();
  setUI();
  fromMine_ = true;
}

// What the nib lays out: the notice strip, the two fields with their lines, the button.
void RKRealNameViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  paoMaView_ = std::make_shared<RKPaoMaView>(ui::Rect(0, paoMaTop_, root->bounds().width(), RKPaoMaView::kLabelHeight));
  // The fields and lines are made at height 0 because layoutForm, called at the end, gives them
  // their real frames.
  nameField_ = RKAccountForm::field(kNamePlaceholder, 0);
  idCardNumField_ = RKAccountForm::field(kNumberPlaceholder, 0);
  idCardNumField_->setKeyboardType(ui::KeyboardType::ASCIICapable);
  nameLine_ = RKAccountForm::underline(0);
  numberLine_ = RKAccountForm::underline(0);
  verifyBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{});
  verifyBtn_->setTitle(std::string(kVerifyTitle));
  verifyBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickVerifyBtn(); });
  setDefaultButton(verifyBtn_);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{nameField_, nameLine_, idCardNumField_,
                                                                        numberLine_, verifyBtn_, paoMaView_}) {
    root->addSubview(v);
  }
  layoutForm();
}

// The form hangs below the strip and follows it when it slides.
void RKRealNameViewController::layoutForm() {
  const double w = view()->bounds().width();
  paoMaView_->setFrame({0, paoMaTop_, w, RKPaoMaView::kLabelHeight});
  // The form starts 10 below the strip's bottom edge but never higher than 10 below kTop, however
  // far the strip slides up. From that y the number row lies at y + 50 and the button at y + 120.
  double y = std::max(paoMaTop_ + RKPaoMaView::kLabelHeight, RKAccountForm::kTop) + kRealNameFormGap;
  nameField_->setFrame({RKAccountForm::kMargin, y, RKAccountForm::kFullWidth, RKAccountForm::kFieldHeight});
  nameLine_->setFrame({RKAccountForm::kMargin, y + RKAccountForm::kFieldHeight, RKAccountForm::kFullWidth, 1});
  y += kRealNameRowHeight;
  idCardNumField_->setFrame({RKAccountForm::kMargin, y, RKAccountForm::kFullWidth, RKAccountForm::kFieldHeight});
  numberLine_->setFrame({RKAccountForm::kMargin, y + RKAccountForm::kFieldHeight, RKAccountForm::kFullWidth, 1});
  y += kRealNameRowHeight + 20;
  verifyBtn_->setFrame({RKAccountForm::kMargin, y, RKAccountForm::kFullWidth, 44});
}

void RKRealNameViewController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto self = selfAs<ui::TextFieldDelegate>();
  nameField_->setDelegate(self);
  idCardNumField_->setDelegate(self);

  verifyBtn_->setCornerRadius(2);
  verifyBtn_->setTitleColor(ui::Color::whiteColor());
  verifyBtn_->setTitleColor(HexString::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  verifyBtn_->setBackgroundColor(HexString::colorWithHexString("#ececec"));
  // Disabled until textFieldDidEndEditing finds both fields filled.
  verifyBtn_->setEnabled(false);

  // The notice stays until its close button is tapped, then slides up behind the bar.
  paoMaView_->showText(kNotice);
  // The strip belongs to this screen, so its closing block holds the screen weakly; a strong
  // pointer there could keep both alive.
  std::weak_ptr<RKRealNameViewController> weak = selfAs<RKRealNameViewController>();
  paoMaView_->startDurationSeconds(0, [weak] {
    auto me = weak.lock();
    if (!me) return;
    ui::View::animate(kMarqueeSeconds, [me] {
      me->paoMaTop_ = kMarqueeHiddenTop;
      me->layoutForm();
    });
  });
  ui::View::animate(kMarqueeSeconds, [this] {
    paoMaTop_ = kMarqueeShownTop;
    layoutForm();
  });
  // Comes after the delegates are set, so the fields are already locked while the values are on
  // their way.
  if (isVerified()) loadVerifiedValues();
}

void RKRealNameViewController::loadVerifiedValues() {
  std::weak_ptr<RKRealNameViewController> weak = selfAs<RKRealNameViewController>();
  RKDataHelper::shareInstance().getRealAuthenticationSucessedBlock(
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self || !data.is_object()) return;
        // Reads a value as text whether the service sends a string or a number; a missing key or
        // another type gives an empty string, not an exception.
        auto text = [&data](const char* key) {
          auto it = data.find(key);
          if (it == data.end()) return std::string();
          if (it->is_string()) return it->get<std::string>();
          return it->is_number() ? it->dump() : std::string();
        };
        self->nameField_->setText(text("realName"));
        self->idCardNumField_->setText(text("idNumber"));
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->showAlertMessage(message);
      });
}

// Reads the stored record once and keeps it; anything but a JSON object counts as an empty one. It
// returns a reference, so what checkSucceeded changes is seen by the next isVerified call without
// reading the store again.
Json& RKRealNameViewController::userInfo() {
  if (!userInfo_) {
    Json stored = realNameDefaults().objectForKey(UJLoginStore::kUserInfoKey);
    userInfo_ = stored.is_object() ? stored : Json::object();
  }
  return *userInfo_;
}

bool RKRealNameViewController::isVerified() { return RKRealNameMark::isVerified(userInfo()); }

// Refusing to begin is what locks both fields for a verified user.
bool RKRealNameViewController::textFieldShouldBeginEditing(ui::TextField&) { return !isVerified(); }

// Runs when either field loses focus and looks at both. It asks only that they are not empty;
// their form is checked on the tap.
void RKRealNameViewController::textFieldDidEndEditing(ui::TextField&) {
  const bool filled = !nameField_->text().empty() && !idCardNumField_->text().empty();
  verifyBtn_->setBackgroundColor(HexString::colorWithHexString(filled ? "#e3383e" : "#ececec"));
  verifyBtn_->setEnabled(filled);
}

void RKRealNameViewController::touchesBegan() { endEditing(); }

void RKRealNameViewController::endEditing() {
  nameField_->resignFirstResponder();
  idCardNumField_->resignFirstResponder();
}

// Tests the name first, then the number, and stops at the first failure with its message, so
// nothing is sent unless both have the right form. Note that checkIdentifier takes the number
// before the name.
void RKRealNameViewController::clickVerifyBtn() {
  endEditing();
  sdk::Analytics::shared().event("mymoney_realname");
  const std::string name = nameField_->text();
  const std::string number = idCardNumField_->text();
  if (!isRealName(name)) return showAlertMessage(std::string(kNameMessage));
  if (!isIdentityNumber(number)) return showAlertMessage(std::string(kNumberMessage));
  std::weak_ptr<RKRealNameViewController> weak = selfAs<RKRealNameViewController>();
  RKDataHelper::shareInstance().checkIdentifier(
      number, name,
      [weak](const Json&) {
        if (auto self = weak.lock()) self->checkSucceeded();
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->showAlertMessage(message);
      });
}

void RKRealNameViewController::checkSucceeded() {
  Json& info = userInfo();
  // Works on a copy of the nested user object so that its other keys survive; a missing or
  // non-object "user" starts empty.
  Json user = info.contains("user") && info["user"].is_object() ? info["user"] : Json::object();
  user[kVerifiedKey] = 1;
  info["user"] = user;
  // The record is stored before success_ runs, so that block already finds the user verified.
  realNameDefaults().setObject(UJLoginStore::kUserInfoKey, info);
  realNameDefaults().synchronize();
  if (success_) {
    // Has to be set before the alert is first built below, because the alert's button title is
    // chosen from it.
    fromMine_ = false;
    success_();
  }
  checkRealNameSuccessAlert()->show();
}

// Built on first use and then kept, so the button title stays as fromMine_ was at that moment:
// kWithdrawButton after a success block, else kFromMineButton. The handler pops the screen for
// either title, and holds it weakly because the screen owns the alert.
std::shared_ptr<ui::AlertView> RKRealNameViewController::checkRealNameSuccessAlert() {
  if (!checkRealNameSuccessAlert_) {
    std::weak_ptr<RKRealNameViewController> weak = selfAs<RKRealNameViewController>();
    checkRealNameSuccessAlert_ = std::make_shared<ui::AlertView>(
        kSuccessTitle, kSuccessMessage, std::string(fromMine_ ? kFromMineButton : kWithdrawButton),
        std::vector<std::string>{}, [weak](ui::AlertView&, int) {
          sdk::Analytics::shared().event("mymoney_realname_withdraw");
          auto self = weak.lock();
          if (self && self->navigationController()) self->navigationController()->popViewController(true);
        });
  }
  return checkRealNameSuccessAlert_;
}
