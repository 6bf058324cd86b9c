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

// What the shop's and the consumer's goods-order details share: the order's table, a bottom bar
// with one red button that shows only while the order's state offers an action, the load behind
// the progress indicator and, on going back (by the back button only), the order's last loaded
// state told to the opener.
class RKGoodsOrderDetailBaseController : public RKBaseController,
                                         public ui::TableViewDataSource,
                                         public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "订单详情";
  static constexpr int kImageSize = 156;
  static constexpr double kBottomHiddenHeight = 0.01;

  using OrderStateBlock =
      std::function<void(const std::optional<std::string>& orderId, const std::optional<std::string>& status)>;

  void viewDidLoad() override;
  void onReturnBtnClicked() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;

  const std::string& orderId() const { return orderId_; }
  void setOrderId(const std::string& orderId) { orderId_ = orderId; }
  const std::shared_ptr<RKUserProductOrderPayModel>& orderDetail() const { return orderDetail_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& bottomView() const { return bottomView_; }
  double bottomViewHeight() const { return bottomViewHeight_; }

  // Loads the order behind the progress indicator; a failure, or a reply that is no order, leaves
  // the screen as it was.
  void loadOrder();
  // The bottom button's action.
  virtual void clickBottomBtn() = 0;

  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;

 protected:
  // `bottomHeight`: the bar's height while it shows; the button sits in its middle.
  RKGoodsOrderDetailBaseController(std::string orderId, double bottomHeight);

  // The order's state; -1 before the first load.
  long long orderStatus() const;
  const std::shared_ptr<ui::Button>& bottomButton() const { return bottomButton_; }
  // Fits the bottom bar (title, shown or not) to the order as loaded; absent before the first load.
  virtual void setUpBottom() = 0;
  void showBottom(bool shown);
  // What the goods row's phone button does; by default nothing.
  virtual std::function<void()> phoneBlock() { return nullptr; }
  void setOrderStateBlock(OrderStateBlock block) { orderStateBlock_ = std::move(block); }
  // Tells the opener the order's id and state as last loaded (both absent before a load).
  void reportOrderState();

 private:
  void layoutBottom();

  std::string orderId_;
  const double bottomHeight_;
  OrderStateBlock orderStateBlock_;
  std::shared_ptr<RKUserProductOrderPayModel> orderDetail_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ui::Button> bottomButton_;
  double bottomViewHeight_ = kBottomHiddenHeight;
};
