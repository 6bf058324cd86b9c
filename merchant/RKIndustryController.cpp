#include "merchant/RKIndustryController.h"

#include "model/api/RKIndustryModel.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "shell/UIColor+HexString.h"

void RKIndustryController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  const auto bounds = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, bounds.width(), bounds.height() - 64),
                                               ui::TableViewStyle::Grouped);
  tableView_->registerCell("RKIndustryCell", [] {
    return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "RKIndustryCell");
  });
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);
}

int RKIndustryController::numberOfSections(ui::TableView&) { return static_cast<int>(industryArr_.size()); }

int RKIndustryController::numberOfRows(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(industryArr_.size())) return 0;
  const auto& top = industryArr_[section];
  return top && top->children ? static_cast<int>(top->children->size()) : 0;
}

std::shared_ptr<RKIndustryModel> RKIndustryController::entry(const ui::IndexPath& indexPath) const {
  if (indexPath.section < 0 || indexPath.section >= static_cast<int>(industryArr_.size())) return nullptr;
  const auto& top = industryArr_[indexPath.section];
  if (!top || !top->children || indexPath.row < 0 || indexPath.row >= static_cast<int>(top->children->size())) {
    return nullptr;
  }
  return (*top->children)[indexPath.row];
}

std::shared_ptr<ui::TableViewCell> RKIndustryController::cellForRow(ui::TableView& tableView,
                                                                   const ui::IndexPath& indexPath) {
  auto cell = tableView.dequeueReusableCell("RKIndustryCell", indexPath);
  auto industry = entry(indexPath);
  const std::string name = industry ? industry->name.value_or("") : "";
  cell->textLabel()->setText(name);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(15));
  const bool chosen = !name.empty() && name == selectedStr_;
  cell->textLabel()->setTextColor(chosen ? HexString::colorWithHexString("#e3383e")
                                         : HexString::colorWithHexString("#333333"));
  cell->setAccessoryType(chosen ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
  return cell;
}

std::optional<std::string> RKIndustryController::titleForHeader(ui::TableView&, int section) {
  if (section < 0 || section >= static_cast<int>(industryArr_.size()) || !industryArr_[section]) return std::nullopt;
  return industryArr_[section]->name;
}

void RKIndustryController::didSelectRow(ui::TableView&, const ui::IndexPath& indexPath) {
  auto industry = entry(indexPath);
  if (!industry) return;
  if (industryChooseBlock_) industryChooseBlock_(industry->name.value_or(""), industry->id.value_or(""));
  if (navigationController()) navigationController()->popViewController(true);
}
