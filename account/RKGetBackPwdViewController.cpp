#include "account/RKGetBackPwdViewController.h"

#include "account/RKAccountRules.h"
#include "account/RKLoginAndRegisterStoryboard.h"
#include "account/RKSetNewPwdController.h"
#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"

namespace {

constexpr double kTop = 64;
constexpr double kMargin = 20;
constexpr double kWidth = 375;

std::shared_ptr<ui::TextField> makeField(const std::string& placeholder, double y, double width) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{{kMargin, y}, {width, 44}});
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFontOfSize(15));
  field->setKeyboardType(ui::KeyboardType::NumberPad);
  return field;
}

std::shared_ptr<ui::View> makeLine(double y) {
  auto line = std::make_shared<ui::View>(ui::Rect{{kMargin, y}, {kWidth - 2 * kMargin, 1}});
  line->setBackgroundColor(Utils::colorWithHexString("#dcdcdc"));
  return line;
}

}  // namespace

RKGetBackPwdViewController::~RKGetBackPwdViewController() {
  foundation::NotificationCenter::defaultCenter().removeObserver(this);
}

void RKGetBackPwdViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  buildViews();
  setUI();
}

// What the storyboard lays out.
void RKGetBackPwdViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  double y = kTop + 10;
  phoneNum_ = makeField("请输入手机号", y, kWidth - 2 * kMargin);
  root->addSubview(phoneNum_);
  root->addSubview(makeLine(y + 44));
  y += 50;
  authCode_ = makeField("请输入验证码", y, kWidth - 2 * kMargin - 110);
  root->addSubview(authCode_);
  getAuthCodeBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                 ui::Rect{{kWidth - kMargin - 100, y + 7}, {100, 30}});
  getAuthCodeBtn_->setTitle(std::string(kGetCodeTitle));
  getAuthCodeBtn_->setTitleColor(ui::Color::whiteColor());
  getAuthCodeBtn_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  getAuthCodeBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(13));
  getAuthCodeBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  getAuthCodeBtn_->setCornerRadius(3);
  getAuthCodeBtn_->setEnabled(false);
  getAuthCodeBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { getAuthCode(); });
  root->addSubview(getAuthCodeBtn_);
  countdownText_ = std::make_shared<ui::TextField>(ui::Rect{{kWidth - kMargin - 100, y + 7}, {100, 30}});
  countdownText_->setUserInteractionEnabled(false);
  countdownText_->setTextAlignment(ui::TextAlignment::Center);
  countdownText_->setFont(ui::Font::systemFontOfSize(13));
  countdownText_->setTextColor(Utils::colorWithHexString("#999999"));
  countdownText_->setHidden(true);
  root->addSubview(countdownText_);
  root->addSubview(makeLine(y + 44));
  y += 70;
  doneBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{kMargin, y}, {kWidth - 2 * kMargin, 44}});
  doneBtn_->setTitle(std::string(kDoneTitle));
  doneBtn_->setTitleColor(ui::Color::whiteColor());
  doneBtn_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  doneBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  doneBtn_->setBackgroundImage(ui::Image::named("btn01_disable"), ui::ControlStateDisabled);
  doneBtn_->setCornerRadius(4);
  doneBtn_->setEnabled(false);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickDone(); });
  root->addSubview(doneBtn_);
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
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, ui::TextField::TextDidChangeNotification, [this](const foundation::Notification&) { textFieldChange(); });
}

void RKGetBackPwdViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  foundation::NotificationCenter::defaultCenter().removeObserver(this, ui::TextField::TextDidChangeNotification);
}

void RKGetBackPwdViewController::touchesBegan() { view()->endEditing(true); }

void RKGetBackPwdViewController::textFieldChange() {
  getAuthCodeBtn_->setEnabled(!phoneNum_->text().empty());
  doneBtn_->setEnabled(!phoneNum_->text().empty() && !authCode_->text().empty());
}

void RKGetBackPwdViewController::getAuthCode() {
  sdk::Analytics::shared().event("login_fogetpassword_code");
  if (!RKAccountRules::isValidPhone(phoneNum_->text())) {
    showAlertMessage(std::string(RKAccountRules::kPhoneMessage));
    return;
  }
  showProgressHUD();
  std::weak_ptr<RKGetBackPwdViewController> weak = selfAs<RKGetBackPwdViewController>();
  RKDataHelper::shareInstance().getFindPWDValidCodeByPhoneNumber(
      phoneNum_->text(), "0",
      [weak](const Json&) {
        if (auto self = weak.lock()) {
          self->countdown_->start();
          self->hideProgressHUD();
        }
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) {
          self->showAlertMessage(message);
          self->hideProgressHUD();
        }
      });
}

void RKGetBackPwdViewController::clickDone() {
  if (!RKAccountRules::isValidPhone(phoneNum_->text())) {
    showAlertMessage(std::string(RKAccountRules::kPhoneMessage));
    return;
  }
  if (!RKAccountRules::isValidCode(authCode_->text())) {
    showAlertMessage(std::string(RKAccountRules::kCodeMessage));
    return;
  }
  // The texts as confirmed travel on, even if the fields change before the reply.
  std::string phone = phoneNum_->text();
  std::string code = authCode_->text();
  std::weak_ptr<RKGetBackPwdViewController> weak = selfAs<RKGetBackPwdViewController>();
  RKDataHelper::shareInstance().confirmPhoneNumber(
      phone, code,
      [weak, phone, code](const Json&) {
        auto self = weak.lock();
        if (!self) return;
        auto screen = std::dynamic_pointer_cast<RKSetNewPwdController>(ui::ScreenFactory::instantiate(
            RKLoginAndRegisterStoryboard::kStoryboard, RKLoginAndRegisterStoryboard::kSetNewPwdIdentifier));
        if (!screen || !self->navigationController()) return;
        screen->setPhoneNum(phone);
        screen->setAuthCode(code);
        self->navigationController()->pushViewController(screen, true);
      },
      [weak](const std::optional<std::string>& message) {
        if (auto self = weak.lock()) self->showAlertMessage(message);
      });
}
