/*
 * Walks one purchase from loading the goods to a paid order. The loaded detail is sent to the
 * service, which splits the price; the table, the pay bar and the pay request all read that same
 * split. Tapping pay makes the order, and then either the service has settled it already or the
 * payment app takes the rest and the status is polled. The split must arrive before the button
 * accepts taps, and orderPayModel_ must be stored before the payment app opens, because the later
 * steps read their order number, amount and id from it.
 */
#include "payment/RKTimeLimitPayViewController.h"

#include "api/RKDataHelper.h"
#include "model/payment/RKUserProductOrderDetailModel.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "payment/Alipay.h"
#include "payment/RKAddressViewController.h"
#include "payment/RKOrderStatusPolling.h"
#include "payment/RKPayTheBillCells.h"
#include "payment/RKTimeLimitPayCells.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "platform/foundation/Record.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TextField.h"
#include "shell/RKShopOrderTexts.h"
#include "shell/UIColor+HexString.h"

#include <cstdio>

namespace {


// An absent text and an empty one count the same, so the coin part and the address id each need
// just one test.
bool RKTimeLimitPayHasText(const std::optional<std::string>& text) { return text && !text->empty(); }

}  // namespace

std::shared_ptr<RKTimeLimitPayViewController> RKTimeLimitPayViewController::withArguments(const Json& arguments) {
  auto screen = std::make_shared<RKTimeLimitPayViewController>();
  // Arguments without an adId leave it an empty string; the screen is still created and returned.
  if (arguments.is_object() && arguments.contains("adId")) {
    screen->setAdId(foundation::stringValue(arguments["adId"]).value_or(""));
  }
  return screen;
}

// shared_from_this() needs a shared_ptr that already owns the screen, so this must not run in the
// constructor. Callbacks lock the weak pointer on entry and give up if the screen has gone; a
// strong capture in doneBtn_ or polling_, which the screen itself owns, would keep it alive
// forever.
std::weak_ptr<RKTimeLimitPayViewController> RKTimeLimitPayViewController::weakSelf() {
  return std::static_pointer_cast<RKTimeLimitPayViewController>(shared_from_this());
}

// polling_ is created on the payment app's first reported success, so until then the count is 0.
int RKTimeLimitPayViewController::retryCount() const { return polling_ ? polling_->retryCount() : 0; }

void RKTimeLimitPayViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto weak = weakSelf();
  setRightBarButtonWithImage(kHelpImage, std::string(), kHelpButtonTag, [weak] {
    if (auto self = weak.lock()) self->clickHelpBtn();
  });
  setAutomaticallyAdjustsScrollViewInsets(false);
  auto root = view();
  const double width = root->bounds().width();
  const double height = root->bounds().height();
  const double payHeight = 49;
  root->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  // The table gets what is left between the navigation bar and the 49-point pay bar, which is
  // placed at height - payHeight below.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height}, {width, height - ui::NavigationBar::height - payHeight}},
      ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKTimeLimitPayAddressCell::kIdentifier,
                           [] { return std::make_shared<RKTimeLimitPayAddressCell>(); });
  tableView_->registerCell(RKFavourableCell::kIdentifier, [] { return std::make_shared<RKFavourableCell>(); });
  tableView_->registerCell(RKPayTypeCell::kIdentifier, [] { return std::make_shared<RKPayTypeCell>(); });
  // Built directly and not registered with the table, since cellForRow hands out this one object.
  // Filling it with nullptr gives it its 0.00 prices before anything has loaded.
  infoCell_ = std::make_shared<RKTimeLimitPayInfoCell>();
  infoCell_->setCellWithOrderDetail(nullptr);
  root->addSubview(tableView_);

  auto bar = std::make_shared<ui::View>(ui::Rect{{0, height - payHeight}, {width, payHeight}});
  bar->setBackgroundColor(ui::Color::whiteColor());
  thirdPayTitle_ = std::make_shared<ui::Label>(ui::Rect{{15, 0}, {70, payHeight}});
  thirdPayTitle_->setText(std::string("还需支付:"));
  thirdPayTitle_->setFont(ui::Font::systemFontOfSize(14));
  thirdPayTitle_->setTextColor(HexString::colorWithHexString("#333333"));
  bar->addSubview(thirdPayTitle_);
  // The amount ends 10 points before the button: at a width of 375 it runs from 85 to 245 and the
  // button starts at 255.
  thirdPayMoneyLabel_ = std::make_shared<ui::Label>(ui::Rect{{85, 0}, {width - 85 - 130, payHeight}});
  thirdPayMoneyLabel_->setText(std::string("￥0.00"));
  thirdPayMoneyLabel_->setFont(ui::Font::boldSystemFontOfSize(17));
  thirdPayMoneyLabel_->setTextColor(HexString::colorWithHexString("#e3383e"));
  bar->addSubview(thirdPayMoneyLabel_);
  doneBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  doneBtn_->setFrame({{width - 120, 0}, {120, payHeight}});
  doneBtn_->setTitle(std::string(kPayTitle));
  doneBtn_->setTitleColor(ui::Color::whiteColor());
  doneBtn_->setBackgroundColor(HexString::colorWithHexString("#e3383e"));
  doneBtn_->setCornerRadius(4);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickDoneBtn();
  });
  bar->addSubview(doneBtn_);
  root->addSubview(bar);
  // Return in the message pays as the button does (not while a calculation holds it).
  setDefaultButton(doneBtn_);
  // Comes last because its callbacks use tableView_, doneBtn_ and thirdPayMoneyLabel_, which have
  // to exist by then.
  p_loadOrderDataFromService();
}

void RKTimeLimitPayViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  // Appearing again while the listener still runs must not start it a second time;
  // viewWillDisappear stops it, so the next appearance starts it afresh.
  if (paymentApp_.isListening()) return;
  auto weak = weakSelf();
  paymentApp_.start(this, [weak](bool paid) {
    if (auto self = weak.lock()) self->alipayComplete(paid);
  });
}

void RKTimeLimitPayViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  paymentApp_.stop();
}

// Refuses whichever gesture recognizer asks this screen whether it may begin.
bool RKTimeLimitPayViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

void RKTimeLimitPayViewController::clickHelpBtn() {
  sdk::Analytics::shared().event("payment_info");
  auto help = ui::ScreenFactory::instantiate("RKPayment", "JMVQuestionViewController",
                                             Json{{"urlStr", RKDataHelper::urlWith(RKDataHelper::Area::app, kHelpPath)}});
  if (auto* navigation = navigationController(); navigation && help) navigation->pushViewController(help, true);
}

// ---- loading and the service's split ----

void RKTimeLimitPayViewController::p_loadOrderDataFromService() {
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userGetProductOrderInfoWithAdId(
      adId_, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        auto detail = foundation::Record::fromJson<RKUserProductOrderDetailModel>(data);
        // Unreadable goods end the load here: no split is asked for, and the detail held so far
        // stays as it was.
        if (!detail) {
          self->hideProgressHUD();
          self->showAlertMessage(std::string("商品信息有误，请稍后再试"));
          return;
        }
        self->readyToPayOrderDetail_ = detail;
        // Every successful load ticks the cash deduction again, so the first split is calculated
        // with the balance included.
        self->isSelectBalance_ = true;
        // Shows the goods and the address at once; the deduction amount follows when
        // p_calculatePayment reloads the table with the split.
        self->tableView_->reloadData();
        // The indicator stays up until the split has come.
        self->p_calculatePayment();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

bool RKTimeLimitPayViewController::hasCoinPart() const {
  return readyToPayOrderDetail_ && RKTimeLimitPayHasText(readyToPayOrderDetail_->ovbAmount);
}

// Text of the wallet balance offered for deduction: "0" when the box is unticked, when no goods
// are loaded, or when the service gave no balance. The calculation and the pay request both use
// it, so they agree on whether the balance takes part.
std::string RKTimeLimitPayViewController::balanceParameter() const {
  if (!isSelectBalance_ || !readyToPayOrderDetail_) return "0";
  return readyToPayOrderDetail_->balance.value_or("0");
}

void RKTimeLimitPayViewController::p_calculatePayment() {
  // Blocks taps until a new split has come, so an order is not made with amounts from the previous
  // choice. This switch is separate from setEnabled, which follows the payment itself; endPayment
  // therefore does not lift a hold set here.
  doneBtn_->setUserInteractionEnabled(false);
  // Stands in when no goods are loaded, so that each price field goes out as an empty text and no
  // null pointer is read.
  const RKUserProductOrderDetailModel empty;
  const auto& goods = readyToPayOrderDetail_ ? *readyToPayOrderDetail_ : empty;
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userGetProductOrderCalculateWithAdId(
      adId_, goods.commodityPrice.value_or(""), goods.commodityExpressPrice.value_or(""),
      goods.ovbAmount.value_or(""), goods.ovbBalance.value_or(""), "1", balanceParameter(),
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        // Amounts may come as numbers: their full text, never rounded (12345.67 stays "12345.67"),
        // since they go back to the service as they read.
        auto text = [&data](const char* key) {
          // A missing key, or an answer that is not an object, gives an empty text.
          return data.is_object() && data.contains(key) ? foundation::stringValue(data[key]).value_or("")
                                                        : std::string();
        };
        self->thirdPaymentAmount_ = text("thirdPaymentAmount");
        self->ovbDeduction_ = text("ovbDeduction");
        self->userAccountDeduction_ = text("userAccountDeduction");
        self->doneBtn_->setUserInteractionEnabled(true);
        self->tableView_->reloadData();
        // Only the label is rounded to two decimals: "12.5" shows as ￥12.50, while
        // thirdPaymentAmount_ keeps "12.5" for the pay request.
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "￥%.2f",
                      RKShopOrderTexts::number(std::optional<std::string>(self->thirdPaymentAmount_)));
        self->thirdPayMoneyLabel_->setText(std::string(buffer));
        self->hideProgressHUD();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

// ---- table ----

std::shared_ptr<ui::TableViewCell> RKTimeLimitPayViewController::cellForRow(ui::TableView& tableView,
                                                                           const ui::IndexPath& indexPath) {
  // Sections are 0 address, 1 goods, 2 deductions (row 0 coins, row 1 cash) and 3 way to pay.
  // numberOfRows, heightForRow and didSelectRow depend on the same numbering, so they have to
  // change together.
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RKTimeLimitPayAddressCell>(
        tableView.dequeueReusableCell(RKTimeLimitPayAddressCell::kIdentifier, indexPath));
    if (cell) cell->setCellWithAddressData(readyToPayOrderDetail_ ? readyToPayOrderDetail_->userDistrict : nullptr);
    return cell;
  }
  if (indexPath.section == 1) {
    infoCell_->setCellWithOrderDetail(readyToPayOrderDetail_);
    // clickDoneBtn reads the message from this same object, so a cell from the reuse queue must
    // not take its place.
    return infoCell_;
  }
  if (indexPath.section == 3) {
    auto cell = tableView.dequeueReusableCell(RKPayTypeCell::kIdentifier, indexPath);
    if (cell) cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKFavourableCell>(
      tableView.dequeueReusableCell(RKFavourableCell::kIdentifier, indexPath));
  if (!cell) return cell;
  // Both deduction rows share one reuse identifier, so a cell may arrive hidden from its time as
  // an empty coin row. For the same reason each row sets its own block and check state.
  cell->setHidden(false);
  if (indexPath.row == 0) {
    // The coin part is always paid: the row only tells how much, and a tap says so.
    cell->setFavourableCellBlock(nullptr);
    if (hasCoinPart()) {
      cell->favourableTitle()->setText(std::string("  ● O币"));
      cell->favourableDetail()->setText("支付" + *readyToPayOrderDetail_->ovbAmount + "O币");
      cell->setCheckEnabled(false);
      cell->checkBtn()->setSelected(false);
    } else {
      // Without a coin part the row still exists, as numberOfRows stays at 2; it is hidden here
      // and heightForRow shrinks it to 0.01.
      cell->setHidden(true);
    }
    return cell;
  }
  cell->favourableTitle()->setText(std::string("  ● 抵用"));
  // Once the order is paid the choice can no longer change anything, so the box is locked.
  cell->setCheckEnabled(!paid_);
  // The screen holds the choice; the box shows it.
  cell->checkBtn()->setSelected(isSelectBalance_);
  // The amount in brackets appears only when the box is ticked and a split has arrived; before
  // that, or unticked, the plain title stands.
  cell->favourableDetail()->setText(isSelectBalance_ && !userAccountDeduction_.empty()
                                        ? "Orvalo现金抵用(可用" + userAccountDeduction_ + "元)"
                                        : std::string("Orvalo现金抵用"));
  auto weak = weakSelf();
  cell->setFavourableCellBlock([weak](bool selected) {
    auto self = weak.lock();
    if (!self) return;
    sdk::Analytics::shared().event("payment_orvalo");
    // The choice has to be stored first, because p_calculatePayment reads it through
    // balanceParameter: unticking sends "0" as the balance. The reload after the answer redraws
    // the box from this field.
    self->isSelectBalance_ = selected;
    self->p_calculatePayment();
  });
  return cell;
}

std::optional<double> RKTimeLimitPayViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case 0:
      return 90;
    case 1:
      return 228;
    case 2:
      // Uses the same hasCoinPart test as cellForRow, so the row collapses exactly when its cell
      // is hidden.
      return indexPath.row == 0 && !hasCoinPart() ? 0.01 : 47;
    default:
      return 55;
  }
}

std::optional<double> RKTimeLimitPayViewController::heightForHeader(ui::TableView&, int section) {
  return section == 0 ? 0.01 : 15;
}

void RKTimeLimitPayViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  tableView.deselectRow(indexPath, true);
  // After payment the address is fixed, so the row no longer opens the address screen.
  if (indexPath.section == 0 && !paid_) openAddress();
  if (indexPath.section == 2 && indexPath.row == 0 && hasCoinPart()) showAlertMessage(std::string(kCoinFixedMessage));
}

void RKTimeLimitPayViewController::openAddress() {
  auto address = std::make_shared<RKAddressViewController>();
  address->setAddressModel(readyToPayOrderDetail_ ? readyToPayOrderDetail_->userDistrict : nullptr);
  auto weak = weakSelf();
  address->setAddressBlock([weak](const std::shared_ptr<RKUserTradeAddressModel>& saved) {
    auto self = weak.lock();
    if (!self) return;
    // An address can be saved even though the goods failed to load; an empty detail is created to
    // hold it. It has no coin part, so the coin row stays hidden.
    if (!self->readyToPayOrderDetail_) self->readyToPayOrderDetail_ = std::make_shared<RKUserProductOrderDetailModel>();
    self->readyToPayOrderDetail_->userDistrict = saved;
    // Only the address section has changed. The split does not take the address as input, so
    // nothing is recalculated.
    self->tableView_->reloadSections({0}, ui::TableViewRowAnimation::None);
  });
  if (auto* navigation = navigationController()) navigation->pushViewController(address, true);
}

// ---- paying ----

void RKTimeLimitPayViewController::clickDoneBtn() {
  // A second tap while an order is being paid, or after it was paid, would make a second order.
  if (paying_ || paid_) return;
  const std::string message = infoCell_->leaveMessageTextField()->text();
  const auto address = readyToPayOrderDetail_ ? readyToPayOrderDetail_->userDistrict : nullptr;
  // The order refers to the address by id, so an address without one is turned down like a missing
  // address, before the screen enters the paying state.
  if (!address || !RKTimeLimitPayHasText(address->id)) {
    showAlertMessage(std::string(kNoAddressMessage));
    return;
  }
  // The address checked above can only have come from the detail, so the detail is present here.
  const auto& goods = *readyToPayOrderDetail_;
  // Set before the request leaves, so that a second tap meets the guard at the top while the
  // answer is still on its way.
  paying_ = true;
  doneBtn_->setEnabled(false);
  showProgressHUD();
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userPayProductOrderWithAdId(
      adId_, "1", balanceParameter(), goods.ovbBalance.value_or(""), ovbDeduction_, "0", thirdPaymentAmount_,
      userAccountDeduction_, message, *address->id, kImageSize, kImageSize,
      [weak](const Json& data) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        auto order = foundation::Record::fromJson<RKUserProductOrderPayModel>(data);
        // An unreadable answer becomes an empty order. With no payment result it cannot count as
        // paid, and the later steps still have a model to read.
        if (!order) order = std::make_shared<RKUserProductOrderPayModel>();
        self->orderPayModel_ = order;
        // Something is left to pay, so the payment app takes over. paying_ stays true on purpose:
        // alipayComplete ignores results without it.
        if (RKShopOrderTexts::number(order->thirdPaymentAmount) > 0) {
          self->openAlipayWithOrderNum(order->orderNo.value_or(""));
          return;
        }
        // Nothing is left for the payment app, so the service's own result decides. A missing
        // result or status counts as not paid.
        const bool paid = order->orderPaymentResult && order->orderPaymentResult->orderStatus.value_or("") == kPaidState;
        if (paid) {
          self->pushOrderDetail();
        } else {
          self->showPayAlert(kFailedTitle, kFailedMessage, kFailedAlertTag);
        }
        self->statusChangeNotify(order.get());
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
        // The request failed, so the button is freed and the user can try again on this screen. An
        // order that was made but not paid goes to the alert instead, which leaves the screen.
        self->endPayment();
      });
}

void RKTimeLimitPayViewController::endPayment() {
  paying_ = false;
  doneBtn_->setEnabled(true);
}

// The amount and the notify address come from orderPayModel_, the service's answer to this order,
// and not from the earlier split; clickDoneBtn stores the model before calling this.
void RKTimeLimitPayViewController::openAlipayWithOrderNum(const std::string& orderNum) {
  const auto shopName = readyToPayOrderDetail_ ? readyToPayOrderDetail_->shopName : std::nullopt;
  const auto& order = orderPayModel_;
  Alipay::callAlipayForPaymentWithTradeOrderNum(orderNum, shopName, shopName,
                                                order ? order->paymentNotifyUrl : std::nullopt,
                                                order ? order->thirdPaymentAmount : std::nullopt);
}

void RKTimeLimitPayViewController::alipayComplete(bool paid) {
  // Only a payment this screen started is followed up.
  if (!paying_ || !orderPayModel_) return;
  if (!paid) {
    // With nullptr the notice carries just the order number and the default status, since nothing
    // newer is known about the order.
    statusChangeNotify(nullptr);
    showPayAlert(kFailedTitle, kFailedMessage, kFailedAlertTag);
    return;
  }
  showProgressHUD();
  // One polling object serves the screen's life. The first function sends one query and passes on
  // its answer; the second runs when polling gives up without a paid order.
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
        // The last answer, or without one the order as unpaid ("1"), which the lists offer to cancel.
        self->statusChangeNotify(self->lastQueryAnswered_ ? self->orderPayModel_.get() : nullptr);
        self->showPayAlert(kFailedTitle, kFailedMessage, kFailedAlertTag);
      });
}

void RKTimeLimitPayViewController::checkPayStatus(std::function<void(bool)> answer) {
  if (!orderPayModel_) return;
  auto weak = weakSelf();
  RKDataHelper::shareInstance().userGetProductOrderDetailWithOrderId(
      orderPayModel_->orderId.value_or(""), kImageSize, kImageSize,
      [weak, answer](const Json& data) {
        auto self = weak.lock();
        // An answer that arrives after polling has ended is dropped; otherwise it could announce
        // the order or open the detail a second time.
        if (!self || !self->polling_ || !self->polling_->isRunning()) return;
        self->lastQueryAnswered_ = true;
        auto reply = foundation::Record::fromJson<RKUserProductOrderPayModel>(data);
        // Only the payment result is taken over. The order number, id and amounts stay those of
        // the pay answer, which statusChangeNotify and pushOrderDetail still need.
        if (reply) self->orderPayModel_->orderPaymentResult = reply->orderPaymentResult;
        const auto& result = self->orderPayModel_->orderPaymentResult;
        if (!result || result->orderStatus.value_or("") != kPaidState) {
          answer(false);
          return;
        }
        // Polling is told first that the payment is settled; only then is the result announced and
        // the screen changed.
        answer(true);
        self->hideProgressHUD();
        self->statusChangeNotify(self->orderPayModel_.get());
        self->pushOrderDetail();
      },
      [weak, answer](const std::optional<std::string>&) {
        auto self = weak.lock();
        if (!self || !self->polling_ || !self->polling_->isRunning()) return;
        // A failed query counts as unpaid and polling may go on. The flag remembers that the
        // latest query brought no answer, so the final notice does not present an older result as
        // current.
        self->lastQueryAnswered_ = false;
        answer(false);
      });
}

void RKTimeLimitPayViewController::statusChangeNotify(const RKUserProductOrderPayModel* order) {
  const std::string orderNo = orderPayModel_ ? orderPayModel_->orderNo.value_or("") : "";
  RKOrderPaymentEnd::Status notice;
  notice.id = orderNo;
  if (order) {
    const auto* result = order->orderPaymentResult.get();
    // The number is taken from the payment result if it has one, then from the order passed in,
    // then from orderPayModel_; if none has it, the id is empty.
    notice.id = result && result->orderNumber ? *result->orderNumber : order->orderNo.value_or(orderNo);
    // Left at its default when the service gave no status, so an empty text never replaces it.
    if (result && result->orderStatus) notice.status = *result->orderStatus;
    notice.ovPayment = order->ovPaymentAmount.value_or("");
    notice.thirdPayment = order->thirdPaymentAmount.value_or("");
  }
  RKOrderPaymentEnd::announce(this, notice);
}

void RKTimeLimitPayViewController::pushOrderDetail() {
  // A paid order is done with this screen: nothing here pays it again, and the detail's way back
  // passes this screen by, whether the payment app took part or not.
  endPayment();
  paid_ = true;
  doneBtn_->setEnabled(false);
  doneBtn_->setTitle(std::string(kPaidTitle));
  auto detail = std::make_shared<RKUserGoodsOrderDetailViewController>();
  detail->setOrderId(orderPayModel_ ? orderPayModel_->orderId.value_or("") : "");
  detail->setIsFromPay(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(detail, true);
}

void RKTimeLimitPayViewController::showPayAlert(const char* title, const char* message, int tag) {
  auto weak = weakSelf();
  // The order stays at the service; this screen is done.
  RKOrderPaymentEnd::showAlert(title, message, tag, [weak] {
    // Confirming the alert leaves the screen the same way as the return button does.
    if (auto self = weak.lock()) self->onReturnBtnClicked();
  });
}
