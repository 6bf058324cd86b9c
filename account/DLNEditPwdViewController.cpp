/*
 * Lays out three secure fields and a submit button, checks the input on the device and then asks
 * the service to change the password. A tap on the button runs clickDone, which stops at the first
 * check that fails and shows its alert. The sending_ flag is shared by the taps and the replies:
 * it is set before the request and cleared on failure only. A success shows a toast, waits, and
 * hands over to the app delegate's login check.
 */
#include "account/DLNEditPwdViewController.h"

#include "account/RKAccountForm.h"
#include "account/RKAccountRules.h"
#include "api/UJDataHelper.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/AlertView.h"
#include "shell/RKAppDelegate.h"

#include <utility>

namespace {

std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, double y) {
  auto field = RKAccountForm::field(placeholder, y);
  field->setSecureTextEntry(true);
  return field;
}

}  // namespace

void DLNEditPwdViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  // The fields must exist before setUI, which dereferences them to set their delegates.
  buildViews();
  setUI();
}

// What the nib lays out.
void DLNEditPwdViewController::buildViews() {
  using F = RKAccountForm;
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  double y = F::kTop + 10;
  // The rows hold the addresses of the member pointers, so the loop fills the members themselves.
  // With a step of 50 the fields start at kTop + 10, + 60 and + 110, and the button lands at kTop
  // + 180.
  const std::pair<std::shared_ptr<ui::TextField>*, const char*> rows[] = {
      {&oldPwdField_, "请输入旧密码"}, {&pwd0TextField_, "请输入6-16位新密码"}, {&pwd1TextField_, "请再次输入新密码"}};
  for (auto [field, placeholder] : rows) {
    *field = makeField(placeholder, y);
    root->addSubview(*field);
    root->addSubview(F::underline(y + 44));
    y += 50;
  }
  y += 20;
  doneBtn_ = F::submitButton(kDoneTitle, y);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDone(); });
  root->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
}

void DLNEditPwdViewController::setUI() {
  setTitle(kTitle);
  auto self = selfAs<ui::TextFieldDelegate>();
  oldPwdField_->setDelegate(self);
  pwd0TextField_->setDelegate(self);
  pwd1TextField_->setDelegate(self);
  view()->addTapGesture([this] { tapGestureRecognizer(); });
}

bool DLNEditPwdViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void DLNEditPwdViewController::tapGestureRecognizer() {
  oldPwdField_->resignFirstResponder();
  pwd0TextField_->resignFirstResponder();
  pwd1TextField_->resignFirstResponder();
}

// No edit is refused here; the call only serves to refresh the button. A field holding nothing but
// blanks counts as empty.
bool DLNEditPwdViewController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string&) {
  // Asked before the edit lands, so the texts seen here are those before it.
  auto filled = [](const ui::TextField& field) { return !RKAccountRules::trimmed(field.text()).empty(); };
  doneBtn_->setEnabled(filled(*oldPwdField_) && filled(*pwd0TextField_) && filled(*pwd1TextField_));
  return true;
}

void DLNEditPwdViewController::showAlert(const std::string& title) {
  auto alert = std::make_shared<ui::AlertView>(title, "", std::string(kAlertButton), std::vector<std::string>{});
  alert->show();
}

void DLNEditPwdViewController::clickDone() {
  tapGestureRecognizer();
  if (sending_) return;
  std::string oldPwd = RKAccountRules::trimmed(oldPwdField_->text());
  std::string newPwd = RKAccountRules::trimmed(pwd0TextField_->text());
  std::string again = RKAccountRules::trimmed(pwd1TextField_->text());
  // The order decides which single message the user sees: an empty repeat gets its own text
  // because it is tested before the comparison.
  if (oldPwd.empty()) return showAlert(kOldEmptyMessage);
  if (!RKAccountRules::isValidPassword(newPwd)) return showAlert(RKAccountRules::kPasswordMessage);
  if (again.empty()) return showAlert(kAgainEmptyMessage);
  if (newPwd != again) return showAlert(kMismatchMessage);
  // The password sent is the one checked: spaces around it were never part of it.
  sending_ = true;
  // The replies hold the screen weakly, so one that arrives after the screen is gone does nothing.
  // The delayed step after a success holds it strongly instead, which keeps the controller alive
  // until gotoLogin has run.
  std::weak_ptr<DLNEditPwdViewController> weak = selfAs<DLNEditPwdViewController>();
  UJDataHelper::shareInstance().editePwdWithPassword(
      newPwd, oldPwd,
      [weak](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self) return;
        self->showAlertMessage(std::string(kSuccessMessage));
        // The login is gone already: the login check follows whatever the user does meanwhile.
        foundation::after(kGotoLoginDelay, [self] { self->gotoLogin(); });
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // Only a failure allows another try; after a success the flag stays set.
        self->sending_ = false;
        self->showAlertMessage(message);
      });
}

void DLNEditPwdViewController::gotoLogin() {
  if (RKAppDelegate* delegate = RKAppDelegate::sharedDelegate()) delegate->showLoginViewOrNot();
}
