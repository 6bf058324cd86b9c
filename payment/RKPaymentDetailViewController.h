#pragma once

#include "payment/RKPaymentAppListener.h"
#include "payment/RKMoneyDetailController.h"
#include "platform/ui/Button.h"

#include <array>
#include <functional>
#include <memory>
#include <string>

class RKPaymentModel;

// One deposit: its state and amount, the payment mode, title, target and creation time. A deposit
// still waiting for payment can be paid from here with the deposit seller account; the result
// alert's button runs the refresh block and returns to the store home.
class RKPaymentDetailViewController : public RKMoneyDetailController {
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

  const std::shared_ptr<ui::View>& tableFootView() const { return tableFootView_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }

  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

 private:
  void setUI();
  void alertClosed();

  std::string orderId_;
  std::function<void()> paymentRefreshBlock_;
  std::shared_ptr<RKPaymentModel> paymentModel_;
  std::shared_ptr<ui::View> tableFootView_;
  std::shared_ptr<ui::Button> payBtn_;
  RKPaymentAppListener paymentApp_;
};
