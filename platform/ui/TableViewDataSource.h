#pragma once

#include "platform/ui/IndexPath.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TableView;
class TableViewCell;

// Where a table's rows come from.
class TableViewDataSource {
 public:
  virtual ~TableViewDataSource() = default;
  virtual int numberOfSections(TableView&) { return 1; }
  virtual int numberOfRows(TableView&, int section) = 0;
  // A null cell is shown as an empty row.
  virtual std::shared_ptr<TableViewCell> cellForRow(TableView&, const IndexPath& indexPath) = 0;
  virtual std::optional<std::string> titleForHeader(TableView&, int section) { return std::nullopt; }
  virtual std::optional<std::string> titleForFooter(TableView&, int section) { return std::nullopt; }
  // Swipe-to-delete: rows that allow it, and the user's confirmed deletion.
  virtual bool canEditRow(TableView&, const IndexPath&) { return false; }
  virtual void commitDelete(TableView&, const IndexPath&) {}
};

}  // namespace ui
