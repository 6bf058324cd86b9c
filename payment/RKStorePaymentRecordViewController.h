#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class RKPagedListController;
class RKPaymentModel;

// The shop's deposits, ten a page, grouped by the month they were made in ("本月" for this one);
// the month headers stay pinned while their rows scroll past. A row opens the deposit's detail.
class RKStorePaymentRecordViewController : public RKBaseController,
                                           public ui::TableViewDataSource,
                                           public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "充值记录";
  static constexpr const char* kNoDataText = "暂无充值记录";
  static constexpr const char* kThisMonth = "本月";
  static constexpr int kPageSize = 10;

  // [month "yyyy-MM", the month's deposits in the order of the replies]
  using Group = std::pair<std::string, std::vector<std::shared_ptr<RKPaymentModel>>>;

  ~RKStorePaymentRecordViewController() override;

  void setStoreId(const std::string& storeId) { storeId_ = storeId; }
  const std::string& storeId() const { return storeId_; }
  const std::vector<Group>& recordArr() const { return recordArr_; }

  void viewDidLoad() override;
  void refreshData();

  // Appends the records to the groups: a record of the last group's month joins it, any other
  // starts a new group (only the last group is compared).
  static void analysisDataWith(std::vector<Group>& groups, const std::vector<std::shared_ptr<RKPaymentModel>>& records);
  // The header text of a month: "本月" for the month of `now`, else the month itself.
  static std::string headerText(const std::string& month, double now);

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& noDataLab() const { return noDataLab_; }
  const std::shared_ptr<RKPagedListController>& paging() const { return paging_; }

  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 66; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 30; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void setUI();
  void updateNoData();

  std::string storeId_;
  std::vector<Group> recordArr_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noDataLab_;
  std::shared_ptr<RKPagedListController> paging_;
};
