/*
 * Supplies the shared trade list with the title, cell type, identifier, filling and row height of
 * the consumed orders.
 */
#include "merchant/RKShopConsumeListViewController.h"

#include "merchant/RKShopConsumeListCell.h"

void RKShopConsumeListViewController::viewDidLoad() {
  // Set before the base class runs, so its viewDidLoad already finds the title in place.
  setTitle(kTitle);
  RKShopTradeListViewController::viewDidLoad();
}

std::string RKShopConsumeListViewController::cellIdentifier() const { return RKShopConsumeListCell::kIdentifier; }

std::shared_ptr<ui::TableViewCell> RKShopConsumeListViewController::makeCell() const {
  return std::make_shared<RKShopConsumeListCell>();
}

void RKShopConsumeListViewController::fillCell(ui::TableViewCell& cell, const RKShopOrderModel& order) const {
  // A cell of another type is left untouched.
  if (auto* row = dynamic_cast<RKShopConsumeListCell*>(&cell)) row->setCellWithModel(order);
}

double RKShopConsumeListViewController::rowHeight() const { return RKShopConsumeListCell::kHeight; }
