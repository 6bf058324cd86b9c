/*
 * Runs the first step of password recovery: the user asks for a code, the service confirms phone
 * and code together, and the new-password screen then receives both. viewDidLoad creates the
 * controls and the countdown, which the other methods rely on. Text changes decide which buttons
 * can be pressed, while the stricter format checks wait for the tap. Requests go through
 * RKDataHelper and are answered later by callbacks.
 */
#include "account/RKGetBackPwdViewController.h"

#include "account/RKAccountForm.h"
#include "account/RKAccountRules.h"
#include "account/RKLoginAndRegisterStoryboard.h"
#include "account/RKSetNewPwdController.h"
#include "api/RKDataHelper.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

void RKGetBackPwdViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // The controls must exist first: setUI calls setDelegate on both fields, whose pointers are null
  // until buildViews has run.
  buildViews();
  setUI();
}

// What the storyboard lays out.
void RKGetBackPwdViewController::buildViews() {
  using F = RKAccountForm;
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  double y = F::kTop + 10;
  phoneNum_ = F::field("请输入手机号", y);
  phoneNum_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(phoneNum_);
  root->addSubview(F::underline(y + 44));
  y += 50;
  authCode_ = F::field("请输入验证码", y, F::kFullWidth - 110);
  authCode_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(authCode_);
  getAuthCodeBtn_ = F::codeButton(kGetCodeTitle, y);
  // The action captures a plain this, because the screen owns the button: a shared pointer stored
  // here would form a cycle and keep both alive.
  getAuthCodeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { getAuthCode(); });
  root->addSubview(getAuthCodeBtn_);
  countdownText_ = F::countdownText(y);
  root->addSubview(countdownText_);
  root->addSubview(F::underline(y + 44));
  y += 70;
  doneBtn_ = F::submitButton(kDoneTitle, y);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDone(); });
  root->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
  // Comes last because the countdown is given the button and the text it works with, so both must
  // have been created.
  countdown_ = std::make_shared<RKAuthCodeCountdown>(getAuthCodeBtn_, countdownText_);
}

void RKGetBackPwdViewController::setUI() {
  setTitle(kTitle);
  auto self = selfAs<ui::TextFieldDelegate>();
  phoneNum_->setDelegate(self);
  authCode_->setDelegate(self);
}

void RKGetBackPwdViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  sdk::Analytics::shared().event("login_forgetpassword");
  observeTextChanges([this] { textFieldChange(); });
}

void RKGetBackPwdViewController::touchesBegan() { view()->endEditing(true); }

void RKGetBackPwdViewController::textFieldChange() {
  // Emptiness is the whole test here, so a single digit already enables the code button.
  // getAuthCode and clickDone check the format themselves.
  getAuthCodeBtn_->setEnabled(!phoneNum_->text().empty());
  doneBtn_->setEnabled(!phoneNum_->text().empty() && !authCode_->text().empty());
}

void RKGetBackPwdViewController::getAuthCode() {
  sdk::Analytics::shared().event("login_fogetpassword_code");
  // The check stands before the progress display, so a rejected number leaves nothing on screen to
  // be hidden again.
  if (!RKAccountRules::isValidPhone(phoneNum_->text())) {
    showAlertMessage(std::string(RKAccountRules::kPhoneMessage));
    return;
  }
  showProgressHUD();
  auto blocks = countdown_->codeRequestBlocks(selfAs<RKGetBackPwdViewController>());
  RKDataHelper::shareInstance().getFindPWDValidCodeByPhoneNumber(phoneNum_->text(), "0", blocks.success, blocks.failure);
}

void RKGetBackPwdViewController::clickDone() {
  if (!RKAccountRules::isValidPhone(phoneNum_->text())) {
    showAlertMessage(std::string(RKAccountRules::kPhoneMessage));
    return;
  }
  // Phone first, then code: the first failure returns, so one tap brings up at most one of these
  // two alerts.
  if (!RKAccountRules::isValidCode(authCode_->text())) {
    showAlertMessage(std::string(RKAccountRules::kCodeMessage));
    return;
  }
  // The texts as confirmed travel on, even if the fields change before the reply.
  std::string phone = phoneNum_->text();
  std::string code = authCode_->text();
  // A pending request must not keep a closed screen alive. If the screen has gone by the time of
  // the reply, neither callback does anything.
  std::weak_ptr<RKGetBackPwdViewController> weak = selfAs<RKGetBackPwdViewController>();
  RKDataHelper::shareInstance().confirmPhoneNumber(
      phone, code,
      [weak, phone, code](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        auto screen = std::dynamic_pointer_cast<RKSetNewPwdController>(ui::ScreenFactory::instantiate(
            RKLoginAndRegisterStoryboard::kStoryboard, RKLoginAndRegisterStoryboard::kSetNewPwdIdentifier));
        // The cast gives null both when the factory has no such screen and when it returns another
        // type. The opener may also have no navigation stack by now.
        if (!screen || !self->navigationController()) return;
        // Both values are handed over before the push, so the next screen has them from the moment
        // it appears.
        screen->setPhoneNum(phone);
        screen->setAuthCode(code);
        self->navigationController()->pushViewController(screen, true);
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->showAlertMessage(message);
      });
}
