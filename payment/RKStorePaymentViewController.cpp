/*
 * Takes a purchase of counts from the typed number to the payment result. Text changes recompute
 * countStr_ and moneyStr_, which feed both the table rows and the pay button's handler; that
 * handler creates a trade order and, once it exists, passes it to the payment app. The listener
 * started when the screen appears reports the outcome, which ends in an alert. The count and
 * amount rows are found through the table by fixed index paths, so countCell, amountCell and
 * cellForRow have to agree on the layout.
 */
#include "payment/RKStorePaymentViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "payment/Alipay.h"
#include "payment/RKRechargeCell.h"
#include "payment/RKStorePaymentRecordViewController.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace {

// Tries `key` first and `recordKey` second, taking a text as it is and an integer as its digits. A
// value of another type is passed over like an absent one: {"storeId": null, "id": 42} yields
// "42". An empty text under the first key still wins over the second.
std::string storePaymentText(const Json& arguments, const char* key, const char* recordKey) {
  for (const char* k : {key, recordKey}) {
    auto found = arguments.find(k);
    if (found == arguments.end()) continue;
    if (found->is_string()) return found->get<std::string>();
    if (found->is_number_integer()) return std::to_string(found->get<long long>());
  }
  return "";
}

// Foundation's integerValue: blanks skipped, an optional sign, the digits that follow (clamped);
// 0 when there are none.
long long storePaymentLeadingInteger(const std::string& text) {
  // The character tests below cast to unsigned char because bytes of multi-byte text can be
  // negative as plain char, which the cctype functions do not accept.
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  // One sign at most is consumed, so "--5" stops at the second one and gives 0.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    int digit = text[i] - '0';
    // Checked before multiplying, since signed overflow is undefined. With 922337203685477580 read
    // so far, a next digit of 7 still fits and gives exactly LLONG_MAX, while an 8 returns the
    // clamped value.
    if (value > (LLONG_MAX - digit) / 10) return negative ? LLONG_MIN : LLONG_MAX;
    value = value * 10 + digit;
  }
  return negative ? -value : value;
}

}  // namespace

std::shared_ptr<RKStorePaymentViewController> RKStorePaymentViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<RKStorePaymentViewController>();
  if (!arguments.is_object()) return screen;
  screen->setStoreId(storePaymentText(arguments, "storeId", "id"));
  screen->setStoreName(storePaymentText(arguments, "storeName", "name"));
  screen->setResidueNum(storePaymentText(arguments, "residueNum", "pullOnAdvertisingNum"));
  return screen;
}

// "12" and "12abc" both give "0.72", "abc" gives "0.00" and "-5" gives "-0.30"; turning down
// amounts that are not positive is left to clickRechargeBtn. Even a clamped count comes to about
// 5.5e17 yuan, 18 digits before the point, which fits the buffer.
std::string RKStorePaymentViewController::amountForCount(const std::string& count) {
  double amount = static_cast<double>(storePaymentLeadingInteger(count)) * kPricePerCount;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", amount);
  return buffer;
}

void RKStorePaymentViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
}

// What the nib lays out: the form, its footer with the pay button, the note under the amount.
void RKStorePaymentViewController::setUI() {
  setTitle(kTitle);
  auto root = view();
  const double width = root->bounds().size.width;
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  // The view reaches under the bar: the list starts below it.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height}, {root->bounds().size.width, root->bounds().size.height - ui::NavigationBar::height}},
      ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKRechargeCell::kIdentifier, [] { return std::make_shared<RKRechargeCell>(); });
  tableView_->registerCell(RKRechargeModeCell::kIdentifier, [] { return std::make_shared<RKRechargeModeCell>(); });
  root->addSubview(tableView_);

  footView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, 90}});
  payBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{15, 30}, {width - 30, 44}});
  payBtn_->setTitle(std::string(kPayTitle));
  payBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(16));
  payBtn_->setCornerRadius(4);
  payBtn_->setTitleColor(Utils::colorWithHexString("#cccccc"), ui::ControlStateDisabled);
  payBtn_->setTitleColor(ui::Color::whiteColor(), ui::ControlStateNormal);
  payBtn_->setBackgroundColor(Utils::colorWithHexString("#dcdcdc"));
  // Stays disabled until textFieldChange finds some text in the count field.
  payBtn_->setEnabled(false);
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickRechargeBtn(); });
  footView_->addSubview(payBtn_);
  setDefaultButton(payBtn_);
  tableView_->setTableFooterView(footView_);

  sectionFooter_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, 42}});
  sectionFooter_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  auto note = std::make_shared<ui::Label>(ui::Rect{{18, 6}, {width - 28, 15}});
  note->setFont(ui::Font::systemFontOfSize(11));
  note->setTextColor(Utils::colorWithHexString("#aaaaaa"));
  note->setText(kFootNote);
  sectionFooter_->addSubview(note);

  setRightBarButtonWithImage("", std::string(kRecordsTitle), kRecordsButtonTag, [this] { clickRightBtn(); });
}

void RKStorePaymentViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  observeTextChanges([this] { textFieldChange(); });
  std::weak_ptr<RKStorePaymentViewController> weak = std::static_pointer_cast<RKStorePaymentViewController>(shared_from_this());
  // Paired with the stop in viewWillDisappear, so payment results are listened for between those
  // two calls. The weak pointer keeps the callback from prolonging the screen's life.
  paymentApp_.start(this, [weak](bool paid) {
    if (auto self = weak.lock()) self->alipayComplete(paid);
  });
}

void RKStorePaymentViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  paymentApp_.stop();
}

// The payment must not be left half-way by a swipe; the back button still works.
bool RKStorePaymentViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

// Gives null before setUI has made the table, or when the table has no such cell for the path, so
// callers have to test the result.
std::shared_ptr<RKRechargeCell> RKStorePaymentViewController::countCell() {
  return tableView_ ? std::dynamic_pointer_cast<RKRechargeCell>(tableView_->cellForRow({1, 0})) : nullptr;
}

std::shared_ptr<RKRechargeCell> RKStorePaymentViewController::amountCell() {
  return tableView_ ? std::dynamic_pointer_cast<RKRechargeCell>(tableView_->cellForRow({1, 1})) : nullptr;
}

// Copies the field into countStr_ and moneyStr_ because cellForRow refills rows from them. The
// button is enabled by any non-empty text: "abc" turns it on with an amount of "0.00", and the
// press is then answered with the bad count message.
void RKStorePaymentViewController::textFieldChange() {
  auto count = countCell();
  if (!count) return;
  const std::string& text = count->contentField()->text();
  const bool filled = !text.empty();
  payBtn_->setEnabled(filled);
  payBtn_->setBackgroundColor(Utils::colorWithHexString(filled ? "#e3383e" : "#ececec"));
  moneyStr_ = amountForCount(text);
  countStr_ = text;
  // The amount row is changed in place, as a table reload would also rebuild the field being typed
  // in. If the row has no cell now, cellForRow fills it from moneyStr_ later.
  if (auto amount = amountCell()) amount->contentField()->setText(*moneyStr_ + "元");
}

void RKStorePaymentViewController::clickRechargeBtn() {
  view()->endEditing(true);
  // Covers a count never typed (no value yet) as well as zero and negative ones, such as "0.00"
  // and "-0.30". generateTradeNO relies on this test when it dereferences moneyStr_.
  if (!moneyStr_ || moneyStr_->empty() || !(std::strtof(moneyStr_->c_str(), nullptr) > 0)) {
    showAlertMessage(std::string(kBadCountMessage));
    return;
  }
  generateTradeNO();
}

void RKStorePaymentViewController::generateTradeNO() {
  // Title and amount are copied before the request and captured by value, so edits made while it
  // runs cannot make the payment differ from the order. A count of "12" starts the title with
  // "购买12次-".
  const std::string title = "购买" + countStr_.value_or("") + "次-" + storeName_;
  const std::string money = *moneyStr_;
  showProgressHUD();
  std::weak_ptr<RKStorePaymentViewController> weak = std::static_pointer_cast<RKStorePaymentViewController>(shared_from_this());
  RKDataHelper::shareInstance().postCreatTradeOrderWithDescp(
      kDescp, 0, storePaymentLeadingInteger(storeId_), 1, 0, 0, title, money,
      [weak, title, money](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // An absent or non-string value becomes nullopt rather than an empty text, and is handed
        // on to the payment call in that form.
        auto text = [&](const char* key) -> std::optional<std::string> {
          if (!data.is_object() || !data.contains(key) || !data[key].is_string()) return std::nullopt;
          return data[key].get<std::string>();
        };
        // The amount handed over is the one the trade order was made for, to the fen.
        Alipay::callAlipayWithTradeOrderNum(text("orderNo"), title, std::string(kDescp), text("notifyUrl"), money);
      },
      [weak](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(std::string(kOrderFailedMessage));
      });
}

void RKStorePaymentViewController::alipayComplete(bool paid) {
  std::weak_ptr<RKStorePaymentViewController> weak = std::static_pointer_cast<RKStorePaymentViewController>(shared_from_this());
  // Both outcomes lead to the same return step; only the title and the tag, 1 for paid and 2 for
  // not paid, tell them apart.
  auto alert = std::make_shared<ui::AlertView>(
      paid ? kPaidTitle : kNotPaidTitle, "", std::nullopt, std::vector<std::string>{kAlertButton},
      [weak](ui::AlertView&, int) {
        if (auto self = weak.lock()) self->onReturnBtnClicked();
      });
  alert->setTag(paid ? 1 : 2);
  alert->show();
}

void RKStorePaymentViewController::clickRightBtn() {
  view()->endEditing(true);
  sdk::Analytics::shared().event("myshop_prepaid_record");
  auto records = std::make_shared<RKStorePaymentRecordViewController>();
  // Set before the push, because the record list starts its first refresh while loading its view.
  records->setStoreId(storeId_);
  if (auto* navigation = navigationController()) navigation->pushViewController(records, true);
}

std::shared_ptr<ui::TableViewCell> RKStorePaymentViewController::cellForRow(ui::TableView& tableView,
                                                                            const ui::IndexPath& indexPath) {
  // Handled before the cast below, which would turn this other cell class into null.
  if (indexPath.section == 2 && indexPath.row == 1) {
    return tableView.dequeueReusableCell(RKRechargeModeCell::kIdentifier, indexPath);
  }
  auto cell = std::dynamic_pointer_cast<RKRechargeCell>(tableView.dequeueReusableCell(RKRechargeCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  // A reused cell may last have been the payment mode heading, which blanks the placeholder and
  // disables the field, so both are reset before the row is filled.
  cell->contentField()->setEnabled(true);
  cell->contentField()->setPlaceholder(kCountPlaceholder);
  if (indexPath.section == 0) {
    cell->setCellWithTitle("剩余次数", residueNum_ + "次", "#222222", false);
  } else if (indexPath.section == 1 && indexPath.row == 0) {
    cell->setCellWithTitle("充值次数", countStr_.value_or(""), "#222222", true);
  } else if (indexPath.section == 1) {
    cell->setCellWithTitle("支付金额", moneyStr_.value_or("0.00") + "元", "#e3383e", false);
  } else {
    cell->setCellWithTitle("支付方式", "", "#e3383e", false);
    cell->contentField()->setPlaceholder("");
    cell->contentField()->setEnabled(false);
  }
  return cell;
}

std::optional<double> RKStorePaymentViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 2 && indexPath.row == 1 ? 60 : 53;
}

std::optional<double> RKStorePaymentViewController::heightForHeader(ui::TableView&, int section) {
  // No header above the payment mode (grouped tables take 0 for their default).
  return section == 0 ? 12 : section == 1 ? 15 : 0.01;
}

std::optional<double> RKStorePaymentViewController::heightForFooter(ui::TableView&, int section) {
  // The tiny value serves the same end as in heightForHeader: a plain 0 would bring back the
  // default height.
  return section == 1 ? 44 : 0.001;
}

std::shared_ptr<ui::View> RKStorePaymentViewController::viewForFooter(ui::TableView&, int section) {
  return section == 1 ? sectionFooter_ : nullptr;
}
