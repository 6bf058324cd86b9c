#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class RKUserProductOrderPayModel;

namespace ui {
class Button;
class View;
}  // namespace ui

// One of the consumer's goods orders: state and times, delivery address with the express data,
// the goods with a button that phones the shop, the deductions, the express fee and what was paid.
// A payment under way can be cancelled and shipped goods confirmed as received from the bottom
// bar. Going back (the back button only) tells the opener the order's state.
class RKUserGoodsOrderDetailViewController : public RKBaseController,
                                             public ui::TableViewDataSource,
                                             public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "订单详情";
  static constexpr const char* kCancelTitle = "取消订单";
  static constexpr const char* kReceiptTitle = "确认收货";
  static constexpr const char* kReceiptAlertTitle = "确认收货？";
  static constexpr const char* kNoPhoneMessage = "商家暂无可拨打的电话";
  static constexpr int kImageSize = 156;
  static constexpr double kBottomHeight = 60;
  static constexpr double kBottomHiddenHeight = 0.01;

  using OrderDetailViewBlock =
      std::function<void(const std::optional<std::string>& orderId, const std::optional<std::string>& status)>;

  // Arguments from the screen factory: "orderId" (text or number), "isFromPay" (boolean).
  static std::shared_ptr<RKUserGoodsOrderDetailViewController> withArguments(const Json& arguments);

  void setOrderId(const std::string& orderId) { orderId_ = orderId; }
  const std::string& orderId() const { return orderId_; }
  void setIsFromPay(bool isFromPay) { isFromPay_ = isFromPay; }
  bool isFromPay() const { return isFromPay_; }
  void setOrderDetailViewBlock(OrderDetailViewBlock block) { orderDetailViewBlock_ = std::move(block); }

  void viewDidLoad() override;
  void onReturnBtnClicked() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  void loadOrder();
  void clickBottomBtn();
  void callShop();

  const std::shared_ptr<RKUserProductOrderPayModel>& orderDetail() const { return orderDetail_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  double bottomViewHeight() const { return bottomViewHeight_; }
  const std::shared_ptr<ui::Button>& payBtn() const { return payBtn_; }

  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;

 private:
  long long orderStatus() const;
  void setUpBottom();
  void layoutBottom();
  void cancelOrder();
  void confirmReceipt();
  std::weak_ptr<RKUserGoodsOrderDetailViewController> weakSelf();

  std::string orderId_;
  bool isFromPay_ = false;
  OrderDetailViewBlock orderDetailViewBlock_;
  std::shared_ptr<RKUserProductOrderPayModel> orderDetail_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> payBtn_;
  double bottomViewHeight_ = kBottomHiddenHeight;
};
