#pragma once

#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKPagedListController;
class RKUserProductTradeOrderModel;

// The consumer's goods orders, ten a page. A payment under way can be cancelled from its row and
// shipped goods confirmed as received; a row opens the order's detail, whose state comes back to
// the row. The order screen shows it as one of its pages; it also stands on its own.
class RKUserGoodsOrderListViewController : public RKBaseController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "宝贝列表";
  static constexpr const char* kNoDataText = "暂无宝贝订单";
  static constexpr const char* kReceiptAlertTitle = "确认收货？";
  static constexpr int kPageSize = 10;

  ~RKUserGoodsOrderListViewController() override;

  void viewDidLoad() override;
  void refreshData();
  void loadMore();

  const std::vector<std::shared_ptr<RKUserProductTradeOrderModel>>& dataArr() const { return dataArr_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<RKPagedListController>& paging() const { return paging_; }
  bool isNoMoreData() const;

  void p_deleteUserProductOrderWithOrderId(const std::string& orderId);
  void p_receivedProductWithOrderId(const std::string& orderId);
  // The state an order's detail reports when the user comes back from it.
  void orderDetailChanged(const std::optional<std::string>& orderId, const std::optional<std::string>& status);

  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(dataArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void layoutList();
  void bottomButton(int type, const std::string& orderId);
  void setStatus(const std::string& orderId, const std::string& status);
  std::weak_ptr<RKUserGoodsOrderListViewController> weakSelf();

  std::vector<std::shared_ptr<RKUserProductTradeOrderModel>> dataArr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noDataLabel_;
  std::shared_ptr<RKPagedListController> paging_;
};
