#pragma once

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ui {

enum class TableViewStyle { Plain, Grouped };
enum class TableViewRowAnimation { None, Fade, Right, Left, Top, Bottom, Automatic };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewCellSeparatorStyle { None, SingleLine };

// A list of rows in sections. Only the rows in view have cells (asked from the data source and
// reused by identifier); heights are asked for every row on each reload.
//
// Section header and footer heights: the delegate's answer, else the table's own value (for a
// section with a title and no own value: 22 plain, 28 grouped). In the grouped style a height of
// 0 or less means "the default" (as on the phone, which is why screens answer 0.01 for "none").
// In the plain style a section's header stays pinned under the top edge (below the content inset)
// while the section scrolls past; rectForHeader is its place in the content all the same.
class TableView : public ScrollView {
 public:
  using CellFactory = std::function<std::shared_ptr<TableViewCell>()>;
  using HeaderFooterFactory = std::function<std::shared_ptr<TableViewHeaderFooterView>()>;

  explicit TableView(TableViewStyle style = TableViewStyle::Plain);
  TableView(const Rect& frame, TableViewStyle style);
  ~TableView() override;

  TableViewStyle style() const { return style_; }
  std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<TableViewDataSource> dataSource);
  std::shared_ptr<TableViewDelegate> tableDelegate() const { return delegate_.lock(); }
  void setDelegate(std::shared_ptr<TableViewDelegate> delegate);

  double rowHeight() const { return rowHeight_; }
  void setRowHeight(double height) { rowHeight_ = height; }
  double estimatedRowHeight() const { return estimatedRowHeight_; }
  void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
  std::optional<double> sectionHeaderHeight() const { return headerHeight_; }
  void setSectionHeaderHeight(double height) { headerHeight_ = height; }
  std::optional<double> sectionFooterHeight() const { return footerHeight_; }
  void setSectionFooterHeight(double height) { footerHeight_ = height; }
  const std::shared_ptr<View>& tableHeaderView() const { return tableHeader_; }
  void setTableHeaderView(std::shared_ptr<View> view);
  const std::shared_ptr<View>& tableFooterView() const { return tableFooter_; }
  void setTableFooterView(std::shared_ptr<View> view);
  TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
  void setSeparatorStyle(TableViewCellSeparatorStyle style);
  const Color& separatorColor() const { return separatorColor_; }
  void setSeparatorColor(const Color& color);
  bool allowsSelection() const { return allowsSelection_; }
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  // Cells by reuse identifier (the stand-in for registering a nib or a class).
  void registerCell(const std::string& identifier, CellFactory factory);
  // A reused cell of that identifier, or a new one from its factory; null when unregistered.
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier);
  // Never null: an unregistered identifier gives a plain cell (and a diagnostic).
  std::shared_ptr<TableViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
  void registerHeaderFooterView(const std::string& identifier, HeaderFooterFactory factory);
  std::shared_ptr<TableViewHeaderFooterView> dequeueReusableHeaderFooterView(const std::string& identifier);

  // Height of a row fitted to its content: the sizing cell of `identifier` (made once per table)
  // is configured, then measured at the table's width. With an index path, cached until a reload.
  double heightForCell(const std::string& identifier, const std::function<void(TableViewCell&)>& configure);
  double heightForCell(const std::string& identifier, const IndexPath& indexPath,
                       const std::function<void(TableViewCell&)>& configure);
  // The same, kept under `key` (all that the row's fitted height depends on) for the table's life
  // rather than until a reload, and measured again only at another width: a reload of a long list
  // then measures only the rows it has not met before.
  double heightForCellByKey(const std::string& identifier, const std::string& key,
                            const std::function<void(TableViewCell&)>& configure);

  void reloadData();
  void reloadSections(const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void insertSections(const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
  void deleteSections(const std::vector<int>& sections, TableViewRowAnimation animation = TableViewRowAnimation::None);
  // Heights are asked again; cells stay.
  void beginUpdates() {}
  void endUpdates();

  int numberOfSections();
  int numberOfRows(int section);
  Rect rectForRow(const IndexPath& indexPath);
  Rect rectForHeader(int section);
  Rect rectForFooter(int section);
  std::optional<IndexPath> indexPathForRowAtPoint(Point point);
  // The cell shown for a row in view; null otherwise.
  std::shared_ptr<TableViewCell> cellForRow(const IndexPath& indexPath);
  std::vector<std::shared_ptr<TableViewCell>> visibleCells();
  std::vector<IndexPath> indexPathsForVisibleRows();
  std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
  // The header or footer view shown for a section, if any.
  std::shared_ptr<View> headerViewForSection(int section);
  std::shared_ptr<View> footerViewForSection(int section);

  void selectRow(const std::optional<IndexPath>& indexPath, bool animated,
                 TableViewScrollPosition position = TableViewScrollPosition::None);
  void deselectRow(const IndexPath& indexPath, bool animated);
  std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
  void scrollToRow(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

  // A user's tap on a row: selects it and tells the delegate (nothing when selection is off or
  // the row does not exist).
  bool tapRow(const IndexPath& indexPath);
  // A user's swipe-to-delete and confirmation on a row the data source lets edit.
  bool swipeToDelete(const IndexPath& indexPath);

  void layoutSubviews() override;
  void setFrame(const Rect& frame) override;

 protected:
  void tappedAt(Point contentPoint) override;

 private:
  struct Section {
    double y = 0;
    double header = 0;
    double footer = 0;
    std::vector<double> rows;
    std::vector<double> rowY;
    std::optional<std::string> headerTitle;
    std::optional<std::string> footerTitle;
  };
  void ensureLoaded();
  void computeGeometry();
  void layoutVisible(const std::vector<IndexPath>& forceReload = {}, bool forceAll = false);
  void recycle(const std::shared_ptr<TableViewCell>& cell);
  std::shared_ptr<TableViewCell> makeCell(const IndexPath& indexPath);
  std::shared_ptr<View> makeSectionView(int section, bool header);
  double defaultSectionHeight(bool header, bool hasTitle) const;
  bool validIndexPath(const IndexPath& indexPath) const;
  // The width rows are measured at.
  double sizingWidth() const;

  TableViewStyle style_;
  std::weak_ptr<TableViewDataSource> dataSource_;
  std::weak_ptr<TableViewDelegate> delegate_;
  double rowHeight_ = 44;
  double estimatedRowHeight_ = 0;
  std::optional<double> headerHeight_;
  std::optional<double> footerHeight_;
  std::shared_ptr<View> tableHeader_;
  std::shared_ptr<View> tableFooter_;
  TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
  Color separatorColor_ = Color::rgb255(200, 199, 204);
  bool allowsSelection_ = true;

  bool loaded_ = false;
  std::vector<Section> sections_;
  std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
  std::map<int, std::shared_ptr<View>> headers_;
  std::map<int, std::shared_ptr<View>> footers_;
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, HeaderFooterFactory> headerFactories_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> pool_;
  std::map<std::string, std::vector<std::shared_ptr<TableViewHeaderFooterView>>> headerPool_;
  std::map<std::string, std::shared_ptr<TableViewCell>> sizingCells_;
  std::map<std::pair<std::string, IndexPath>, double> heightCache_;
  struct KeptHeight {
    double width = 0;
    double height = 0;
  };
  // Looked up by the caller's key as it stands: a reload of a long list asks for every row's.
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
  };
  using KeptHeights = std::unordered_map<std::string, KeptHeight, KeyHash, std::equal_to<>>;
  std::map<std::string, KeptHeights, std::less<>> keptHeights_;
  std::optional<IndexPath> selected_;
  int observer_ = 0;
};

}  // namespace ui
