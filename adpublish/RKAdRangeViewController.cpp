/*
 * Shows the given ranges in a table with a mark on the current one, and reports the choice through
 * a callback. A tap stores the row's name and distance and then takes the same way out as the back
 * button, so the callback and the pop happen in one place.
 */
#include "adpublish/RKAdRangeViewController.h"

#include "api/Utils.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/TableView.h"

namespace {

std::shared_ptr<ui::ImageView> adRangeMark() {
  auto mark = std::make_shared<ui::ImageView>(ui::Image::named(RKAdRangeViewController::kSelectedImage));
  mark->sizeToFit();
  return mark;
}

}  // namespace

void RKAdRangeViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  const auto size = root->bounds().size;
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{0, ui::NavigationBar::height, size.width, size.height - ui::NavigationBar::height},
      ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setTableFooterView(std::make_shared<ui::View>());
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(tableView_);
}

std::shared_ptr<ui::TableViewCell> RKAdRangeViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto& entry = rangeArr_[indexPath.row];
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
  cell->textLabel()->setText(entry->name.value_or(""));
  // The match is by name, so ranges sharing a name are all marked, and a range without a name is
  // not marked even when nothing is selected.
  if (selectedStr_ && entry->name && *selectedStr_ == *entry->name) cell->setAccessoryView(adRangeMark());
  return cell;
}

void RKAdRangeViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  const auto& entry = rangeArr_[indexPath.row];
  // The table may have no cell for the row, hence the test.
  if (auto cell = table.cellForRow(indexPath)) cell->setAccessoryView(adRangeMark());
  // Both values must be stored before onReturnBtnClicked(), which passes them to the callback.
  selectedStr_ = entry->name;
  selectedId_ = entry->distance;
  // Rebuilds the rows from the new name, which clears the mark on the earlier row.
  table.reloadData();
  onReturnBtnClicked();
}

void RKAdRangeViewController::onReturnBtnClicked() {
  // Once per visit, whichever of a row and the back button comes first.
  if (returned_) return;
  // Set before the callback runs, so a callback that comes back into this method returns at once.
  returned_ = true;
  if (rangeBlock_) rangeBlock_(selectedStr_, selectedId_);
  RKBaseController::onReturnBtnClicked();
}
