#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"
#include "shell/RKPagedListController.h"

#include <memory>
#include <string>
#include <vector>

class RKShopOrderModel;

namespace ui {
class Label;
class TableView;
}  // namespace ui

// A shop's trade details of one status, ten to a page: the first page 2.0 s after the screen
// loads or a pull, the next one 1.0 s after the list is scrolled near its end, which it always
// is (the service says nothing of the end). Without rows it shows its empty label.
class RKShopTradeListViewController : public RKBaseController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kEmptyText = "暂无数据";

  explicit RKShopTradeListViewController(std::string shopId) : shopId_(std::move(shopId)) {}
  ~RKShopTradeListViewController() override;

  void viewDidLoad() override;

  const std::string& shopId() const { return shopId_; }
  void setShopId(const std::string& shopId) { shopId_ = shopId; }
  const std::vector<std::shared_ptr<RKShopOrderModel>>& orderArr() const { return orderArr_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& hasNoDataLab() const { return hasNoDataLab_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  // Pull-to-refresh: the first page again, replacing the rows.
  void refreshData();

  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override;

 protected:
  // The "status" asked for ("" for every state).
  virtual std::string status() const = 0;
  virtual std::string cellIdentifier() const = 0;
  virtual std::shared_ptr<ui::TableViewCell> makeCell() const = 0;
  virtual void fillCell(ui::TableViewCell& cell, const RKShopOrderModel& order) const = 0;
  virtual double rowHeight() const = 0;
  // The laid-out size of the row's ad picture; twice it is asked of the service.
  virtual ui::Size pictureSize() const = 0;
  // Where the list starts below the screen's top.
  virtual double listTop() const;

 private:
  void request(const std::shared_ptr<RKPagedListController::Ticket>& ticket);

  std::string shopId_;
  std::vector<std::shared_ptr<RKShopOrderModel>> orderArr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> hasNoDataLab_;
  std::shared_ptr<RKPagedListController> pager_;
};
