/*
 * Builds the grouped list that the detail screens share and puts it in the screen's own view, with
 * the screen as its data source and delegate.
 */
#include "payment/RKMoneyDetailController.h"

#include "api/Utils.h"
#include "payment/RKGetCashDetailsCells.h"
#include "platform/ui/NavigationBar.h"

void RKMoneyDetailController::addDetailTable() {
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  // The view reaches under the bar: the list starts below it.
  tableView_ = std::make_shared<ui::TableView>(
      ui::Rect{{0, ui::NavigationBar::height},
               {root->bounds().size.width, root->bounds().size.height - ui::NavigationBar::height}},
      ui::TableViewStyle::Grouped);
  tableView_->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->setAllowsSelection(false);
  // Both identifiers are registered before the list joins the view, so a row can be dequeued by
  // either one from the first layout on.
  tableView_->registerCell(RKGetCashDetailsFirstCell::kIdentifier,
                           [] { return std::make_shared<RKGetCashDetailsFirstCell>(); });
  tableView_->registerCell(RKGetCashDetailsCell::kIdentifier, [] { return std::make_shared<RKGetCashDetailsCell>(); });
  root->addSubview(tableView_);
}
