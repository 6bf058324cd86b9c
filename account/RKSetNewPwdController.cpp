/*
 * Takes a new password twice and sends it with the phone and code the screen holds from before.
 * Ending an edit runs checkPasswords, which colours the first field's line, shows or hides its tip
 * and switches the button; clickDoneBtn repeats the checks before sending. A successful reply sets
 * reset_, which blocks further requests, and after a delay hands over to the app delegate's login
 * check.
 */
#include "account/RKSetNewPwdController.h"

#include "account/RKAccountForm.h"
#include "account/RKAccountRules.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "platform/foundation/Scheduler.h"
#include "shell/RKAppDelegate.h"

namespace {

// The tag is how the shared delegate methods tell the two fields apart.
std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, double y, int tag) {
  auto field = RKAccountForm::field(placeholder, y);
  field->setSecureTextEntry(true);
  field->setTag(tag);
  return field;
}

}  // namespace

void RKSetNewPwdController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  buildViews();
  setTitle(kTitle);
  auto self = selfAs<ui::TextFieldDelegate>();
  pwd_->setDelegate(self);
  reInputPwd_->setDelegate(self);
  p_progressHUD_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(p_progressHUD_);
}

// What the storyboard lays out.
void RKSetNewPwdController::buildViews() {
  using F = RKAccountForm;
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  // From this start the tip takes +48 to +68, the second field starts at +74 and the button at
  // +144, so the tip can appear without moving anything.
  double y = F::kTop + 10;
  pwd_ = makeField("请输入新密码", y, kPwdTag);
  root->addSubview(pwd_);
  pwdLine_ = F::underline(y + 44);
  root->addSubview(pwdLine_);
  pwdTip_ = std::make_shared<ui::Label>(ui::Rect{{F::kMargin, y + 48}, {F::kFullWidth, 20}});
  pwdTip_->setText(std::string(kTipText));
  pwdTip_->setFont(ui::Font::systemFontOfSize(12));
  pwdTip_->setTextColor(Utils::colorWithHexString(kEditingColor));
  pwdTip_->setHidden(true);
  root->addSubview(pwdTip_);
  y += 74;
  reInputPwd_ = makeField("请再次输入新密码", y, kReInputPwdTag);
  root->addSubview(reInputPwd_);
  reInputPwdLine_ = F::underline(y + 44);
  root->addSubview(reInputPwdLine_);
  y += 70;
  doneBtn_ = F::submitButton(kDoneTitle, y);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDoneBtn(); });
  root->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
}

void RKSetNewPwdController::touchesBegan() { view()->endEditing(true); }

void RKSetNewPwdController::textFieldDidBeginEditing(ui::TextField& textField) {
  // Only the first field has a tip and a line that changes colour.
  if (textField.tag() != kPwdTag) return;
  pwdLine_->setBackgroundColor(Utils::colorWithHexString(kEditingColor));
  // Sets the colour again because an earlier failed check may have left the tip in kInvalidColor.
  pwdTip_->setTextColor(Utils::colorWithHexString(kEditingColor));
  pwdTip_->setHidden(false);
}

void RKSetNewPwdController::textFieldDidEndEditing(ui::TextField& textField) { checkPasswords(textField.tag()); }

// Compares both fields whichever one was left; tag only decides what is shown. Leaving the first
// field with a valid password while the second is empty gives the valid colour, no tip, a disabled
// button and no alert.
bool RKSetNewPwdController::checkPasswords(int tag) {
  bool valid = RKAccountRules::isValidPassword(pwd_->text());
  bool same = pwd_->text() == reInputPwd_->text();
  // Raised from the second field only, as a difference is expected while the first is being
  // filled. An invalid first password raises no mismatch alert.
  if (tag == kReInputPwdTag && valid && !same) showAlertMessage(std::string(kMismatchMessage));
  if (tag == kPwdTag) {
    if (valid) {
      pwdLine_->setBackgroundColor(Utils::colorWithHexString(kValidColor));
      pwdTip_->setHidden(true);
    } else {
      pwdLine_->setBackgroundColor(Utils::colorWithHexString(kInvalidColor));
      pwdTip_->setTextColor(Utils::colorWithHexString(kInvalidColor));
    }
  }
  doneBtn_->setEnabled(valid && same);
  return valid && same;
}

void RKSetNewPwdController::clickDoneBtn() {
  // The button's state follows the last ended edit only: a pair typed since then is checked here,
  // so a mismatched or invalid password is never sent.
  view()->endEditing(true);
  // After a successful reset the screen stays up for kGotoLoginDelay; a tap in that time must not
  // send the request again.
  if (reset_) return;
  if (!RKAccountRules::isValidPassword(pwd_->text())) {
    checkPasswords(kPwdTag);
    // checkPasswords colours the tip but does not unhide it, so that is done here.
    pwdTip_->setHidden(false);
    showAlertMessage(std::string(RKAccountRules::kPasswordMessage));
    return;
  }
  // Passing the second field's tag makes a mismatch raise its alert.
  if (!checkPasswords(kReInputPwdTag)) return;
  p_progressHUD_->show(true);
  std::weak_ptr<RKSetNewPwdController> weak = selfAs<RKSetNewPwdController>();
  UJDataHelper::shareInstance().editeForgetPwdWithPassword(
      pwd_->text(), phoneNum_, authCode_,
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->reset_ = true;
        self->p_progressHUD_->hide(true);
        self->showAlertMessage(message);
        // The password is reset whatever the user does meanwhile: the login check runs anyway.
        foundation::after(kGotoLoginDelay, [self] { self->gotoLogin(); });
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // reset_ stays false on failure, so the user can try again.
        self->p_progressHUD_->hide(true);
        self->showAlertMessage(message);
      });
}

void RKSetNewPwdController::gotoLogin() {
  // Does nothing when there is no app delegate.
  if (RKAppDelegate* delegate = RKAppDelegate::sharedDelegate()) delegate->showLoginViewOrNot();
}
