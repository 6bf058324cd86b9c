#pragma once

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class JMVUserTradeOrderModel;
class RKPagedListController;

namespace ui {
class Button;
class Label;
}  // namespace ui

// The consumer's go-to-shop orders, ten a page, one section per order. A row's button pays an
// unpaid order or cancels one whose payment is under way; a tap opens the order's detail. Rows
// follow the payment attempts reported by "NOTIFICATION_ORDERSTATUS_UPDATE".
class JMVGoShopRecordViewController : public RKBaseController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "我的订单";
  static constexpr const char* kNoDataText = "暂无到店订单";
  static constexpr const char* kStatusNotification = "NOTIFICATION_ORDERSTATUS_UPDATE";
  // How far past its end the list is dragged to ask for the next page.
  static constexpr double kLoadMorePull = 120;

  ~JMVGoShopRecordViewController() override;

  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  // Page 1 again, replacing the rows.
  void p_loadData();
  // The next page, appended.
  void loadMore();
  // A payment attempt's outcome: the row of that order number takes the new state and amounts.
  void p_orderStatusChange(const foundation::Notification& notification);
  // The row's button: pays ("买单") or cancels the order.
  void operationTapped(const std::string& orderId, ui::Button& button);

  const std::vector<std::shared_ptr<JMVUserTradeOrderModel>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 0.001 : 15; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.001; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void cancelOrder(const std::string& orderId);
  // The order of that id gets the cancelled state and its row shows it.
  void markCancelled(const std::shared_ptr<JMVUserTradeOrderModel>& order);
  void reloadOrder(std::size_t index);

  std::vector<std::shared_ptr<JMVUserTradeOrderModel>> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noDataLabel_;
  std::shared_ptr<RKPagedListController> pager_;
  bool observing_ = false;
};
