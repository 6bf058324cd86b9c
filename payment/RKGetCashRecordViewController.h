/*
 * Declares a list screen that acts as its own table's data source and delegate. The number of
 * sections comes from sectionDataSource_ and the rows from dataSource_, so both vectors must keep
 * the same length and order whenever the table is reloaded.
 */
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

// Only declared here: code that reads a record's fields must include the model's header itself.
class GetCashRecordModel;
class RKPagedListController;

// The user's withdrawals, ten a page, grouped by month ("本月" for this one) under pinned
// headers. A row opens the withdrawal's detail.
class RKGetCashRecordViewController : public RKBaseController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "提现记录";
  static constexpr const char* kNoDataText = "暂无提现记录";
  static constexpr const char* kThisMonth = "本月";

  ~RKGetCashRecordViewController() override;

  void viewDidLoad() override;
  // Asks the paging helper for a refresh; no effect before viewDidLoad has built it.
  void refreshData();

  const std::vector<std::string>& sectionDataSource() const { return sectionDataSource_; }
  const std::vector<std::vector<std::shared_ptr<GetCashRecordModel>>>& dataSource() const { return dataSource_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Label>& noDataLab() const { return noDataLab_; }
  const std::shared_ptr<RKPagedListController>& paging() const { return paging_; }
  // Throws std::out_of_range for a section that does not exist.
  std::string headerText(int section) const;

  int numberOfSections(ui::TableView&) override { return static_cast<int>(sectionDataSource_.size()); }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  // Goes with the fixed label positions in RKGetCashRecordCell, the lowest of which ends at 54.
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 66; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 30; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

 private:
  void setUI();
  void configDataSource(const std::vector<std::shared_ptr<GetCashRecordModel>>& records);

  // One "yyyy-MM" text for each section, in the order the records came.
  std::vector<std::string> sectionDataSource_;
  // The rows of the section at the same index; no record in it is null.
  std::vector<std::vector<std::shared_ptr<GetCashRecordModel>>> dataSource_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Label> noDataLab_;
  // Null until setUI.
  std::shared_ptr<RKPagedListController> paging_;
};
