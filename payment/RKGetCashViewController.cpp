/*
 * Takes an amount, an Alipay account and a name, checks the amount and sends the withdrawal, for a
 * shop or for the user. isFromShop_ picks the path: what is fetched at the start, what the right
 * button opens and which service gets the request. viewDidLoad builds the controls before it asks
 * for anything, since the answers write into them. clickDoneBtn checks against the balance label,
 * sets submitting_ and sends; submitted or failed handles the outcome. Amounts are typed in yuan
 * and sent in fen.
 */
#include "payment/RKGetCashViewController.h"

#include "api/RKDataHelper.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "payment/RKGetCashRecordViewController.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "shell/RKPaoMaView.h"

#include <cmath>
#include <cstdio>

namespace {

// A text that is no number gives 0, as do null and other types. strtod also reads "inf" and "nan",
// which showAvailable turns into 0.
double getCashNumber(const Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return std::strtod(value.get<std::string>().c_str(), nullptr);
  return 0;
}

}  // namespace

std::shared_ptr<RKGetCashViewController> RKGetCashViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<RKGetCashViewController>();
  if (!arguments.is_object()) return screen;
  // A null is treated like a missing entry: the balance keeps its initial value.
  if (auto cash = arguments.find("availableCash"); cash != arguments.end() && !cash->is_null()) {
    screen->setAvailableCash(getCashNumber(*cash));
  }
  if (auto shop = arguments.find("isFromShop"); shop != arguments.end()) {
    screen->setIsFromShop(foundation::boolValue(*shop));
  }
  if (auto id = arguments.find("shopId"); id != arguments.end()) {
    if (id->is_string()) screen->setShopId(id->get<std::string>());
    // A numeric id becomes text: 42 gives "42".
    if (id->is_number()) screen->setShopId(id->dump());
  }
  return screen;
}

std::optional<long long> RKGetCashViewController::wholeYuan(const std::string& text) {
  const long long yuan = foundation::integerValue(Json(text));
  // Twelve digits is far beyond any balance and keeps the amount in fen inside 64 bits.
  if (yuan < 0 || yuan > 999'999'999'999) return std::nullopt;
  // The largest amount let through, 999999999999 yuan, is 99999999999900 fen, while 64 bits reach
  // about 9.2e18.
  return yuan;
}

void RKGetCashViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  getNotifyData();
  // A shop's balance is fetched; for a user the balance stays the one handed in, and only the
  // account used last is looked up.
  if (isFromShop_) {
    getShopAvailableCash();
  } else {
    getLastAccount();
  }
}

void RKGetCashViewController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  // Weak, as the buttons belong to this screen and a strong capture in their actions would keep
  // their owner alive.
  std::weak_ptr<RKGetCashViewController> weak = std::static_pointer_cast<RKGetCashViewController>(shared_from_this());
  if (isFromShop_) {
    // Without the bundle's help icon the button shows its name instead.
    const bool icon = !ui::Image::named("ic_help").isNull();
    setRightBarButtonWithImage(icon ? "ic_help" : "", std::string(icon ? "" : "帮助"), 0, [weak] {
      if (auto self = weak.lock()) self->clickRightBtn();
    });
  } else {
    setRightBarButtonWithImage("", std::string(kRecordsTitle), 0, [weak] {
      if (auto self = weak.lock()) self->clickRightBtn();
    });
  }
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  const double w = root->bounds().width();
  // Below where the notice strip comes to rest.
  double y = ui::NavigationBar::height + RKPaoMaView::kLabelHeight + 8;

  auto availableTitle = std::make_shared<ui::Label>(ui::Rect(15, y, 100, 44));
  availableTitle->setText("可提现金额");
  availableTitle->setFont(ui::Font::systemFontOfSize(15));
  availableTitle->setTextColor(Utils::colorWithHexString("#757575"));
  root->addSubview(availableTitle);
  totalMoneyLab_ = std::make_shared<ui::Label>(ui::Rect(115, y, w - 130, 44));
  totalMoneyLab_->setFont(ui::Font::boldSystemFontOfSize(18));
  totalMoneyLab_->setTextColor(Utils::colorWithHexString("#e3383e"));
  totalMoneyLab_->setTextAlignment(ui::TextAlignment::Right);
  root->addSubview(totalMoneyLab_);
  // The balance handed in is in fen: 12345.6 is cut to 12345 and shown as 123.45元.
  showAvailable(std::trunc(availableCash_.value_or(0)) / 100.0);
  y += 56;

  // Adds a full-width row at y and moves y down by 48, so the order of the calls is the order on
  // screen. y is captured by reference: after three rows the hint and the button are placed 144
  // points lower.
  auto field = [&](const char* title, const char* placeholder, ui::KeyboardType keyboard) {
    auto row = std::make_shared<ui::View>(ui::Rect(0, y, w, 48));
    row->setBackgroundColor(ui::Color::whiteColor());
    auto label = std::make_shared<ui::Label>(ui::Rect(15, 0, 90, 48));
    label->setText(title);
    label->setFont(ui::Font::systemFontOfSize(15));
    row->addSubview(label);
    auto text = std::make_shared<ui::TextField>(ui::Rect(105, 0, w - 120, 48));
    text->setPlaceholder(placeholder);
    text->setKeyboardType(keyboard);
    text->setFont(ui::Font::systemFontOfSize(15));
    text->setDelegate(selfAs<ui::TextFieldDelegate>());
    row->addSubview(text);
    auto line = std::make_shared<ui::View>(ui::Rect(15, 47.5, w - 15, 0.5));
    line->setBackgroundColor(Utils::colorWithHexString("#dcdcdc"));
    row->addSubview(line);
    root->addSubview(row);
    y += 48;
    return text;
  };
  // The decimal pad takes the point, so what is typed stays the number the person meant.
  cashText_ = field("提现金额", kAmountPlaceholder, ui::KeyboardType::DecimalPad);
  alipayAccountText_ = field("支付宝帐号", kAccountPlaceholder, ui::KeyboardType::Default);
  realNameText_ = field("真实姓名", kNamePlaceholder, ui::KeyboardType::Default);

  auto hint = std::make_shared<ui::Label>(ui::Rect(15, y + 8, w - 30, 20));
  hint->setText("提现金额须为100元的整数倍，预计七个工作日内到帐");
  hint->setFont(ui::Font::systemFontOfSize(12));
  hint->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  root->addSubview(hint);

  doneBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(15, y + 44, w - 30, 44));
  doneBtn_->setTitle(std::string(kDoneTitle));
  doneBtn_->setTitleColor(ui::Color::whiteColor());
  doneBtn_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  doneBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  doneBtn_->setCornerRadius(4);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickDoneBtn();
  });
  root->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
  // Enabled as a field ends editing (textFieldDidEndEditing), not at each keystroke.
  updateDoneBtn();

  // Waits at 22, behind the other views, until getNotifyData has a notice to show and slides it
  // down to 64.
  paoMaView_ = std::make_shared<RKPaoMaView>(ui::Rect(0, 22, w, RKPaoMaView::kLabelHeight));
  root->addSubview(paoMaView_);
  root->sendSubviewToBack(paoMaView_.get());
}

// Reads the three fields and submitting_, so it can run only once the fields exist and has to run
// again after the flag changes.
void RKGetCashViewController::updateDoneBtn() {
  const bool filled = !cashText_->text().empty() && !alipayAccountText_->text().empty() && !realNameText_->text().empty();
  doneBtn_->setEnabled(filled && !submitting_);
  doneBtn_->setBackgroundColor(Utils::colorWithHexString(doneBtn_->isEnabled() ? "#e3383e" : "#eeeeee"));
}

void RKGetCashViewController::showAvailable(double yuan) {
  char text[64];
  // NaN and infinity are shown as 0.00元. clickDoneBtn reads this label back, so changing the
  // format changes the balance check as well.
  std::snprintf(text, sizeof text, "%.2f元", std::isfinite(yuan) ? yuan : 0.0);
  totalMoneyLab_->setText(text);
}

void RKGetCashViewController::clickDoneBtn() {
  // Stops a second request while one is running, and also after one has succeeded, as submitted
  // leaves the flag set.
  if (submitting_) return;
  view()->endEditing(true);
  const std::string& typed = cashText_->text();
  const long long counted = foundation::integerValue(Json(typed));
  // The whole yuan the label shows: 299.999 shows as 300.00元, and 300 may go.
  const long long available = foundation::integerValue(Json(totalMoneyLab_->text()));
  // With 300.00元 available, 400 stops here, 250 stops at the next check, and 300 passes both.
  if (counted > available) {
    showAlertMessage(std::string(kTooMuch));
    return;
  }
  if (counted % 100 != 0) {
    showAlertMessage(std::string(kNotHundreds));
    return;
  }
  // Only after the balance and the hundreds: an amount no withdrawal can be (negative, or too long
  // for fen) is refused as such.
  const auto amount = wholeYuan(typed);
  if (!amount) {
    showAlertMessage(std::string(kNotWhole));
    return;
  }
  // Set before updateDoneBtn, which reads it to disable the button.
  submitting_ = true;
  updateDoneBtn();
  showProgressHUD();
  // 300 yuan go out as "30000".
  const std::string fen = std::to_string(*amount * 100);
  std::weak_ptr<RKGetCashViewController> weak = std::static_pointer_cast<RKGetCashViewController>(shared_from_this());
  auto failure = [weak](const std::optional<std::string>& message) {
    if (auto self = weak.lock()) self->failed(message);
  };
  if (isFromShop_) {
    // The two services take the same texts in a different order: here the account comes first,
    // then the amount and the name; in the other call the amount is followed by the name and then
    // the account. The compiler can't notice a swap, since they are all strings.
    RKDataHelper::shareInstance().putShopGetCashWithShopId(
        shopId_, alipayAccountText_->text(), "ALIPAY", fen, realNameText_->text(),
        [weak](const Json&) {
          if (auto self = weak.lock()) self->submitted();
        },
        failure);
  } else {
    UJDataHelper::shareInstance().enchashmentWithAmount(
        fen, realNameText_->text(), alipayAccountText_->text(),
        [weak] {
          if (auto self = weak.lock()) self->submitted();
        },
        failure);
  }
}

// submitting_ stays set, so the button remains disabled behind the alert; onReturnBtnClicked runs
// once the alert is answered.
void RKGetCashViewController::submitted() {
  hideProgressHUD();
  std::weak_ptr<RKGetCashViewController> weak = std::static_pointer_cast<RKGetCashViewController>(shared_from_this());
  auto alert = std::make_shared<ui::AlertView>(kSubmitted, "", std::nullopt, std::vector<std::string>{kOk},
                                               [weak](ui::AlertView&, int) {
                                                 if (auto self = weak.lock()) self->onReturnBtnClicked();
                                               });
  alert->setTag(0);
  alert->show();
}

void RKGetCashViewController::failed(const std::optional<std::string>& message) {
  // Cleared before updateDoneBtn, which would otherwise keep the button disabled. The typed values
  // stay in the fields for another try.
  submitting_ = false;
  hideProgressHUD();
  updateDoneBtn();
  showAlertMessage(message);
}

void RKGetCashViewController::clickRightBtn() {
  auto* navigation = navigationController();
  if (!navigation) return;
  if (isFromShop_) {
    auto help = ui::ScreenFactory::instantiate("RKPayment", "JMVQuestionViewController",
                                               Json{{"urlStr", RKServiceHosts::baseAddress("app") + kHelpPath}});
    // Without a screen from the factory the tap has no effect; the records screen is not opened in
    // its place.
    if (help) navigation->pushViewController(help, true);
    return;
  }
  sdk::Analytics::shared().event("mymoney_withdrawrecord");
  navigation->pushViewController(std::make_shared<RKGetCashRecordViewController>(), true);
}

void RKGetCashViewController::getNotifyData() {
  std::weak_ptr<RKGetCashViewController> weak = std::static_pointer_cast<RKGetCashViewController>(shared_from_this());
  RKDataHelper::shareInstance().getVariousNotifyWithlayoutApp(
      kNotifyLayout,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self || !data.is_object()) return;
        auto content = data.find("content");
        // A missing, empty or non-text content leaves the strip where it is.
        if (content == data.end() || !content->is_string() || content->get<std::string>().empty()) return;
        long seconds = 0;
        if (auto viewSec = data.find("viewSec"); viewSec != data.end()) {
          seconds = static_cast<long>(foundation::RecordFields::readInteger(*viewSec).value_or(0));
        }
        self->paoMaView_->showText(content->get<std::string>());
        // Raised before it moves, since setUI sent it behind the other views.
        self->view()->bringSubviewToFront(self->paoMaView_.get());
        // The strip gets a weak reference: with a strong one the screen would keep itself alive
        // for as long as its strip holds the callback.
        std::weak_ptr<RKGetCashViewController> inner = self;
        self->paoMaView_->startDurationSeconds(seconds, [inner] {
          auto self = inner.lock();
          if (!self) return;
          ui::View::animate(0.75, [self] {
            ui::Rect frame = self->paoMaView_->frame();
            self->paoMaView_->setFrame({0, 22, frame.width(), frame.height()});
          });
        });
        // Slides the strip from 22 to 64; the callback given above takes it back to 22.
        ui::View::animate(0.75, [self] {
          ui::Rect frame = self->paoMaView_->frame();
          self->paoMaView_->setFrame({0, 64, frame.width(), frame.height()});
        });
      },
      nullptr);
}

void RKGetCashViewController::getShopAvailableCash() {
  std::weak_ptr<RKGetCashViewController> weak = std::static_pointer_cast<RKGetCashViewController>(shared_from_this());
  RKDataHelper::shareInstance().getShopAvailableCashWithShopId(
      shopId_,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self || !data.is_object() || !data.contains("availableDeduction")) return;
        // Shown as yuan without a division, unlike availableCash_, which setUI divides by 100.
        self->showAvailable(getCashNumber(data["availableDeduction"]));
      },
      nullptr);
}

void RKGetCashViewController::getLastAccount() {
  Json info = foundation::UserDefaults::standardUserDefaults().objectForKey(UJLoginStore::kUserInfoKey);
  // Stays absent when no user is stored; the request is made all the same.
  std::optional<std::string> owner;
  if (info.is_object() && info.contains("user") && info["user"].is_object()) {
    Json id = info["user"].value("id", Json());
    if (id.is_string()) owner = id.get<std::string>();
    if (id.is_number()) owner = id.dump();
  }
  std::weak_ptr<RKGetCashViewController> weak = std::static_pointer_cast<RKGetCashViewController>(shared_from_this());
  RKDataHelper::shareInstance().getLastTimeGetCashByID(
      owner,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self || !data.is_object()) return;
        auto account = data.find("lastTimeThirdPartyAccount");
        // Without an account in the answer the field is left as it is.
        if (account == data.end() || !account->is_string()) return;
        self->alipayAccountText_->setText(account->get<std::string>());
      },
      nullptr);
}
