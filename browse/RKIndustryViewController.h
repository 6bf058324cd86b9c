#pragma once

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RKIndustryModel;

// The industry filter that drops down over the home feed: the top-level industries of the stored
// basic data, the chosen one marked. A chosen row is reported; showing and hiding the panel is its
// opener's work.
class RKIndustryViewController : public ui::ViewController,
                                 public ui::TableViewDataSource,
                                 public ui::TableViewDelegate {
 public:
  using SelectIndustryBlock = std::function<void(const std::string& name, const std::string& id)>;
  static constexpr double kRowHeight = 48;

  RKIndustryViewController();

  void loadView() override;
  void viewDidLoad() override;

  const std::string& industry() const { return industry_; }
  void setIndustry(const std::string& industry) { industry_ = industry; }
  void setSelectIndustryBlock(SelectIndustryBlock block) { selectIndustryBlock_ = std::move(block); }

  // How far the list is moved up out of view: the panel's height hides it, 0 puts it in place.
  double bottomConstraint() const { return bottomConstraint_; }
  void setBottomConstraint(double value);

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::vector<std::shared_ptr<RKIndustryModel>>& industrysArr() const { return industrysArr_; }

  int numberOfSections(ui::TableView&) override { return 1; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  void layoutList();

  std::shared_ptr<ui::TableView> tableView_;
  std::vector<std::shared_ptr<RKIndustryModel>> industrysArr_;
  std::string industry_;
  SelectIndustryBlock selectIndustryBlock_;
  double bottomConstraint_ = 0;
};
