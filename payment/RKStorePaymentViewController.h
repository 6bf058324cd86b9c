#pragma once

#include "platform/foundation/Json.h"
#include "payment/RKPaymentAppListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>

class RKRechargeCell;

// A merchant buys answer counts for the shop's ads (0.06 yuan each): the remaining count, the
// count to buy and its amount; paying creates a trade order at the service and hands it to the
// payment app with the deposit seller account. Its right bar button opens the deposit records.
class RKStorePaymentViewController : public RKBaseController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "店铺充值";
  static constexpr const char* kRecordsTitle = "充值记录";
  static constexpr const char* kPayTitle = "确认支付";
  static constexpr const char* kCountPlaceholder = "请输入充值次数";
  static constexpr const char* kFootNote = "每条广告为0.06元";
  static constexpr const char* kBadCountMessage = "请正确输入充值次数";
  static constexpr const char* kOrderFailedMessage = "创建订单失败";
  static constexpr const char* kPaidTitle = "订单支付成功";
  static constexpr const char* kNotPaidTitle = "订单支付失败";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kDescp = "广告充值";
  static constexpr double kPricePerCount = 0.06;
  static constexpr int kRecordsButtonTag = 101;

  // Arguments from the screen factory: "storeId", "storeName" and "residueNum"; where those are
  // absent, the managed store record's own "id", "name" and "pullOnAdvertisingNum".
  static std::shared_ptr<RKStorePaymentViewController> withArguments(const Json& arguments);

  void setStoreId(const std::string& storeId) { storeId_ = storeId; }
  void setStoreName(const std::string& storeName) { storeName_ = storeName; }
  void setResidueNum(const std::string& residueNum) { residueNum_ = residueNum; }
  const std::string& storeId() const { return storeId_; }
  const std::string& storeName() const { return storeName_; }
  const std::string& residueNum() const { return residueNum_; }
  const std::optional<std::string>& countStr() const { return countStr_; }
  const std::optional<std::string>& moneyStr() const { return moneyStr_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  void textFieldChange();
  void clickRechargeBtn();
  void clickRightBtn();
  // The result alert; its button leaves the screen.
  void alipayComplete(bool paid);

  // The amount of a typed count in yuan, "%.2f": its leading whole number (blanks skipped, a sign
  // allowed; 0 when it starts with none) times 0.06.
  static std::string amountForCount(const std::string& count);

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& footView() const { return footView_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }
  // The count field (section 1, row 0) and the amount row (section 1, row 1).
  std::shared_ptr<RKRechargeCell> countCell();
  std::shared_ptr<RKRechargeCell> amountCell();

  // Table
  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override { return section == 0 ? 1 : 2; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int section) override;
  std::shared_ptr<ui::View> viewForFooter(ui::TableView&, int section) override;

 private:
  void setUI();
  void generateTradeNO();

  std::string storeId_, storeName_, residueNum_;
  std::optional<std::string> countStr_, moneyStr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> footView_;
  std::shared_ptr<ui::Button> payBtn_;
  std::shared_ptr<ui::View> sectionFooter_;
  RKPaymentAppListener paymentApp_;
};
