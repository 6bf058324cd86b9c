#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>

namespace ui {

class TableView;
class TableViewCell;
class View;

// Heights, section views and selection of a table; it is the table's scroll delegate too.
// An absent height means "use the table's own" (rowHeight, sectionHeaderHeight, ...).
class TableViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<double> heightForRow(TableView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<double> heightForHeader(TableView&, int section) { return std::nullopt; }
  virtual std::optional<double> heightForFooter(TableView&, int section) { return std::nullopt; }
  virtual std::shared_ptr<View> viewForHeader(TableView&, int section) { return nullptr; }
  virtual std::shared_ptr<View> viewForFooter(TableView&, int section) { return nullptr; }
  virtual void willDisplayCell(TableView&, TableViewCell&, const IndexPath&) {}
  virtual void didSelectRow(TableView&, const IndexPath&) {}
  virtual void didDeselectRow(TableView&, const IndexPath&) {}
};

}  // namespace ui
