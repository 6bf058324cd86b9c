#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class RKIndustryModel;
namespace ui {
class TableView;
}

// "选择行业": the industry tree as an accordion. Each first-level entry is a group header;
// tapping one opens its sub-industries (closing the group open before), tapping it again closes
// it. Picking a sub-industry hands its name and id to the opener and pops.
class RKIndustryController : public RKBaseController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择行业";
  static constexpr const char* kArrowImage = "detail_icon";
  static constexpr const char* kSelectedImage = "list_selected";
  static constexpr double kRowHeight = 48;
  static constexpr double kArrowSeconds = 0.25;
  using IndustryChooseBlock = std::function<void(const std::string& name, const std::string& industryId)>;

  void setIndustryArr(std::vector<std::shared_ptr<RKIndustryModel>> industryArr) { industryArr_ = std::move(industryArr); }
  void setSelectedStr(std::string selectedStr) { selectedStr_ = std::move(selectedStr); }
  void setIndustryChooseBlock(IndustryChooseBlock block) { industryChooseBlock_ = std::move(block); }
  const std::string& selectedStr() const { return selectedStr_; }
  const std::string& selectedIdStr() const { return selectedIdStr_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  // The groups shown (entries with an id), the open one (-1: none) and the row with the mark.
  const std::vector<std::shared_ptr<RKIndustryModel>>& groups() const { return groups_; }
  int openSection() const { return openSection_; }
  const std::optional<ui::IndexPath>& markedRow() const { return markedRow_; }

  void viewDidLoad() override;
  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return kRowHeight; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  void didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) override;

  // A tap on a group's header.
  void clickSection(int section);

 private:
  int childCount(int section) const;
  std::shared_ptr<RKIndustryModel> entry(const ui::IndexPath& indexPath) const;
  std::vector<ui::IndexPath> rowsOf(int section) const;

  std::vector<std::shared_ptr<RKIndustryModel>> industryArr_;
  std::vector<std::shared_ptr<RKIndustryModel>> groups_;
  std::string selectedStr_;
  std::string selectedIdStr_;
  IndustryChooseBlock industryChooseBlock_;
  std::shared_ptr<ui::TableView> tableView_;
  int openSection_ = -1;
  std::optional<ui::IndexPath> markedRow_;
  // Groups whose header is next drawn turning its arrow.
  std::set<int> turning_;
};
