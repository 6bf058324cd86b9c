#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RKIndustryModel;
namespace ui {
class TableView;
}

// "选择行业": the industry tree, one section per first-level entry; picking a second-level entry
// hands its name and id to the opener and pops.
class RKIndustryController : public RKBaseController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "选择行业";
  using IndustryChooseBlock = std::function<void(const std::string& name, const std::string& industryId)>;

  void setIndustryArr(std::vector<std::shared_ptr<RKIndustryModel>> industryArr) { industryArr_ = std::move(industryArr); }
  void setSelectedStr(std::string selectedStr) { selectedStr_ = std::move(selectedStr); }
  void setIndustryChooseBlock(IndustryChooseBlock block) { industryChooseBlock_ = std::move(block); }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  int numberOfSections(ui::TableView&) override;
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<std::string> titleForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 44; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 30; }
  void didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<RKIndustryModel> entry(const ui::IndexPath& indexPath) const;

  std::vector<std::shared_ptr<RKIndustryModel>> industryArr_;
  std::string selectedStr_;
  IndustryChooseBlock industryChooseBlock_;
  std::shared_ptr<ui::TableView> tableView_;
};
