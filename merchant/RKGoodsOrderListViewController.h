#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"
#include "shell/RKPagedListController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKShopProductOrderListModel;

namespace ui {
class TableView;
}

// The goods orders of one shop, ten to a page until a short page; rows waiting for delivery
// offer the delivery. A row opens the order's detail; coming back from it, or from a delivery,
// brings the row's state up to date without asking the service. A page of the shop orders
// screen, which also reads the address of the shop's order page on the web site from it.
class RKGoodsOrderListViewController : public RKBaseController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "订单列表";
  static constexpr const char* kShippedStatus = "7";

  explicit RKGoodsOrderListViewController(std::string shopId) : shopId_(std::move(shopId)) {}
  ~RKGoodsOrderListViewController() override;

  void viewDidLoad() override;

  const std::string& shopId() const { return shopId_; }
  void setShopId(const std::string& shopId) { shopId_ = shopId; }
  // The path of the shop's order page on the web site, as the last row carries it.
  const std::optional<std::string>& websiteOrdersUrl() const { return websiteOrdersUrl_; }
  const std::vector<std::shared_ptr<RKShopProductOrderListModel>>& dataArr() const { return dataArr_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  // Gives the row of that order the state (a no-op when no row has that id).
  void setStatusOfOrder(const std::optional<std::string>& orderId, const std::optional<std::string>& status);

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void request(const std::shared_ptr<RKPagedListController::Ticket>& ticket);
  void sendOut(const RKShopProductOrderListModel& order);

  std::string shopId_;
  std::optional<std::string> websiteOrdersUrl_;
  std::vector<std::shared_ptr<RKShopProductOrderListModel>> dataArr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<RKPagedListController> pager_;
};
