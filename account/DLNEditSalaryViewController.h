/*
 * Declares a chooser screen that is its own table's data source and delegate and is driven by what
 * its opener sets. The opener supplies the list, the current choice and the block; the table then
 * reads the list through the row callbacks. The choice is a text and an id kept side by side, and
 * both go to the block on the way out.
 */
#pragma once

#include "model/api/RKSalarysModel.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"
#include "shell/RKChooserBlocks.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Chooses one monthly-salary range. A tapped row returns at once; the back button returns the
// choice the editor was opened with. Either way the block gets the range's text and id.
class DLNEditSalaryViewController : public RKBaseController,
                                    public ui::TableViewDataSource,
                                    public ui::TableViewDelegate,
                                    public RKSalaryChooserBlock {
 public:
  static constexpr const char* kTitle = "月薪";
  static constexpr const char* kSelectedImage = "list_selected";

  using SalaryBlock = RKSalaryChooserBlock::SalaryBlock;

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  // The rows map one to one to the list, so a row number is used directly as an index into it.
  int numberOfRows(ui::TableView&, int section) override { return static_cast<int>(salaryArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 48; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 10; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  const std::optional<std::string>& selectedStr() const { return selectedStr_; }
  // This text decides which row carries the mark. It has to equal an entry's range exactly,
  // otherwise no row is marked.
  void setSelectedStr(const std::optional<std::string>& text) { selectedStr_ = text; }
  const std::optional<std::string>& selectedId() const { return selectedId_; }
  // The id plays no part in the marking and is only handed back, so set it together with the text
  // to keep the pair consistent.
  void setSelectedId(const std::optional<std::string>& id) { selectedId_ = id; }
  // Replacing the list does not reload the table, so set it before the screen loads.
  void setSalaryArr(std::vector<std::shared_ptr<RKSalarysModel>> list) { salaryArr_ = std::move(list); }
  void setSalaryBlock(SalaryBlock block) override { salaryBlock_ = std::move(block); }
  const std::shared_ptr<ui::TableView>& salaryTableView() const { return salaryTableView_; }

 private:
  // Both are empty when nothing has been chosen, and the block then receives them empty.
  std::optional<std::string> selectedStr_, selectedId_;
  // The entries are dereferenced without a test, so the list must hold no null pointers.
  std::vector<std::shared_ptr<RKSalarysModel>> salaryArr_;
  SalaryBlock salaryBlock_;
  std::shared_ptr<ui::TableView> salaryTableView_;
};
