#include "account/RKLoginViewController.h"

#include "account/RKAccountRules.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

namespace {

constexpr double kTop = 64;  // below the bar, which the screen's view extends under
constexpr double kMargin = 20;
constexpr double kWidth = 375;

std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, double y, double width) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{{kMargin, y}, {width, 44}});
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFontOfSize(15));
  field->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  return field;
}

std::shared_ptr<ui::ImageView> makeLine(double y) {
  auto line = std::make_shared<ui::ImageView>(ui::Rect{{kMargin, y}, {kWidth - 2 * kMargin, 1}});
  line->setBackgroundColor(Utils::colorWithHexString("#dcdcdc"));
  return line;
}

}  // namespace

// A screen dropped while shown (its window gone) never saw viewWillDisappear.
RKLoginViewController::~RKLoginViewController() { foundation::NotificationCenter::defaultCenter().removeObserver(this); }

void RKLoginViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  buildViews();
  setUI();
  seePassWord_ = true;
}

// What the storyboard lays out: fields, underlines, the eye, the login button and the link.
void RKLoginViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  phoneNum_ = makeField("请输入手机号", kTop + 20, kWidth - 2 * kMargin);
  phoneNum_->setKeyboardType(ui::KeyboardType::NumberPad);
  root->addSubview(phoneNum_);
  phontLine_ = makeLine(kTop + 64);
  root->addSubview(phontLine_);

  password_ = makeField("请输入密码", kTop + 70, kWidth - 2 * kMargin - 44);
  password_->setSecureTextEntry(true);
  root->addSubview(password_);
  eyeBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{kWidth - kMargin - 44, kTop + 70}, {44, 44}});
  eyeBtn_->setTitle(std::string("显示"));
  eyeBtn_->setTitle(std::string("隐藏"), ui::ControlStateSelected);
  eyeBtn_->setTitleColor(Utils::colorWithHexString("#999999"));
  eyeBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  eyeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { showPassWord(*eyeBtn_); });
  root->addSubview(eyeBtn_);
  root->addSubview(makeLine(kTop + 114));

  loginBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                           ui::Rect{{kMargin, kTop + 150}, {kWidth - 2 * kMargin, 44}});
  loginBtn_->setTitle(std::string(kLoginTitle));
  loginBtn_->setTitleColor(ui::Color::whiteColor());
  loginBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  loginBtn_->setCornerRadius(4);
  loginBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickLogin(); });
  root->addSubview(loginBtn_);

  forgotBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                            ui::Rect{{kWidth - kMargin - 90, kTop + 204}, {90, 30}});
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
  if (auto phone = foundation::UserDefaults::standardUserDefaults().stringForKey(UJLoginStore::kPhoneKey)) {
    phoneNum_->setText(*phone);
  }
  // Until a change comes in, the button follows the same rule as after each one.
  loginBtn_->setEnabled(!phoneNum_->text().empty() && !password_->text().empty());
  p_progressHUD_ = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(p_progressHUD_);
}

void RKLoginViewController::viewWillAppear(bool animated) {
  // Reaching this screen means logged out, whatever was stored before. Income and user kind stay:
  // the next login writes both.
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.removeObjectForKey(UJLoginStore::kTokenKey);
  defaults.removeObjectForKey(UJLoginStore::kUserInfoKey);
  defaults.synchronize();
  ui::Application::shared().setStatusBarHidden(false);
  RKBaseController::viewWillAppear(animated);
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextField::TextDidChangeNotification, [this](const foundation::Notification&) { textFieldChange(); });
}

void RKLoginViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  foundation::NotificationCenter::defaultCenter().removeObserver(this, ui::TextField::TextDidChangeNotification);
}

void RKLoginViewController::touchesBegan() { view()->endEditing(true); }

void RKLoginViewController::showPassWord(ui::Button& sender) {
  seePassWord_ = !seePassWord_;
  password_->setSecureTextEntry(seePassWord_);
  sender.setSelected(!seePassWord_);
}

void RKLoginViewController::textFieldChange() {
  loginBtn_->setEnabled(!phoneNum_->text().empty() && !password_->text().empty());
  if (RKAccountRules::characterCount(phoneNum_->text()) > kPhoneMaxLength) {
    phoneNum_->setText(RKAccountRules::capped(phoneNum_->text(), kPhoneMaxLength));
  }
}

void RKLoginViewController::clickLogin() {
  sdk::Analytics::shared().event("login");
  view()->endEditing(true);
  if (!RKAccountRules::isValidPhone(phoneNum_->text())) {
    showAlertMessage(std::string(kPhoneRuleMessage));
    return;
  }
  p_progressHUD_->show(true);
  std::weak_ptr<RKLoginViewController> weak = selfAs<RKLoginViewController>();
  UJDataHelper::shareInstance().loginPhoneNum(
      phoneNum_->text(), password_->text(),
      [weak] {
        if (auto self = weak.lock()) self->p_progressHUD_->hide(true);
        Utils::jumpToHomepage();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->p_progressHUD_->hide(true);
        self->showAlertMessage(message);
      });
}

void RKLoginViewController::pushToRegister() {
  auto screen = ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKRegisterViewController");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void RKLoginViewController::pushToGetBackPwd() {
  auto screen = ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKGetBackPwdViewController");
  if (screen && navigationController()) navigationController()->pushViewController(screen, true);
}

void RKLoginViewController::showLaunchView() { launch_.show(nullptr); }

void RKLoginViewController::removeLaunchView() { launch_.remove(); }
