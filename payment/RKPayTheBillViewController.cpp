/*
 * Runs the screen on which a person enters a bill, picks deductions and pays. Loading the order
 * supplies the shop, the privilege and the balances; each committed amount or changed choice then
 * asks the service for a split of the sum. A press on the pay button goes through only with a
 * split calculated for the values on screen, and a remaining sum is handed to the payment app.
 * When the app reports success, the service is queried until it confirms, and the outcome is
 * announced and shown. Replies hold the screen weakly, and splitKey and calculation_ keep outdated
 * ones from counting.
 */
#include "payment/RKPayTheBillViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/payment/RKOrderInfoPrivilegesModel.h"
#include "model/payment/RKUserOrderInfoModel.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "payment/Alipay.h"
#include "payment/JMVQuestionViewController.h"
#include "payment/RKPayResultViewController.h"
#include "payment/RKOrderStatusPolling.h"
#include "payment/RKPayStoreInfoCell.h"
#include "payment/RKPayTheBillCells.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <cstdio>
#include <cstdlib>

namespace paythebill {

// A value that may come as text or as a number, as its full text (12345.67 stays "12345.67").
std::string textOf(const Json& value) { return foundation::stringValue(value).value_or(""); }

// Rounds to two decimals, so 12.5 becomes "12.50". snprintf cuts text that would not fit the
// buffer instead of writing past it.
std::string format2(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

// Reads the leading number; empty or unreadable text gives 0. Below 131072 a float is off by less
// than 0.004, so an amount such as 99999.99 comes back with the same two decimals from format2.
float floatValue(const std::string& text) { return std::strtof(text.c_str(), nullptr); }

// Foundation's integerValue of a type: blanks, a sign and digits; anything else reads 0.
long integerValue(const std::optional<std::string>& text) {
  // An absent text counts as 0 too, so loadOrder treats a privilege without a type like one of
  // type 0.
  return text ? std::strtol(text->c_str(), nullptr, 10) : 0;
}

std::string trimmedAmount(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t first = text.find_first_not_of(blanks);
  // Text of nothing but blanks has to leave here: substr throws when its start is npos. Past this
  // point the search for the last character must succeed.
  if (first == std::string::npos) return "";
  std::string trimmed = text.substr(first, text.find_last_not_of(blanks) - first + 1);
  std::string out;
  for (char c : trimmed) {
    // Line breaks inside the text are dropped as well, while inner spaces stay: " 12\n5 " becomes
    // "125".
    if (c != '\r' && c != '\n') out += c;
  }
  return out;
}

// A screen's class name without its namespaces.
std::string plainClassName(const ui::ViewController& screen) {
  const std::string name = screen.className();
  const size_t colon = name.rfind("::");
  // Steps over the two colons, so "a::B" yields "B"; a name without them is returned whole.
  return colon == std::string::npos ? name : name.substr(colon + 2);
}

}  // namespace paythebill

void RKPayTheBillViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, false);
  // The privilege's check button is disabled, so a tap on it arrives as a tap on the row. Without
  // a privilege the row has no height and no message is due.
  if (indexPath.section == 1 && indexPath.row == 0 && ovPrivilege_) showAlertMessage(std::string(kPrivilegeFixedMessage));
}

const std::vector<double>& RKPayTheBillViewController::statusQueryDelays() {
  static const std::vector<double> delays{1, 2, 3, 5};
  return delays;
}

std::shared_ptr<RKPayTheBillViewController> RKPayTheBillViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<RKPayTheBillViewController>();
  // The id may be text or a number. It has to be set before the view loads, since viewDidLoad
  // requests the order with it.
  if (arguments.is_object() && arguments.contains("orderId")) screen->setOrderId(paythebill::textOf(arguments["orderId"]));
  return screen;
}

// The polling object is made when the payment app first reports success; until then the count is
// 0.
int RKPayTheBillViewController::retryCount() const { return polling_ ? polling_->retryCount() : 0; }

std::weak_ptr<RKPayTheBillViewController> RKPayTheBillViewController::weakSelf() {
  // Needs a shared pointer that already owns the screen, so it can't be called from a constructor.
  return std::static_pointer_cast<RKPayTheBillViewController>(shared_from_this());
}

void RKPayTheBillViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setRightBarButtonWithImage(kHelpImage, std::string(), kHelpButtonTag, [this] { clickHelpBtn(); });
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  const double width = root->bounds().size.width;
  const double height = root->bounds().size.height;
  const double payHeight = 49;
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height}, {width, height - ui::NavigationBar::height - payHeight}},
      ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKPayableCell::kIdentifier, [] { return std::make_shared<RKPayableCell>(); });
  tableView_->registerCell(RKFavourableCell::kIdentifier, [] { return std::make_shared<RKFavourableCell>(); });
  tableView_->registerCell(RKPayRealCell::kIdentifier, [] { return std::make_shared<RKPayRealCell>(); });
  tableView_->registerCell(RKPayTypeCell::kIdentifier, [] { return std::make_shared<RKPayTypeCell>(); });
  tableView_->registerCell(RKPayStoreInfoCell::kIdentifier, [] { return std::make_shared<RKPayStoreInfoCell>(); });
  root->addSubview(tableView_);
  // This one cell is kept by the screen instead of being dequeued, so the typed text and the
  // keyboard focus don't depend on cell reuse. cellForRow returns it for section 0.
  payableCell_ = std::make_shared<RKPayableCell>();
  payableCell_->payableField()->setDelegate(selfAs<ui::TextFieldDelegate>());

  payBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{0, height - payHeight}, {width, payHeight}});
  payBtn_->setTitle(std::string(kPayTitle));
  payBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(17));
  payBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  payBtn_->setTitleColor(Utils::colorWithHexString("#bbbbbb"), ui::ControlStateDisabled);
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPayBtn(); });
  root->addSubview(payBtn_);
  setDefaultButton(payBtn_);
  // Stays off until an amount above zero is committed in textFieldDidEndEditing.
  setPayEnabled(false);

  // Comes last because the reply reloads tableView_, which must exist by then.
  loadOrder();
}

void RKPayTheBillViewController::loadOrder() {
  showProgressHUD();
  const int side = static_cast<int>(RKPayStoreInfoCell::kLogoSide * 2);
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userGetOrderInfoWithOrderId(
      orderId_, side, side,
      [weak](const std::shared_ptr<RKUserOrderInfoModel>& order) {
        // The request holds no strong reference, so a screen that was closed can be freed, and its
        // late reply ends here. The other requests follow the same pattern.
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->orderInfo_ = order;
        // Cleared first, so that an order without a matching privilege doesn't keep one from an
        // earlier load.
        self->ovPrivilege_ = nullptr;
        if (order && order->privileges) {
          // The last shop privilege of the list applies.
          for (const auto& privilege : *order->privileges) {
            if (privilege && paythebill::integerValue(privilege->privilegeType) == 0) self->ovPrivilege_ = privilege;
          }
        }
        // The privilege applies without being ticked: this flag puts its id into the calculation,
        // although cellForRow shows the box unticked.
        self->isSelectPri_ = self->ovPrivilege_ != nullptr;
        self->tableView_->reloadData();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKPayTheBillViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  observeTextChanges([this] { textFieldChange(); });
  auto weak = weakSelf();
  // Paired with the stop in viewWillDisappear, so the app's result is heard while this screen is
  // showing and listening resumes when it returns.
  paymentApp_.start(this, [weak](bool paid) {
    if (auto self = weak.lock()) self->alipayComplete(paid);
  });
}

void RKPayTheBillViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  // A screen out of sight neither starts a payment nor hears how one ended.
  payWhenCalculated_.reset();
  paymentApp_.stop();
}

// A swipe must not leave a bill half paid; the back button decides where to go.
bool RKPayTheBillViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void RKPayTheBillViewController::onReturnBtnClicked() {
  // Leaving ends any status queries still to come.
  if (polling_) polling_->cancel();
  ui::NavigationController* navigation = navigationController();
  if (!navigation) return;
  const auto& stack = navigation->viewControllers();
  // The stack's size means "not found"; the loop replaces it with this screen's position.
  size_t index = stack.size();
  for (size_t i = 0; i < stack.size(); ++i) {
    if (stack[i].get() == this) index = i;
  }
  // Coming from the order's detail, going back skips that screen. With a stack of list, detail,
  // bill the index is 2, the detail is at 1, and the pop goes to the list at 0. An index of 1 has
  // nothing below the detail, so the plain pop applies.
  if (index < stack.size() && index >= 2 && paythebill::plainClassName(*stack[index - 1]) == kOrderDetailClass) {
    navigation->popToViewController(stack[index - 2].get(), true);
  } else {
    navigation->popViewController(true);
  }
}

// Ending the edit is what commits the amount, so a touch beside the field also starts a
// calculation.
void RKPayTheBillViewController::touchesBegan() { view()->endEditing(true); }

void RKPayTheBillViewController::clickHelpBtn() {
  sdk::Analytics::shared().event("payment_info");
  auto help = std::make_shared<JMVQuestionViewController>();
  help->setUrlStr(RKDataHelper::urlWith(RKDataHelper::Area::app, kHelpPath));
  if (auto* navigation = navigationController()) navigation->pushViewController(help, true);
}

// ---- amount ----

bool RKPayTheBillViewController::acceptsAmountEdit(const std::string& current, const std::string& replacement) {
  // An empty replacement is a deletion and is let through. The rules below look at the text as it
  // stands before the edit.
  if (replacement.empty()) return true;
  // After a lone zero only the point may follow, which allows "0.5" and prevents "05".
  if (current == "0") return replacement == ".";
  const size_t point = current.find('.');
  if (point != std::string::npos) {
    if (replacement == ".") return false;
    // Counts the decimals already there: "12.34" has 5 - 2 - 1 = 2 and takes no more, "12.3" has
    // one and takes another.
    if (current.size() - point - 1 >= 2) return false;
  } else if (current.size() >= 5) {
    // Without a point, five digits are the limit: "12345" can go on only with a point.
    return replacement == ".";
  }
  return true;
}

bool RKPayTheBillViewController::shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange,
                                                                const std::string& replacement) {
  return acceptsAmountEdit(textField.text(), replacement);
}

void RKPayTheBillViewController::textFieldDidBeginEditing(ui::TextField& textField) {
  // "0.00" stands for no amount here and would block typing, since it already has two decimals.
  if (textField.text() == "0.00") textField.setText("");
}

void RKPayTheBillViewController::textFieldChange() {
  if (!payableCell_) return;
  const bool filled = !payableCell_->payableField()->text().empty();
  const ui::Color color = Utils::colorWithHexString(filled ? "#444444" : "#999999");
  payableCell_->payableField()->setTextColor(color);
  payableCell_->yangLab()->setTextColor(color);
}

void RKPayTheBillViewController::textFieldDidEndEditing(ui::TextField& textField) {
  const std::string amountText = paythebill::trimmedAmount(textField.text());
  // The trimmed text is kept as typed for the requests, while the field shows it formatted: "12.5"
  // is sent and "12.50" is displayed.
  totalPayStr_ = amountText;
  const float value = paythebill::floatValue(amountText);
  if (!amountText.empty() && value > 0) {
    textField.setText(paythebill::format2(value));
    // Switched on before the calculation has answered; a press in that time is held back by
    // clickPayBtn.
    setPayEnabled(true);
    calculate();
  } else {
    textField.setText("0.00");
    setPayEnabled(false);
    // Nothing is calculated for a zero amount. Redrawing is enough, because cellForRow hides the
    // old split once amount() is 0.
    reloadChoices();
  }
}

// Reads the committed amount, not the text being typed; before the first commit it is 0.
double RKPayTheBillViewController::amount() const { return paythebill::floatValue(totalPayStr_.value_or("")); }

void RKPayTheBillViewController::setPayEnabled(bool enabled) {
  payBtn_->setEnabled(enabled);
  payBtn_->setBackgroundColor(Utils::colorWithHexString(enabled ? "#e3383e" : "#ececec"));
}

void RKPayTheBillViewController::reloadChoices() {
  // Section 0 is left out so that the amount field isn't disturbed. There is no table before
  // viewDidLoad.
  if (tableView_) tableView_->reloadSections({1, 2, 3});
}

// ---- calculation ----

std::string RKPayTheBillViewController::chosenPrivilegeIds() const {
  if (isSelectPri_ && ovPrivilege_ && ovPrivilege_->privilegeId) return *ovPrivilege_->privilegeId;
  return "";
}

// A choice that is on sends what the order offers; an order that names nothing offers nothing.
std::string RKPayTheBillViewController::balanceParameter() const {
  if (!isSelectBalance_) return "0";
  return orderInfo_ && orderInfo_->balance ? *orderInfo_->balance : "0";
}

std::string RKPayTheBillViewController::ovbBalanceParameter() const {
  if (!isSelectOvbPri_) return "0";
  return orderInfo_ && orderInfo_->ovbBalance ? *orderInfo_->ovbBalance : "0";
}

void RKPayTheBillViewController::calculate() {
  // A choice changed before an amount is entered sends nothing. Its flag is already stored, so the
  // next calculation includes it.
  if (!totalPayStr_ || totalPayStr_->empty()) return;
  const std::string amountText = *totalPayStr_;
  const std::string ids = chosenPrivilegeIds();
  const std::string balance = balanceParameter();
  const std::string ovbBalance = ovbBalanceParameter();
  // Taken together with the request's values, so that the key describes exactly the split being
  // asked for.
  const std::string key = splitKey();
  // A press waiting for a split the person has since changed pays nothing: the new split is
  // theirs to see first.
  if (payWhenCalculated_ && *payWhenCalculated_ != key) payWhenCalculated_.reset();
  // Only the latest calculation counts: an earlier one's reply may come later and is dropped.
  const unsigned number = ++calculation_;
  // Stays true when an outdated reply is dropped. If calculations 7 and 8 are under way, the reply
  // to 7 finds calculation_ at 8 and returns without touching anything.
  calculating_ = true;
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userCalculatePaymentWithOrderId(
      orderId_, amountText, ids, balance, ovbBalance,
      [weak, number, key](const Json& data) {
        auto self = weak.lock();
        if (!self || number != self->calculation_) return;
        self->calculating_ = false;
        // Reads a field that may be text or a number; a missing one becomes empty text, which
        // floatValue later reads as 0.
        auto value = [&](const char* name) {
          return data.is_object() && data.contains(name) ? paythebill::textOf(data[name]) : std::string();
        };
        self->thirdPaymentAmount_ = value("thirdPaymentAmount");
        self->ovbDeduction_ = value("ovbDeduction");
        self->userAccountDeduction_ = value("userAccountDeduction");
        self->ovbDiscountRmb_ = value("ovbDiscountRmb");
        // Uses the captured key, not a fresh one: the amount may have been cleared since, which
        // changes the key without starting another calculation.
        self->calculatedFor_ = key;
        self->reloadChoices();
        // With no press waiting the optional is empty and the comparison is false. The wish is
        // cleared before paying, so one press leads to one payment.
        if (self->payWhenCalculated_ == key) {
          self->payWhenCalculated_.reset();
          // Checked again because the button may have been switched off while the press waited,
          // for instance by an amount of zero.
          if (!self->paying_ && self->payBtn_->isEnabled()) self->pay();
        }
      },
      [weak, number](const std::optional<std::string>& message) {
        auto self = weak.lock();
        // A failure of an outdated calculation is ignored too; otherwise it would disable the
        // button for a newer one.
        if (!self || number != self->calculation_) return;
        self->calculating_ = false;
        // Without a split there is nothing to pay: a waiting press ends here.
        self->payWhenCalculated_.reset();
        // The button comes on again when an amount above zero is next committed.
        self->setPayEnabled(false);
        self->showAlertMessage(message);
      });
}

// ---- paying ----

std::string RKPayTheBillViewController::splitKey() const {
  // Joins the values that determine a split, for example "12.5|7|30|0". The bars keep neighbouring
  // values apart: "1" and "23" must not look like "12" and "3".
  return totalPayStr_.value_or("") + "|" + chosenPrivilegeIds() + "|" + balanceParameter() + "|" +
         ovbBalanceParameter();
}

void RKPayTheBillViewController::clickPayBtn() {
  // A field still being edited commits its amount first.
  view()->endEditing(true);
  // Has to follow the end of editing, because committing the field can switch the button on or
  // off.
  if (paying_ || !payBtn_->isEnabled()) return;
  const std::string key = splitKey();
  // The bill is paid only with the split of what the screen shows now: the press waits for its
  // calculation and pays once that answers. Pressing again meanwhile adds nothing.
  if (calculating_ || calculatedFor_ != key) {
    // None may be running although the key differs: an order that loads after the amount was
    // calculated can add its privilege to the key. One that is already running is left to finish.
    if (!calculating_) calculate();
    payWhenCalculated_ = key;
    showAlertMessage(std::string(kCalculatingMessage));
    return;
  }
  pay();
}

void RKPayTheBillViewController::pay() {
  sdk::Analytics::shared().event("payment_placeorder");
  showProgressHUD();
  // Blocks further presses until a reply or a failure clears it, so one bill isn't sent twice at
  // once.
  paying_ = true;
  const int side = static_cast<int>(RKPayStoreInfoCell::kLogoSide * 2);
  // Taken from the loaded order; without one it is sent empty.
  const std::string orderRecordId = orderInfo_ && orderInfo_->orderId ? *orderInfo_->orderId : "";
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userPayOrderWithChosenPrivilegeIds(
      chosenPrivilegeIds(), totalPayStr_.value_or(""), orderRecordId, balanceParameter(), ovbBalanceParameter(),
      ovbDeduction_, "0", thirdPaymentAmount_, userAccountDeduction_, side, side,
      [weak](const std::shared_ptr<RKUserOrderStatusDetailModel>& reply) {
        auto self = weak.lock();
        if (!self) return;
        self->paying_ = false;
        self->hideProgressHUD();
        // Empty objects replace a missing reply or result, so the steps below need no null checks.
        // An empty reply has no sum and no status and so ends as a failed payment.
        auto status = reply ? reply : std::make_shared<RKUserOrderStatusDetailModel>();
        if (!status->orderPaymentResult) status->orderPaymentResult = std::make_shared<RKUserOrderPaymentResult>();
        if (self->orderInfo_) {
          // The shop's details are copied from the order over those of the reply, because the
          // result row reads them from orderPaymentResult.
          status->orderPaymentResult->shopName = self->orderInfo_->shopName;
          status->orderPaymentResult->shopPhoneNo = self->orderInfo_->shopPhoneNo;
          status->orderPaymentResult->shopLogo = self->orderInfo_->advertisingImage;
          status->orderPaymentResult->shopAddress = self->orderInfo_->shopAddress;
        }
        // Stored before the branches, as openAlipayWithOrderNum takes the notify address and the
        // sum from it.
        self->orderStatusDetail_ = status;
        // Three outcomes: a remaining sum such as "3.20" opens the payment app and announces
        // nothing yet; with "0.00" left, status "2" means paid and shows the result; another
        // status is a failure.
        if (paythebill::floatValue(status->thirdPaymentAmount.value_or("")) > 0) {
          self->openAlipayWithOrderNum(status->orderNo.value_or(""));
        } else if (status->orderPaymentResult->orderStatus.value_or("") == "2") {
          self->pushResult(status);
          self->statusChangeNotify(status.get());
        } else {
          self->showPayAlert(kFailedTitle, kFailedMessage, kFailedAlertTag);
          self->statusChangeNotify(status.get());
        }
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        // The screen stays as it was and no status is announced, so the person can press again.
        self->paying_ = false;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKPayTheBillViewController::openAlipayWithOrderNum(const std::string& orderNum) {
  const auto shopName = orderInfo_ ? orderInfo_->shopName : std::nullopt;
  const auto& reply = orderStatusDetail_;
  Alipay::callAlipayForPaymentWithTradeOrderNum(orderNum, shopName, shopName,
                                                reply ? reply->paymentNotifyUrl : std::nullopt,
                                                reply ? reply->thirdPaymentAmount : std::nullopt);
}

// The app's word settles only the failure. Its success merely starts the queries, and the bill
// counts as paid once the service answers with status "2".
void RKPayTheBillViewController::alipayComplete(bool paid) {
  if (!paid) {
    statusChangeNotify(nullptr);
    showPayAlert(kFailedTitle, kFailedMessage, kFailedAlertTag);
    return;
  }
  showProgressHUD();
  // Created once and started again for later attempts.
  if (!polling_) polling_ = RKOrderStatusPolling::create();
  auto weak = weakSelf();
  polling_->start(
      [weak](std::function<void(bool)> answer) {
        if (auto self = weak.lock()) self->checkPayStatus(std::move(answer));
      },
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // The last answer, or without one the order as unpaid ("1"): the order list then offers
        // to cancel it, which frees what it holds, instead of a second payment.
        self->statusChangeNotify(self->lastQueryAnswered_ ? self->orderStatusDetail_.get() : nullptr);
        self->showPayAlert(kFailedTitle, kFailedMessage, kFailedAlertTag);
      });
}

void RKPayTheBillViewController::checkPayStatus(std::function<void(bool)> answer) {
  const int side = static_cast<int>(RKPayStoreInfoCell::kLogoSide * 2);
  auto weak = weakSelf();
  // A reply that comes after the queries were ended (the screen was left) changes nothing.
  RKDataHelper::shareInstance().userQueryOrderStatusByOrderID(
      orderId_, side, side,
      [weak, answer](const Json& data) {
        auto self = weak.lock();
        // Returns without calling answer, because the polling it would report to has already
        // ended.
        if (!self || !self->polling_ || !self->polling_->isRunning()) return;
        self->lastQueryAnswered_ = true;
        auto status = foundation::Record::fromJson<RKUserOrderStatusDetailModel>(data);
        if (!status) status = std::make_shared<RKUserOrderStatusDetailModel>();
        self->orderStatusDetail_ = status;
        // A missing result or status counts as unpaid, so an unreadable reply leads to a further
        // query, not to a success.
        const bool paid = status->orderPaymentResult && status->orderPaymentResult->orderStatus.value_or("") == "2";
        // The polling is told first; an unpaid order then ends here and leaves the next step to
        // it.
        answer(paid);
        if (!paid) return;
        self->hideProgressHUD();
        self->statusChangeNotify(status.get());
        self->pushResult(status);
      },
      [weak, answer](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self || !self->polling_ || !self->polling_->isRunning()) return;
        // Describes the latest query alone: a failure after an earlier answer makes the final
        // notice go out without a status. To the polling a failed query is the same as an unpaid
        // one.
        self->lastQueryAnswered_ = false;
        answer(false);
      });
}

void RKPayTheBillViewController::statusChangeNotify(const RKUserOrderStatusDetailModel* status) {
  const RKUserOrderPaymentResult* result = status ? status->orderPaymentResult.get() : nullptr;
  RKOrderPaymentEnd::Status notice;
  // Prefers the number in the payment result, then the loaded order's, then empty text, so a
  // notice without a status can still name its order.
  notice.id = result && result->orderNumber ? *result->orderNumber
                                            : orderInfo_ && orderInfo_->orderNo ? *orderInfo_->orderNo : "";
  // Without a status the notice keeps its default status and sums.
  if (status) {
    if (result && result->orderStatus) notice.status = *result->orderStatus;
    notice.ovPayment = status->ovPaymentAmount.value_or("");
    notice.thirdPayment = status->thirdPaymentAmount.value_or("");
  }
  RKOrderPaymentEnd::announce(this, notice);
}

void RKPayTheBillViewController::showPayAlert(const char* title, const char* message, int tag) {
  auto weak = weakSelf();
  RKOrderPaymentEnd::showAlert(title, message, tag, [weak] {
    // Closing the alert goes back as the back button does, so the order's detail screen is skipped
    // here as well.
    if (auto self = weak.lock()) self->onReturnBtnClicked();
  });
}

void RKPayTheBillViewController::pushResult(std::shared_ptr<RKUserOrderStatusDetailModel> status) {
  auto result = std::make_shared<RKPayResultViewController>();
  result->setStatusModel(std::move(status));
  if (auto* navigation = navigationController()) navigation->pushViewController(result, true);
}

// ---- table ----

std::shared_ptr<ui::TableViewCell> RKPayTheBillViewController::cellForRow(ui::TableView& tableView,
                                                                          const ui::IndexPath& indexPath) {
  // Section 0 is the amount, 1 holds the choices and the sum to pay, 2 the way to pay, and 3 the
  // shop.
  if (indexPath.section == 0) return payableCell_;
  if (indexPath.section == 2) return tableView.dequeueReusableCell(RKPayTypeCell::kIdentifier, indexPath);
  if (indexPath.section == 3) {
    auto cell = std::dynamic_pointer_cast<RKPayStoreInfoCell>(
        tableView.dequeueReusableCell(RKPayStoreInfoCell::kIdentifier, indexPath));
    if (cell && orderInfo_) cell->setCellWithModel(orderInfo_.get());
    return cell;
  }
  // The split texts outlive the amount they were calculated for; this test shows them only while
  // the committed amount is above zero.
  const bool positive = amount() > 0;
  if (indexPath.row == 3) {
    auto cell = std::dynamic_pointer_cast<RKPayRealCell>(tableView.dequeueReusableCell(RKPayRealCell::kIdentifier, indexPath));
    if (cell) {
      cell->payRealLab()->setText(positive ? "￥ " + paythebill::format2(paythebill::floatValue(thirdPaymentAmount_))
                                           : std::string("￥ 0.00"));
    }
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKFavourableCell>(tableView.dequeueReusableCell(RKFavourableCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  // The table keeps the cells and the screen keeps the table, so a strong pointer in a cell's
  // block would close a cycle.
  auto weak = weakSelf();
  switch (indexPath.row) {
    case 0:
      cell->favourableTitle()->setText("  ● 专享");
      cell->favourableDetail()->setText(ovPrivilege_ ? ovPrivilege_->privilegeContent.value_or("") : "");
      // The privilege applies by itself: its box is fixed, neither ticked nor to be ticked.
      cell->checkBtn()->setSelected(false);
      cell->setCheckEnabled(false);
      // A reused cell may still carry the block of another choice. For the same reason each case
      // sets title, detail, tick and enabled state anew.
      cell->setFavourableCellBlock({});
      break;
    case 1:
      cell->favourableTitle()->setText("  ● O币");
      cell->setCheckEnabled(true);
      cell->checkBtn()->setSelected(isSelectOvbPri_);
      // With "100" and "1.00" from the calculation this reads "OB抵扣(100OB抵￥1.00)"; switched off or
      // without an amount, the plain name is shown.
      cell->favourableDetail()->setText(isSelectOvbPri_ && positive
                                            ? "OB抵扣(" + ovbDeduction_ + "OB抵￥" + ovbDiscountRmb_ + ")"
                                            : std::string("OB抵扣"));
      cell->setFavourableCellBlock([weak](bool selected) {
        auto self = weak.lock();
        if (!self) return;
        // Stored before calculating, because the request reads the flag and the later reload draws
        // the tick from it.
        self->isSelectOvbPri_ = selected;
        self->calculate();
      });
      break;
    // Row 2: row 3 was handled above and needs a different cell.
    default:
      cell->favourableTitle()->setText("  ● 抵用");
      cell->setCheckEnabled(true);
      cell->checkBtn()->setSelected(isSelectBalance_);
      cell->favourableDetail()->setText(isSelectBalance_ && positive
                                            ? "Orvalo现金抵用(可用" + userAccountDeduction_ + "元)"
                                            : std::string("Orvalo现金抵用"));
      cell->setFavourableCellBlock([weak](bool selected) {
        auto self = weak.lock();
        if (!self) return;
        sdk::Analytics::shared().event("payment_orvalo");
        self->isSelectBalance_ = selected;
        self->calculate();
      });
      break;
  }
  return cell;
}

std::optional<double> RKPayTheBillViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      // Narrow screens get 16 more; as RKPayableCell centres its box, that moves the box down by
      // 8.
      return ui::Window::screenSize().width <= 320 ? 257 : 241;
    case 1:
      // A missing privilege hides its row by height instead of removing it, so the row numbers
      // used in cellForRow and didSelectRow stay fixed.
      return indexPath.row == 0 && !ovPrivilege_ ? 0 : 47;
    case 2:
      return 55;
    default:
      return 152;
  }
}

std::optional<double> RKPayTheBillViewController::heightForHeader(ui::TableView&, int section) {
  // In UIKit's grouped tables a height of 0 asks for the default gap, so a tiny value is used to
  // have practically none.
  return section == 0 ? 0.01 : 15;
}

std::optional<double> RKPayTheBillViewController::heightForFooter(ui::TableView&, int) { return 0.01; }
