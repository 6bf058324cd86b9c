/*
 * Runs the sign-up form: it asks for a code by text message or voice call, checks the fields and
 * registers the user. buildViews makes the controls and the countdown, setUI wires them, and from
 * viewWillAppear on each text change goes through textFieldChange, which switches the buttons and
 * caps the lengths. Both code requests and the final submit first pass p_isValidPhoneNumber, and
 * the two kinds of code share one countdown. Replies hold the screen weakly, since it may be
 * closed while a request runs.
 */
#include "account/RKRegisterViewController.h"

#include "account/RKAccountForm.h"
#include "account/RKAccountRules.h"
#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "shell/RKWebViewController.h"

#include <utility>

// The order matters: setUI uses the fields and the button that buildViews creates.
void RKRegisterViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  buildViews();
  setUI();
}

// What the storyboard lays out.
void RKRegisterViewController::buildViews() {
  using F = RKAccountForm;
  constexpr double kRow = 50;
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  // Rows are placed from this start: code at +50, password at +100, referrer at +150, the submit
  // button at +220, the voice link at +274 and the terms link at +308. Changing one step moves
  // everything below it.
  double y = F::kTop + 10;
  phoneNum_ = F::field("请输入手机号", y);
  phoneNum_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(phoneNum_);
  root->addSubview(F::underline(y + 44));
  y += kRow;
  // 110 narrower than a full row, which leaves room for the code button and the countdown text at
  // the same height.
  authCode_ = F::field("请输入验证码", y, F::kFullWidth - 110);
  authCode_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(authCode_);
  getAuthCodeBtn_ = F::codeButton(kGetCodeTitle, y);
  getAuthCodeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { getAuthCode(); });
  root->addSubview(getAuthCodeBtn_);
  countdownText_ = F::countdownText(y);
  root->addSubview(countdownText_);
  root->addSubview(F::underline(y + 44));
  y += kRow;
  // 44 narrower, to leave room for the eye button.
  pwd_ = F::field("请设置6-16位密码", y, F::kFullWidth - 44);
  pwd_->setSecureTextEntry(true);
  root->addSubview(pwd_);
  eyeBtn_ = F::eyeButton(y);
  eyeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickEyeBtn(); });
  root->addSubview(eyeBtn_);
  root->addSubview(F::underline(y + 44));
  y += kRow;
  tuiJianNum_ = F::field("推荐人手机号（选填）", y);
  tuiJianNum_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(tuiJianNum_);
  root->addSubview(F::underline(y + 44));
  y += kRow + 20;
  doneBtn_ = F::submitButton(kDoneTitle, y);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDoneBtn(); });
  root->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
  y += 54;
  voiceBtn_ = F::link(kVoiceCodeTitle, y);
  voiceBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickUseVoiceCode(); });
  root->addSubview(voiceBtn_);
  y += 34;
  clauseBtn_ = F::link(kClauseTitle, y);
  clauseBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickClauseBtn(); });
  root->addSubview(clauseBtn_);
  // Made last because it takes the code button and the countdown text, which must exist by now.
  countdown_ = std::make_shared<RKAuthCodeCountdown>(getAuthCodeBtn_, countdownText_);
}

void RKRegisterViewController::setUI() {
  setTitle(kTitle);
  doneBtn_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  doneBtn_->setBackgroundImage(ui::Image::named("btn01_disable"), ui::ControlStateDisabled);
  auto self = selfAs<ui::TextFieldDelegate>();
  phoneNum_->setDelegate(self);
  tuiJianNum_->setDelegate(self);
  authCode_->setDelegate(self);
  // Needs the loaded view, and is added after the form's controls have been placed in it.
  p_progressHUD_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(p_progressHUD_);
}

void RKRegisterViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  sdk::Analytics::shared().event("register");
  observeTextChanges([this] { textFieldChange(); });
}

void RKRegisterViewController::viewDidAppear(bool animated) {
  RKBaseController::viewDidAppear(animated);
  // Only on opening: coming back from the terms leaves the caret where the person left it.
  if (std::exchange(opened_, true)) return;
  // Reached on the first appearance only: std::exchange returns the old false then and sets
  // opened_, so later calls return above.
  phoneNum_->becomeFirstResponder();
}

void RKRegisterViewController::touchesBegan() { view()->endEditing(true); }

// Ends editing and shows the message itself, so a caller only has to return when it gets false.
bool RKRegisterViewController::p_isValidPhoneNumber() {
  view()->endEditing(true);
  bool valid = RKAccountRules::isValidPhone(phoneNum_->text());
  if (!valid) showAlertMessage(std::string(RKAccountRules::kPhoneMessage));
  return valid;
}

void RKRegisterViewController::textFieldChange() {
  // The referrer is optional and so does not count here. These tests run before the capping below,
  // which does not change their result: a field that is cut still holds text.
  doneBtn_->setEnabled(!phoneNum_->text().empty() && !authCode_->text().empty() && !pwd_->text().empty());
  getAuthCodeBtn_->setEnabled(!phoneNum_->text().empty());
  // Writes back only when the text is over the limit, so a field within it is left untouched. The
  // password is not capped here; clickDoneBtn refuses it if it breaks the rules.
  auto cap = [](ui::TextField& field, size_t max) {
    if (RKAccountRules::characterCount(field.text()) > max) field.setText(RKAccountRules::capped(field.text(), max));
  };
  cap(*phoneNum_, kPhoneMaxLength);
  cap(*authCode_, kCodeMaxLength);
  cap(*tuiJianNum_, kPhoneMaxLength);
}

void RKRegisterViewController::getAuthCode() {
  sdk::Analytics::shared().event("register_code");
  showProgressHUD();
  if (!p_isValidPhoneNumber()) return;
  // The countdown supplies both reply blocks for the text-message request, while the voice request
  // below writes its own.
  auto blocks = countdown_->codeRequestBlocks(selfAs<RKRegisterViewController>());
  // "0" asks for the text message; clickUseVoiceCode sends "1" to the same call for the voice one.
  RKDataHelper::shareInstance().getRegisterValidCodeByPhoneNumber(phoneNum_->text(), "0", blocks.success, blocks.failure);
}

void RKRegisterViewController::clickUseVoiceCode() {
  sdk::Analytics::shared().event("register_code");
  if (!p_isValidPhoneNumber()) return;
  std::weak_ptr<RKRegisterViewController> weak = selfAs<RKRegisterViewController>();
  RKDataHelper::shareInstance().getRegisterValidCodeByPhoneNumber(
      phoneNum_->text(), "1",
      [weak](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        auto alert = std::make_shared<ui::AlertView>("", kVoiceAlert, std::nullopt, std::vector<std::string>{"确定"});
        alert->show();
        // Started only once the service has accepted the request, so after a failure the user can
        // ask again without waiting.
        self->countdown_->start();
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->showAlertMessage(message);
      });
}

// Checks phone, code and password in this order and shows only the first failure; nothing is sent
// until all three pass. The referrer's phone is passed on as typed, possibly empty.
void RKRegisterViewController::clickDoneBtn() {
  sdk::Analytics::shared().event("register_save");
  if (!p_isValidPhoneNumber()) return;
  if (!RKAccountRules::isValidCode(authCode_->text())) {
    showAlertMessage(std::string(RKAccountRules::kCodeMessage));
    return;
  }
  if (!RKAccountRules::isValidPassword(pwd_->text())) {
    showAlertMessage(std::string(RKAccountRules::kPasswordMessage));
    return;
  }
  // Shown only after the checks, so an early return leaves no indicator behind; both reply blocks
  // hide it.
  p_progressHUD_->show(true);
  std::weak_ptr<RKRegisterViewController> weak = selfAs<RKRegisterViewController>();
  UJDataHelper::shareInstance().registerWithPhoneNo(
      phoneNum_->text(), tuiJianNum_->text(), authCode_->text(), pwd_->text(),
      [weak] {
        if (auto self = weak.lock()) {
          self->p_progressHUD_->hide(true);
          self->showAlertMessage(std::string(kSuccessMessage));
        }
        // Stands outside the check on purpose: the registration has succeeded by now, so the app
        // moves to the home page even if this screen is gone.
        Utils::jumpToHomepage();
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) {
          self->p_progressHUD_->hide(true);
          self->showAlertMessage(message);
        }
      });
}

// The selected state means the password is readable, so the two settings must change together. The
// screen starts with a hidden password.
void RKRegisterViewController::clickEyeBtn() {
  sdk::Analytics::shared().event("register_password");
  if (eyeBtn_->isSelected()) {
    eyeBtn_->setSelected(false);
    pwd_->setSecureTextEntry(true);
  } else {
    eyeBtn_->setSelected(true);
    pwd_->setSecureTextEntry(false);
  }
}

void RKRegisterViewController::clickClauseBtn() {
  auto web = std::make_shared<RKWebViewController>();
  web->setWebTitle(kClauseTitle);
  // The service's web pages live on the "app" address of the current set.
  web->setWebUrlStr(RKDataHelper::urlWith(RKDataHelper::Area::app, kClausePath));
  // Without a navigation controller the page is not shown and web is released on return.
  if (navigationController()) navigationController()->pushViewController(web, true);
}
