#pragma once

#include "model/api/RKRangeModel.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class TableView;
}

// Lists the stored distance ranges and hands the one tapped back to its opener, which gets the
// range's name and distance. The back button hands back what the opener gave, so the earlier
// range stays.
class RKAdRangeViewController : public RKBaseController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "投放范围";
  static constexpr const char* kSelectedImage = "list_selected";

  using RangeBlock = std::function<void(const std::optional<std::string>& name, const std::optional<std::string>& distance)>;

  void setRangeArr(std::vector<std::shared_ptr<RKRangeModel>> rangeArr) { rangeArr_ = std::move(rangeArr); }
  const std::optional<std::string>& selectedStr() const { return selectedStr_; }
  void setSelectedStr(const std::optional<std::string>& text) { selectedStr_ = text; }
  const std::optional<std::string>& selectedId() const { return selectedId_; }
  void setSelectedId(const std::optional<std::string>& id) { selectedId_ = id; }
  void setRangeBlock(RangeBlock block) { rangeBlock_ = std::move(block); }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  void viewDidLoad() override;
  // Hands back the current choice, then pops.
  void onReturnBtnClicked() override;

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(rangeArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return 48; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 10; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  std::vector<std::shared_ptr<RKRangeModel>> rangeArr_;
  std::optional<std::string> selectedStr_, selectedId_;
  RangeBlock rangeBlock_;
  std::shared_ptr<ui::TableView> tableView_;
  bool returned_ = false;
};
