#pragma once

#include "payment/RKPaymentAppListener.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class RKPaymentModel;

// One deposit: its state and amount, the payment mode, title, target and creation time. A deposit
// still waiting for payment can be paid from here with the deposit seller account; the result
// alert's button runs the refresh block and returns to the store home.
class RKPaymentDetailViewController : public RKBaseController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "充值详情";
  static constexpr const char* kPayNowTitle = "立即支付";
  static constexpr const char* kPaidTitle = "订单支付成功";
  static constexpr const char* kNotPaidTitle = "订单支付失败";
  static constexpr const char* kAlertButton = "确定";
  static constexpr const char* kDescp = "广告充值";
  static constexpr std::array<const char*, 4> kDetailsTitles{"充值方式", "描述", "对象", "创建时间"};

  void setOrderId(const std::string& orderId) { orderId_ = orderId; }
  const std::string& orderId() const { return orderId_; }
  void setPaymentRefreshBlock(std::function<void()> block) { paymentRefreshBlock_ = std::move(block); }
  const std::shared_ptr<RKPaymentModel>& paymentModel() const { return paymentModel_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  void getData();
  void clickPayBtn();
  void alipayComplete(bool paid);

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& tableFootView() const { return tableFootView_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }

  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int section) override { return section == 0 ? 1 : 4; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override {
    return indexPath.section == 0 ? 142 : 48;
  }
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 0.01 : 11; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

 private:
  void setUI();
  void alertClosed();

  std::string orderId_;
  std::function<void()> paymentRefreshBlock_;
  std::shared_ptr<RKPaymentModel> paymentModel_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> tableFootView_;
  std::shared_ptr<ui::Button> payBtn_;
  RKPaymentAppListener paymentApp_;
};
