#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class RKUserProductOrderPayModel;

namespace ui {
class Button;
class TableView;
class View;
}  // namespace ui

// One goods order of the shop as the service holds it: header, delivery address, goods and
// amounts; while it waits for delivery a bottom bar offers the delivery. Going back reports the
// order's last loaded state to the opener (the back button is the only way back).
class RKGoodsOrderDetailViewController : public RKBaseController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "订单详情";
  static constexpr const char* kDeliverTitle = "发货";
  static constexpr int kImageSize = 156;
  static constexpr double kBottomHeight = 70;
  static constexpr double kBottomHiddenHeight = 0.01;

  using OrderStatusBlock =
      std::function<void(const std::optional<std::string>& orderId, const std::optional<std::string>& status)>;

  explicit RKGoodsOrderDetailViewController(std::string orderId) : orderId_(std::move(orderId)) {}

  void viewDidLoad() override;
  void onReturnBtnClicked() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  const std::string& orderId() const { return orderId_; }
  void setOrderId(const std::string& orderId) { orderId_ = orderId; }
  void setOrderStatusBlock(OrderStatusBlock block) { orderStatusBlock_ = std::move(block); }
  const std::shared_ptr<RKUserProductOrderPayModel>& orderDetail() const { return orderDetail_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  double bottomViewHeight() const { return bottomViewHeight_; }
  const std::shared_ptr<ui::Button>& bottomBtn() const { return bottomBtn_; }

  // Loads the order behind the progress indicator; a failure leaves the screen as it was.
  void loadOrder();
  void clickBottomBtn();

  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;

 private:
  long long orderStatus() const;
  void layoutBottom();

  std::string orderId_;
  OrderStatusBlock orderStatusBlock_;
  std::shared_ptr<RKUserProductOrderPayModel> orderDetail_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> bottomBtn_;
  double bottomViewHeight_ = kBottomHiddenHeight;
};
