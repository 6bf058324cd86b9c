#pragma once

#include "payment/RKOrderPaymentEnd.h"
#include "payment/RKPaymentAppListener.h"
#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class RKOrderStatusPolling;
class RKTimeLimitPayInfoCell;
class RKUserProductOrderDetailModel;
class RKUserProductOrderPayModel;

namespace ui {
class Button;
class Label;
}  // namespace ui

// Buying one piece of goods offered in an ad: the delivery address, the goods with price and
// delivery fee, the coin part of the price, the wallet's cash deduction and the way to pay; the
// service splits what is left for the payment app (seller account B). Paying makes the goods
// order; after the payment app's success the order is asked for, with growing pauses, until it
// is paid. A paid order opens its detail, whose way back passes this screen by, and leaves this
// screen unable to pay again. Every end of a payment is announced with
// "NOTIFICATION_ORDERSTATUS_UPDATE". One order is made at a time: the pay button rests while a
// payment runs.
class RKTimeLimitPayViewController : public RKBaseController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "买单";
  static constexpr const char* kPayTitle = "确认支付";
  static constexpr const char* kPaidTitle = "已支付";
  static constexpr const char* kCoinFixedMessage = "商品的O币部分须全额支付，不可取消";
  static constexpr const char* kHelpImage = "ic_help";
  static constexpr int kHelpButtonTag = 1;
  static constexpr const char* kHelpPath = "/html/static/product_order_help.html";
  static constexpr const char* kStatusNotification = RKOrderPaymentEnd::kStatusNotification;
  static constexpr const char* kNoAddressMessage = "请填写地址";
  static constexpr const char* kFailedTitle = RKOrderPaymentEnd::kFailedTitle;
  static constexpr const char* kFailedMessage = RKOrderPaymentEnd::kFailedMessage;
  static constexpr const char* kAlertButton = RKOrderPaymentEnd::kAlertButton;
  static constexpr int kFailedAlertTag = 2;
  static constexpr int kImageSize = 156;
  static constexpr const char* kPaidState = "6";

  // Arguments from the screen factory: "adId" (text or number).
  static std::shared_ptr<RKTimeLimitPayViewController> withArguments(const Json& arguments);

  void setAdId(const std::string& adId) { adId_ = adId; }
  const std::string& adId() const { return adId_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  // Actions
  void clickHelpBtn();
  void clickDoneBtn();
  void openAddress();
  void openAlipayWithOrderNum(const std::string& orderNum);
  void alipayComplete(bool paid);
  // One status query; `answer` hears whether it settled the payment.
  void checkPayStatus(std::function<void(bool settled)> answer);
  void statusChangeNotify(const RKUserProductOrderPayModel* order);

  // State
  const std::shared_ptr<RKUserProductOrderDetailModel>& readyToPayOrderDetail() const { return readyToPayOrderDetail_; }
  bool isSelectBalance() const { return isSelectBalance_; }
  const std::string& thirdPaymentAmount() const { return thirdPaymentAmount_; }
  const std::string& ovbDeduction() const { return ovbDeduction_; }
  const std::string& userAccountDeduction() const { return userAccountDeduction_; }
  const std::shared_ptr<RKUserProductOrderPayModel>& orderPayModel() const { return orderPayModel_; }
  int retryCount() const;
  bool isPaying() const { return paying_; }
  bool isPaid() const { return paid_; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<ui::Label>& thirdPayMoneyLabel() const { return thirdPayMoneyLabel_; }
  const std::shared_ptr<RKTimeLimitPayInfoCell>& infoCell() const { return infoCell_; }

  // Table
  int numberOfSections(ui::TableView&) override { return 4; }
  int numberOfRows(ui::TableView&, int section) override { return section == 2 ? 2 : 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  // The address row opens the address screen; the coin row says why its box is fixed.
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void p_loadOrderDataFromService();
  void p_calculatePayment();
  bool hasCoinPart() const;
  std::string balanceParameter() const;
  void endPayment();
  void pushOrderDetail();
  void showPayAlert(const char* title, const char* message, int tag);
  std::weak_ptr<RKTimeLimitPayViewController> weakSelf();

  std::string adId_;
  std::shared_ptr<RKUserProductOrderDetailModel> readyToPayOrderDetail_;
  bool isSelectBalance_ = true;
  std::string thirdPaymentAmount_, ovbDeduction_, userAccountDeduction_;
  std::shared_ptr<RKUserProductOrderPayModel> orderPayModel_;
  // From the tap on the pay button until the payment has ended one way or another.
  bool paying_ = false;
  bool paid_ = false;
  bool lastQueryAnswered_ = false;
  std::shared_ptr<RKOrderStatusPolling> polling_;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> doneBtn_;
  std::shared_ptr<ui::Label> thirdPayTitle_, thirdPayMoneyLabel_;
  // One goods row for the screen's life: what the user typed to the seller survives reloads.
  std::shared_ptr<RKTimeLimitPayInfoCell> infoCell_;
  RKPaymentAppListener paymentApp_;
};
