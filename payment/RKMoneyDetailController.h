#pragma once

#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <memory>

// The detail of one movement of money (a deposit, a withdrawal): a list below the navigation bar
// with the state and amount in its first section and four title/value rows in its second. The
// screens fill the rows.
class RKMoneyDetailController : public RKBaseController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }

  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int section) override { return section == 0 ? 1 : 4; }
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override {
    return indexPath.section == 0 ? 142 : 48;
  }
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 0.01 : 11; }

 protected:
  // Builds the list into the screen's view, its two kinds of row registered.
  void addDetailTable();

  std::shared_ptr<ui::TableView> tableView_;
};
