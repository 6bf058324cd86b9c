/*
 * Shows the salary ranges in a plain table and marks the one whose text equals the current choice.
 * A tap stores the row's text and id and then takes the same way out as the back button, so the
 * block is called in one place, onReturnBtnClicked.
 */
#include "account/DLNEditSalaryViewController.h"

#include "account/RKAccountForm.h"
#include "api/Utils.h"

namespace {

// Each call makes a new view, as a mark is handed to one cell.
std::shared_ptr<ui::ImageView> salaryEditorMark() {
  auto mark = std::make_shared<ui::ImageView>(ui::Image::named(DLNEditSalaryViewController::kSelectedImage));
  mark->sizeToFit();
  return mark;
}

}  // namespace

void DLNEditSalaryViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  const auto size = root->bounds().size;
  salaryTableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, RKAccountForm::kTop}, {size.width, size.height - RKAccountForm::kTop}}, ui::TableViewStyle::Plain);
  salaryTableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  salaryTableView_->setTableFooterView(std::make_shared<ui::View>());
  salaryTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  salaryTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(salaryTableView_);
}

bool DLNEditSalaryViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

// A new cell is built on each call, so no mark from another row can linger in it.
std::shared_ptr<ui::TableViewCell> DLNEditSalaryViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  const auto& entry = salaryArr_[indexPath.row];
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
  cell->textLabel()->setText(entry->range.value_or(""));
  // The match is by text, not by id. An entry without a range shows an empty row and is never
  // marked, even when nothing is chosen.
  if (selectedStr_ && entry->range && *selectedStr_ == *entry->range) cell->setAccessoryView(salaryEditorMark());
  return cell;
}

void DLNEditSalaryViewController::didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) {
  const auto& entry = salaryArr_[indexPath.row];
  // The table may have no cell for the row, hence the test.
  if (auto cell = tableView.cellForRow(indexPath)) cell->setAccessoryView(salaryEditorMark());
  // Text and id must both be stored before the return below, which passes them to the block.
  selectedStr_ = entry->range;
  selectedId_ = entry->id;
  onReturnBtnClicked();
}

void DLNEditSalaryViewController::onReturnBtnClicked() {
  // The block gets the choice before the base class handles the return.
  if (salaryBlock_) salaryBlock_(selectedStr_, selectedId_);
  RKBaseController::onReturnBtnClicked();
}
