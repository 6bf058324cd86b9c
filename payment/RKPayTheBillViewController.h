#pragma once

#include "payment/RKOrderPaymentEnd.h"
#include "payment/RKPaymentAppListener.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKOrderInfoPrivilegesModel;
class RKOrderStatusPolling;
class RKPayableCell;
class RKUserOrderInfoModel;
class RKUserOrderStatusDetailModel;

// Pays the bill of a go-to-shop order at the shop: the consumer types the amount, the shop's
// privilege applies by itself, coins and the wallet's cash balance are chosen, and the service
// splits the bill; the rest goes to the payment app (seller account B). After the app's success
// the order's state is asked for, with growing pauses, until it reports paid; a paid order shows
// the payment result, four queries without it the payment-failed alert. Every end of a payment is
// announced with "NOTIFICATION_ORDERSTATUS_UPDATE".
class RKPayTheBillViewController : public RKBaseController,
                                   public ui::TableViewDataSource,
                                   public ui::TableViewDelegate,
                                   public ui::TextFieldDelegate {
 public:
  static constexpr const char* kTitle = "买单";
  static constexpr const char* kPayTitle = "确认买单";
  static constexpr const char* kHelpImage = "ic_help";
  static constexpr int kHelpButtonTag = 1;
  static constexpr const char* kHelpPath = "/html/static/maidanexplain.html";
  static constexpr const char* kStatusNotification = RKOrderPaymentEnd::kStatusNotification;
  static constexpr const char* kFailedTitle = RKOrderPaymentEnd::kFailedTitle;
  static constexpr const char* kFailedMessage = RKOrderPaymentEnd::kFailedMessage;
  static constexpr const char* kAlertButton = RKOrderPaymentEnd::kAlertButton;
  static constexpr int kFailedAlertTag = 2;
  static constexpr const char* kCalculatingMessage = "正在计算优惠金额，请稍候";
  static constexpr const char* kPrivilegeFixedMessage = "店铺专享优惠自动使用，无需选择";
  static constexpr const char* kOrderDetailClass = "JMVOrderDetailViewController";
  // Pauses before each status query after the payment app's success, in seconds: the service
  // hears of a payment a moment after the payment app does.
  static const std::vector<double>& statusQueryDelays();

  // Arguments from the screen factory: "orderId" (text or number).
  static std::shared_ptr<RKPayTheBillViewController> withArguments(const Json& arguments);

  void setOrderId(const std::string& orderId) { orderId_ = orderId; }
  const std::string& orderId() const { return orderId_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;
  // A tap outside the field ends the amount's editing, which commits it.
  void touchesBegan() override;

  // Actions
  void clickHelpBtn();
  void clickPayBtn();
  void openAlipayWithOrderNum(const std::string& orderNum);
  void alipayComplete(bool paid);
  // One status query; `answer` hears whether it settled the payment.
  void checkPayStatus(std::function<void(bool settled)> answer);
  void statusChangeNotify(const RKUserOrderStatusDetailModel* status);

  // State
  const std::shared_ptr<RKUserOrderInfoModel>& orderInfo() const { return orderInfo_; }
  const std::shared_ptr<RKOrderInfoPrivilegesModel>& ovPrivilege() const { return ovPrivilege_; }
  bool isSelectPri() const { return isSelectPri_; }
  bool isSelectOvbPri() const { return isSelectOvbPri_; }
  bool isSelectBalance() const { return isSelectBalance_; }
  const std::optional<std::string>& totalPayStr() const { return totalPayStr_; }
  const std::string& thirdPaymentAmount() const { return thirdPaymentAmount_; }
  const std::string& ovbDeduction() const { return ovbDeduction_; }
  const std::string& userAccountDeduction() const { return userAccountDeduction_; }
  const std::string& ovbDiscountRmb() const { return ovbDiscountRmb_; }
  const std::shared_ptr<RKUserOrderStatusDetailModel>& orderStatusDetail() const { return orderStatusDetail_; }
  int retryCount() const;
  bool isCalculating() const { return calculating_; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }
  const std::shared_ptr<RKPayableCell>& payableCell() const { return payableCell_; }

  // The amount field's test of an edit: only the current text and the replacement count.
  static bool acceptsAmountEdit(const std::string& current, const std::string& replacement);

  // Text field
  void textFieldDidBeginEditing(ui::TextField& textField) override;
  void textFieldDidEndEditing(ui::TextField& textField) override;
  bool shouldChangeCharactersInRange(ui::TextField& textField, ui::TextRange range,
                                     const std::string& replacement) override;

  // Table
  int numberOfSections(ui::TableView&) override { return 4; }
  int numberOfRows(ui::TableView&, int section) override { return section == 1 ? 4 : 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;
  // A tap on the privilege's row says why its box is fixed.
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void loadOrder();
  void textFieldChange();
  void reloadChoices();
  void calculate();
  // The amount, privilege and choices a split is calculated for.
  std::string splitKey() const;
  // Sends the payment with the calculated split.
  void pay();
  void setPayEnabled(bool enabled);
  std::string chosenPrivilegeIds() const;
  std::string balanceParameter() const;
  std::string ovbBalanceParameter() const;
  double amount() const;
  void showPayAlert(const char* title, const char* message, int tag);
  void pushResult(std::shared_ptr<RKUserOrderStatusDetailModel> status);
  std::weak_ptr<RKPayTheBillViewController> weakSelf();

  std::string orderId_;
  std::shared_ptr<RKUserOrderInfoModel> orderInfo_;
  std::shared_ptr<RKOrderInfoPrivilegesModel> ovPrivilege_;
  bool isSelectPri_ = false;
  bool isSelectOvbPri_ = false;
  bool isSelectBalance_ = false;
  std::optional<std::string> totalPayStr_;
  std::string thirdPaymentAmount_, ovbDeduction_, userAccountDeduction_, ovbDiscountRmb_;
  // The amount, choices and privilege the calculated values belong to; absent before the first
  // successful calculation.
  std::optional<std::string> calculatedFor_;
  // A press of the pay button waiting for the split of these: it pays when that split arrives.
  std::optional<std::string> payWhenCalculated_;
  std::shared_ptr<RKUserOrderStatusDetailModel> orderStatusDetail_;
  // Each calculation gets the next number; a reply whose number is not the latest is stale.
  unsigned calculation_ = 0;
  bool calculating_ = false;
  bool paying_ = false;
  bool lastQueryAnswered_ = false;
  std::shared_ptr<RKOrderStatusPolling> polling_;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> payBtn_;
  // One amount row for the screen's life: reloads never take the field from the user.
  std::shared_ptr<RKPayableCell> payableCell_;
  RKPaymentAppListener paymentApp_;
};
