/*
 * Collects phone and password, sends them to the service and moves to the home page on success.
 * viewDidLoad builds the form, fills in a stored phone and prepares the progress display; each
 * appearance then clears the stored login and starts listening for text changes. Those changes
 * drive the login button and the length limit of the phone field. The two links push the
 * registration and recovery screens by name onto the same navigation stack.
 */
#include "account/RKLoginViewController.h"

#include "account/RKAccountForm.h"
#include "account/RKAccountRules.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

void RKLoginViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  buildViews();
  setUI();
  // True means the password is masked, matching setSecureTextEntry(true) in buildViews. Left at
  // its default of false, the first tap on the eye would set masking again instead of lifting it.
  seePassWord_ = true;
}

// What the storyboard lays out: fields, underlines, the eye, the login button and the link.
void RKLoginViewController::buildViews() {
  using F = RKAccountForm;
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  phoneNum_ = F::field("请输入手机号", F::kTop + 20);
  phoneNum_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  phoneNum_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(phoneNum_);
  phontLine_ = F::underline(F::kTop + 64);
  root->addSubview(phontLine_);

  // The field is 44 narrower than a full row because the eye button shares this row, at the same
  // kTop + 70.
  password_ = F::field("请输入密码", F::kTop + 70, F::kFullWidth - 44);
  password_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  password_->setSecureTextEntry(true);
  root->addSubview(password_);
  eyeBtn_ = F::eyeButton(F::kTop + 70);
  // A plain this is enough while the screen owns the button; a shared pointer here would make the
  // two keep each other alive.
  eyeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { showPassWord(*eyeBtn_); });
  root->addSubview(eyeBtn_);
  root->addSubview(F::underline(F::kTop + 114));

  loginBtn_ = F::submitButton(kLoginTitle, F::kTop + 150);
  loginBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickLogin(); });
  root->addSubview(loginBtn_);
  setDefaultButton(loginBtn_);

  forgotBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect{{F::kWidth - F::kMargin - 90, F::kTop + 204}, {90, 30}});
  forgotBtn_->setTitle(std::string(kForgotTitle));
  forgotBtn_->setTitleColor(Utils::colorWithHexString("#666666"));
  forgotBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  forgotBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { pushToGetBackPwd(); });
  root->addSubview(forgotBtn_);
}

void RKLoginViewController::setUI() {
  showLaunchView();
  setTitle(kTitle);
  setRightBarButtonWithImage("", std::string(kRegisterTitle), kRegisterButtonTag, [this] { pushToRegister(); });
  loginBtn_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  loginBtn_->setBackgroundImage(ui::Image::named("btn01_disable"), ui::ControlStateDisabled);
  phoneNum_->setDelegate(selfAs<ui::TextFieldDelegate>());
  // Filled in before the button rule below is evaluated, so that the rule sees it. Without a
  // stored phone the field keeps the text it has.
  if (auto phone = foundation::UserDefaults::standardUserDefaults().stringForKey(UJLoginStore::kPhoneKey)) {
    phoneNum_->setText(*phone);
  }
  // Until a change comes in, the button follows the same rule as after each one.
  loginBtn_->setEnabled(!phoneNum_->text().empty() && !password_->text().empty());
  // clickLogin uses this display without a null check, so it has to be created while the screen
  // loads.
  p_progressHUD_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(p_progressHUD_);
}

void RKLoginViewController::viewWillAppear(bool animated) {
  // Reaching this screen means logged out, whatever was stored before. Income and user kind stay:
  // the next login writes both. The liked-ad records do not: the next login never writes them, and
  // the close-to-shop check would upload them for whoever logs in next.
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(UJLoginStore::kTokenKey);
  defaults.removeObjectForKey(UJLoginStore::kUserInfoKey);
  defaults.removeObjectForKey(UJLoginStore::kLikedAdKey);
  defaults.synchronize();
  ui::Application::shared().setStatusBarHidden(false);
  RKBaseController::viewWillAppear(animated);
  observeTextChanges([this] { textFieldChange(); });
}

void RKLoginViewController::touchesBegan() { view()->endEditing(true); }

void RKLoginViewController::showPassWord(ui::Button& sender) {
  // The first tap turns true into false: the text becomes readable and the eye is shown as
  // selected. The next tap reverses both.
  seePassWord_ = !seePassWord_;
  password_->setSecureTextEntry(seePassWord_);
  sender.setSelected(!seePassWord_);
}

void RKLoginViewController::textFieldChange() {
  // Needs some text in both fields and nothing more; the form of the number is checked in
  // clickLogin.
  loginBtn_->setEnabled(!phoneNum_->text().empty() && !password_->text().empty());
  // With a limit of 11, a count of 12 triggers the cut while 11 leaves the field alone. The text
  // is rewritten only beyond the limit, so ordinary typing is not disturbed. The button state set
  // above still holds, since a capped number is not empty.
  if (RKAccountRules::characterCount(phoneNum_->text()) > kPhoneMaxLength) {
    phoneNum_->setText(RKAccountRules::capped(phoneNum_->text(), kPhoneMaxLength));
  }
}

void RKLoginViewController::clickLogin() {
  sdk::Analytics::shared().event("login");
  // Editing ends before the alert or the progress display can come up, whichever way the check
  // goes.
  view()->endEditing(true);
  // An enabled button proves only that the field is not empty, so a malformed number can still get
  // this far.
  if (!RKAccountRules::isValidPhone(phoneNum_->text())) {
    showAlertMessage(std::string(kPhoneRuleMessage));
    return;
  }
  p_progressHUD_->show(true);
  // The request may outlast the screen, so the callbacks hold it weakly and look again when the
  // reply comes.
  std::weak_ptr<RKLoginViewController> weak = selfAs<RKLoginViewController>();
  UJDataHelper::shareInstance().loginPhoneNum(
      phoneNum_->text(), password_->text(),
      [weak] {
        // Only hiding the progress display needs the screen. The jump stands outside the
        // condition, so a successful login reaches the home page even if this screen has gone.
        if (auto self = weak.lock()) self->p_progressHUD_->hide(true);
        Utils::jumpToHomepage();
      },
      [weak](const std::optional<std::string>& message) {
        // A failure has no effect beyond this screen, so without it there is nothing left to do.
        auto self = weak.lock();
        if (!self) return;
        self->p_progressHUD_->hide(true);
        self->showAlertMessage(message);
      });
}

void RKLoginViewController::pushToRegister() {
  auto screen = ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKRegisterViewController");
  // Nothing happens when the factory returns no screen or this one is not inside a navigation
  // stack; the same holds for the recovery link below.
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void RKLoginViewController::pushToGetBackPwd() {
  auto screen = ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKGetBackPwdViewController");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void RKLoginViewController::showLaunchView() { launch_.show(nullptr); }

void RKLoginViewController::removeLaunchView() { launch_.remove(); }
