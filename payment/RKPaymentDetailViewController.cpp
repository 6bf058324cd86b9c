/*
 * Loads one deposit by its order number, shows it in a table and lets a deposit with status 0 be
 * paid. The table and the pay footer are built before the query starts, because the reply attaches
 * the one and reloads the other. The payment app's result is heard only between appearing and
 * disappearing; it ends in an alert whose button runs the refresh block and leaves the screen.
 */
#include "payment/RKPaymentDetailViewController.h"

#include "api/RKDataHelper.h"
#include "api/Utils.h"
#include "model/payment/RKPaymentModel.h"
#include "payment/Alipay.h"
#include "payment/RKGetCashDetailsCells.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "shell/NSDate+Format.h"

#include <cstdlib>

void RKPaymentDetailViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  getData();
}

void RKPaymentDetailViewController::setUI() {
  setTitle(kTitle);
  addDetailTable();
  const double width = view()->bounds().size.width;

  // Built here but not yet attached: getData hangs it under the table once the deposit turns out
  // to have status 0, so it stays unseen during loading and after a failed load.
  tableFootView_ = std::make_shared<ui::View>(ui::Rect{{0, 0}, {width, 60}});
  payBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{{8, 6}, {width - 16, 48}});
  payBtn_->setBackgroundColor(Utils::colorWithHexString("#e3383e"));
  payBtn_->setTitle(std::string(kPayNowTitle));
  payBtn_->setTitleColor(ui::Color::whiteColor());
  payBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  payBtn_->addAction(ui::ControlEvent::TouchUpInside, [this] { clickPayBtn(); });
  tableFootView_->addSubview(payBtn_);
}

void RKPaymentDetailViewController::getData() {
  showProgressHUD();
  // The reply may come after the user has left, so the callbacks hold the screen weakly and do
  // nothing once it is gone.
  std::weak_ptr<RKPaymentDetailViewController> weak =
      std::static_pointer_cast<RKPaymentDetailViewController>(shared_from_this());
  RKDataHelper::shareInstance().getPaymentDetailWithTradeOrderNo(
      orderId_,
      [weak](const std::shared_ptr<RKPaymentModel>& deposit) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->paymentModel_ = deposit;
        if (deposit && deposit->status == 0) self->tableView_->setTableFooterView(self->tableFootView_);
        self->tableView_->reloadData();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

void RKPaymentDetailViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  std::weak_ptr<RKPaymentDetailViewController> weak =
      std::static_pointer_cast<RKPaymentDetailViewController>(shared_from_this());
  // A strong hold in this handler would keep the screen alive for as long as the observer is
  // registered.
  paymentApp_.start(this, [weak](bool paid) {
    if (auto self = weak.lock()) self->alipayComplete(paid);
  });
}

void RKPaymentDetailViewController::viewWillDisappear(bool animated) {
  RKBaseController::viewWillDisappear(animated);
  paymentApp_.stop();
}

void RKPaymentDetailViewController::clickPayBtn() {
  // The title, notify address and fee all come from the loaded deposit, so there is nothing to pay
  // with before it arrives.
  if (!paymentModel_) return;
  Alipay::callAlipayWithTradeOrderNum(orderId_, paymentModel_->title, std::string(kDescp), paymentModel_->notifyUrl,
                                      paymentModel_->totalFee);
}

void RKPaymentDetailViewController::alipayComplete(bool paid) {
  std::weak_ptr<RKPaymentDetailViewController> weak =
      std::static_pointer_cast<RKPaymentDetailViewController>(shared_from_this());
  // Paid or not, the button leads to alertClosed, so a failed payment leaves this screen too. The
  // tag tells the two alerts apart: 1 for paid, 2 for not paid.
  auto alert = std::make_shared<ui::AlertView>(paid ? kPaidTitle : kNotPaidTitle, "", std::nullopt,
                                               std::vector<std::string>{kAlertButton}, [weak](ui::AlertView&, int) {
                                                 if (auto self = weak.lock()) self->alertClosed();
                                               });
  alert->setTag(paid ? 1 : 2);
  alert->show();
}

// Back to the store home that opened the deposit screen: three screens below this one (store
// home, deposit, records, detail), or the first screen of a shorter stack.
void RKPaymentDetailViewController::alertClosed() {
  auto self = shared_from_this();  // the pop may drop the last other hold on this screen
  // Runs before the pop, and also when there is no navigation controller to pop.
  if (paymentRefreshBlock_) paymentRefreshBlock_();
  auto* navigation = navigationController();
  if (!navigation) return;
  const size_t count = navigation->viewControllers().size();
  // With six screens this one has index 5 and 6 - 4 = 2 lies three below it. With three screens
  // the subtraction would wrap below zero, as size_t is unsigned, so the test picks index 0.
  navigation->popToIndex(count >= 4 ? count - 4 : 0, true);
}

std::shared_ptr<ui::TableViewCell> RKPaymentDetailViewController::cellForRow(ui::TableView& tableView,
                                                                             const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) {
    auto cell = std::dynamic_pointer_cast<RKGetCashDetailsFirstCell>(
        tableView.dequeueReusableCell(RKGetCashDetailsFirstCell::kIdentifier, indexPath));
    if (cell && paymentModel_) cell->setCellWithStatus(paymentModel_->status, paymentModel_->totalFee);
    return cell;
  }
  auto cell = std::dynamic_pointer_cast<RKGetCashDetailsCell>(
      tableView.dequeueReusableCell(RKGetCashDetailsCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  // The row indexes the four titles directly, so this section must not have more than four rows.
  cell->titleLabel()->setText(kDetailsTitles[indexPath.row]);
  std::string value;
  if (paymentModel_) {
    const RKPaymentModel& model = *paymentModel_;
    switch (indexPath.row) {
      case 0:
        value = model.paymentPlatform == 0 ? "支付宝" : model.paymentPlatform == 1 ? "微信支付" : "";
        break;
      case 1:
        value = model.title.value_or("");
        break;
      case 2:
        value = model.target.value_or("");
        break;
      default:
        if (model.createTime) {
          // The time is kept as text and divided by 1000 before formatting: "1500000000000" is
          // passed on as 1500000000. Text that doesn't start with a number is read as 0.
          value = Format::formatTimeStamp(std::strtod(model.createTime->c_str(), nullptr) / 1000,
                                          "yyyy-MM-dd HH:mm:ss");
        }
        break;
    }
  }
  // Set even when empty, so a reused cell doesn't keep the value of the row it showed before.
  cell->detailsLabel()->setText(value);
  return cell;
}
