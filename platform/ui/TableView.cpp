/*
 * Shows a long list by keeping cells only for the rows in view. computeGeometry asks the data
 * source and delegate for counts, titles and heights and stores the position of each row in
 * sections_; layoutVisible then compares the scroll offset with these positions, recycles cells
 * that left and makes those that came in. Scrolling needs only the second step, while reloads,
 * edits and width changes run the first again. Until the first load, loaded_ is false and
 * layoutVisible does nothing. visible_, headers_ and footers_ hold what is shown, keyed by index
 * path or section.
 */
#include "platform/ui/TableView.h"

#include <QDebug>

#include <algorithm>
#include <set>

namespace ui {

TableView::TableView(TableViewStyle style) : TableView(Rect(), style) {}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
  setAlwaysBounceVertical(true);
  setBackgroundColor(style == TableViewStyle::Grouped ? Color::rgb255(239, 239, 244) : Color::whiteColor());
  observer_ = addScrollObserver([this](ScrollEvent e) {
    if (e == ScrollEvent::DidScroll) layoutVisible();
  });
}

TableView::~TableView() = default;

void TableView::setDataSource(std::weak_ptr<TableViewDataSource> dataSource) {
  dataSource_ = std::move(dataSource);
  setNeedsLayout();
}

void TableView::setDelegate(std::shared_ptr<TableViewDelegate> delegate) {
  delegate_ = delegate;
  ScrollView::setDelegate(delegate);
  setNeedsLayout();
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
  if (tableHeader_) tableHeader_->removeFromSuperview();
  tableHeader_ = std::move(view);
  if (tableHeader_) addSubview(tableHeader_);
  if (loaded_) {
    computeGeometry();
    layoutVisible();
  }
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
  if (tableFooter_) tableFooter_->removeFromSuperview();
  tableFooter_ = std::move(view);
  if (tableFooter_) addSubview(tableFooter_);
  if (loaded_) {
    computeGeometry();
    layoutVisible();
  }
}

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style) {
  separatorStyle_ = style;
  for (auto& [ip, cell] : visible_) cell->setSeparator(style == TableViewCellSeparatorStyle::SingleLine, separatorColor_);
}

void TableView::setSeparatorColor(const Color& color) {
  separatorColor_ = color;
  setSeparatorStyle(separatorStyle_);
}

// ---- reuse ----

void TableView::registerCell(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier) {
  // Takes the cell given back last and calls the factory only when this identifier's pool is
  // empty. Without a factory the result is null, which lets a data source build its own cell.
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(identifier);
  if (it == factories_.end() || !it->second) return nullptr;
  return it->second();
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCell(const std::string& identifier, const IndexPath&) {
  // Unlike the overload above, this one never returns null: an unknown identifier, or a factory
  // that yields null, gives a warning and a plain default cell.
  if (auto cell = dequeueReusableCell(identifier)) return cell;
  qWarning() << "ui: no cell registered for" << identifier.c_str();
  return std::make_shared<TableViewCell>(TableViewCellStyle::Default, identifier);
}

void TableView::registerHeaderFooterView(const std::string& identifier, HeaderFooterFactory factory) {
  headerFactories_[identifier] = std::move(factory);
}

std::shared_ptr<TableViewHeaderFooterView> TableView::dequeueReusableHeaderFooterView(const std::string& identifier) {
  auto& pool = headerPool_[identifier];
  if (!pool.empty()) {
    auto view = pool.back();
    pool.pop_back();
    view->prepareForReuse();
    return view;
  }
  auto it = headerFactories_.find(identifier);
  if (it == headerFactories_.end() || !it->second) return nullptr;
  return it->second();
}

// Before the table has a width, rows are measured at 375.
double TableView::sizingWidth() const { return bounds().width() > 0 ? bounds().width() : 375; }

double TableView::heightForCell(const std::string& identifier, const std::function<void(TableViewCell&)>& configure) {
  // One cell per identifier is kept for measuring, outside the pool. It is filled again on each
  // call, so `configure` must set whatever affects the height.
  auto& sizing = sizingCells_[identifier];
  if (!sizing) {
    auto it = factories_.find(identifier);
    if (it == factories_.end() || !it->second) return rowHeight_;
    sizing = it->second();
    if (!sizing) return rowHeight_;
  }
  sizing->prepareForReuse();
  if (configure) configure(*sizing);
  return sizing->fittingHeight(sizingWidth());
}

double TableView::heightForCellByKey(const std::string& identifier, const std::string& key,
                                     const std::function<void(TableViewCell&)>& configure) {
  // Keeps one height per identifier and key, valid for the width it was measured at: one kept at
  // 375 is measured again and overwritten at 414. reloadData leaves these entries alone, so the
  // key must change when the content that decides the height does.
  const double width = sizingWidth();
  auto kept = keptHeights_.find(identifier);
  if (kept == keptHeights_.end()) kept = keptHeights_.emplace(identifier, KeptHeights()).first;
  auto found = kept->second.find(key);
  if (found != kept->second.end() && found->second.width == width) return found->second.height;
  const double height = heightForCell(identifier, configure);
  kept->second[key] = {width, height};
  return height;
}

double TableView::heightForCell(const std::string& identifier, const IndexPath& indexPath,
                                const std::function<void(TableViewCell&)>& configure) {
  auto key = std::make_pair(identifier, indexPath);
  if (auto it = heightCache_.find(key); it != heightCache_.end()) return it->second;
  double h = heightForCell(identifier, configure);
  heightCache_[key] = h;
  return h;
}

// ---- geometry ----

double TableView::defaultSectionHeight(bool header, bool hasTitle) const {
  // An untitled plain section adds no space, while an untitled grouped one gets 10 above and 10
  // below its rows.
  if (style_ == TableViewStyle::Plain) return hasTitle ? 22 : 0;
  return hasTitle ? 28 : 10;
}

void TableView::ensureLoaded() {
  if (loaded_) return;
  // Set first, because the data source and delegate may ask the table for counts or rects during
  // computeGeometry; those calls come back here and would otherwise recurse without end.
  loaded_ = true;
  computeGeometry();
}

void TableView::computeGeometry() {
  // Walks down the content with y as the running bottom edge: table header, then header, rows and
  // footer of each section, then table footer. With a table header of 100, a section header of 22
  // and two rows of 44, the rows start at 122 and 166 and the section's footer at 210.
  auto ds = dataSource();
  auto d = tableDelegate();
  int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
  sections_.assign(static_cast<std::size_t>(count), Section{});
  double width = bounds().width();
  double y = 0;
  if (tableHeader_) {
    Rect f = tableHeader_->frame();
    tableHeader_->setFrame({0, 0, width, f.height()});
    y = f.height();
  }
  auto sectionHeight = [&](std::optional<double> asked, std::optional<double> own, bool header, bool hasTitle) {
    // The delegate's answer wins over the table-wide height. A value of 0 or less means no space
    // in a plain table but the default in a grouped one, so 0 for an untitled grouped header gives
    // 10.
    std::optional<double> h = asked ? asked : own;
    if (!h) return defaultSectionHeight(header, hasTitle);
    if (*h <= 0) return style_ == TableViewStyle::Grouped ? defaultSectionHeight(header, hasTitle) : 0.0;
    return *h;
  };
  for (int s = 0; s < count; ++s) {
    Section& sec = sections_[static_cast<std::size_t>(s)];
    sec.headerTitle = ds->titleForHeader(*this, s);
    sec.footerTitle = ds->titleForFooter(*this, s);
    sec.y = y;
    sec.header = sectionHeight(d ? d->heightForHeader(*this, s) : std::nullopt, headerHeight_, true,
                               sec.headerTitle.has_value());
    y += sec.header;
    int rows = std::max(0, ds->numberOfRows(*this, s));
    sec.rowY.reserve(static_cast<std::size_t>(rows));
    sec.rows.reserve(static_cast<std::size_t>(rows));
    for (int r = 0; r < rows; ++r) {
      std::optional<double> h = d ? d->heightForRow(*this, IndexPath{s, r}) : std::nullopt;
      // A negative height would move later rows up over earlier ones, so it counts as 0.
      double rh = std::max(0.0, h.value_or(rowHeight_));
      sec.rowY.push_back(y);
      sec.rows.push_back(rh);
      y += rh;
    }
    sec.footer = sectionHeight(d ? d->heightForFooter(*this, s) : std::nullopt, footerHeight_, false,
                               sec.footerTitle.has_value());
    y += sec.footer;
  }
  if (tableFooter_) {
    Rect f = tableFooter_->frame();
    tableFooter_->setFrame({0, y, width, f.height()});
    y += f.height();
  }
  setContentSize({width, y});
}

bool TableView::validIndexPath(const IndexPath& ip) const {
  return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0 &&
         ip.row < static_cast<int>(sections_[static_cast<std::size_t>(ip.section)].rows.size());
}

int TableView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(sections_.size());
}

int TableView::numberOfRows(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].rows.size());
}

Rect TableView::rectForRow(const IndexPath& ip) {
  ensureLoaded();
  if (!validIndexPath(ip)) return {};
  const Section& sec = sections_[static_cast<std::size_t>(ip.section)];
  return {0, sec.rowY[static_cast<std::size_t>(ip.row)], bounds().width(), sec.rows[static_cast<std::size_t>(ip.row)]};
}

Rect TableView::rectForHeader(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
  const Section& sec = sections_[static_cast<std::size_t>(section)];
  return {0, sec.y, bounds().width(), sec.header};
}

Rect TableView::rectForFooter(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
  const Section& sec = sections_[static_cast<std::size_t>(section)];
  double bottom = sec.y + sec.header;
  for (double h : sec.rows) bottom += h;
  return {0, bottom, bounds().width(), sec.footer};
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) {
  ensureLoaded();
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    for (std::size_t r = 0; r < sec.rows.size(); ++r) {
      // The point is in content coordinates. A row's lower edge is excluded, so with two rows of
      // 44 from 0 a point at 44 is in row 1, and a row of height 0 is never hit.
      if (p.y >= sec.rowY[r] && p.y < sec.rowY[r] + sec.rows[r]) return IndexPath{static_cast<int>(s), static_cast<int>(r)};
    }
  }
  return std::nullopt;
}

// ---- cells in view ----

void TableView::recycle(const std::shared_ptr<TableViewCell>& cell) {
  // Callers must also take the cell out of visible_, as this method does not. A cell without an
  // identifier is not pooled.
  cell->removeFromSuperview();
  cell->setSelected(false);
  if (!cell->reuseIdentifier().empty()) pool_[cell->reuseIdentifier()].push_back(cell);
}

std::shared_ptr<TableViewCell> TableView::makeCell(const IndexPath& ip) {
  auto ds = dataSource();
  std::shared_ptr<TableViewCell> cell = ds ? ds->cellForRow(*this, ip) : nullptr;
  if (!cell) cell = std::make_shared<TableViewCell>();
  return cell;
}

std::shared_ptr<View> TableView::makeSectionView(int section, bool header) {
  auto d = tableDelegate();
  // The delegate's view comes first, then a plain one built from the title. Null means nothing is
  // shown there, though the height found by computeGeometry stays reserved.
  std::shared_ptr<View> v = d ? (header ? d->viewForHeader(*this, section) : d->viewForFooter(*this, section)) : nullptr;
  if (v) return v;
  const Section& sec = sections_[static_cast<std::size_t>(section)];
  const auto& title = header ? sec.headerTitle : sec.footerTitle;
  if (!title) return nullptr;
  auto view = std::make_shared<TableViewHeaderFooterView>();
  view->textLabel()->setText(*title);
  if (style_ == TableViewStyle::Plain) view->setBackgroundColor(Color::rgb255(247, 247, 247));
  return view;
}

void TableView::layoutVisible(const std::vector<IndexPath>& reload, bool all) {
  // Works in order: find the rows that meet the visible rect, give back cells no longer wanted,
  // fill the gaps, then place section headers and footers over the rows. `reload` names rows whose
  // cells are rebuilt even if still in view, and `all` rebuilds everything.
  if (!loaded_) return;
  // Holds the table alive through the data source and delegate calls below, which may drop the
  // last other reference.
  auto keep = weak_from_this().lock();
  Rect visibleRect{0, contentOffset().y, bounds().width(), bounds().height()};
  std::set<IndexPath> forced(reload.begin(), reload.end());
  std::set<IndexPath> needed;
  std::set<int> sectionsInView;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    const Section& sec = sections_[s];
    Rect whole{0, sec.y, visibleRect.width(), rectForFooter(static_cast<int>(s)).maxY() - sec.y};
    if (whole.maxY() < visibleRect.minY() || whole.minY() > visibleRect.maxY()) continue;
    sectionsInView.insert(static_cast<int>(s));
    for (std::size_t r = 0; r < sec.rows.size(); ++r) {
      Rect rr{0, sec.rowY[r], visibleRect.width(), sec.rows[r]};
      if (rr.height() <= 0) continue;
      if (rr.intersects(visibleRect)) needed.insert(IndexPath{static_cast<int>(s), static_cast<int>(r)});
    }
  }
  if (visibleRect.height() <= 0) needed.clear();
  // Cells go back before new ones are made, so the data source can dequeue one that left the view
  // in this same pass.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (all || forced.count(it->first) || !needed.count(it->first)) {
      recycle(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  bool separators = separatorStyle_ == TableViewCellSeparatorStyle::SingleLine;
  auto d = tableDelegate();
  for (const IndexPath& ip : needed) {
    auto it = visible_.find(ip);
    std::shared_ptr<TableViewCell> cell;
    bool fresh = it == visible_.end();
    if (fresh) {
      cell = makeCell(ip);
      // Stored before it is shown, so a delegate that calls indexPathForCell from willDisplayCell
      // finds the row.
      visible_[ip] = cell;
    } else {
      cell = it->second;
    }
    // Kept cells are moved too, because their rows may have shifted since the last pass.
    cell->setFrame(rectForRow(ip));
    if (fresh) {
      // recycle deselects a cell before pooling it, so the selection is put on again from
      // selected_.
      cell->setSelected(selected_ == ip);
      cell->setSeparator(separators, separatorColor_);
      insertSubview(cell, 0);
      cell->layoutIfNeeded();
      if (d) d->willDisplayCell(*this, *cell, ip);
    }
  }
  // Section headers and footers above the rows.
  for (int pass = 0; pass < 2; ++pass) {
    bool header = pass == 0;
    auto& shown = header ? headers_ : footers_;
    for (auto it = shown.begin(); it != shown.end();) {
      bool inView = sectionsInView.count(it->first) > 0;
      bool reloadIt = all || std::any_of(reload.begin(), reload.end(), [&](const IndexPath& ip) {
                        return ip.section == it->first && ip.row == -1;
                      });
      if (!inView || reloadIt || it->first >= static_cast<int>(sections_.size())) {
        it->second->removeFromSuperview();
        it = shown.erase(it);
      } else {
        ++it;
      }
    }
    for (int s : sectionsInView) {
      Rect r = header ? rectForHeader(s) : rectForFooter(s);
      if (r.height() <= 0) continue;
      auto it = shown.find(s);
      if (it == shown.end()) {
        auto v = makeSectionView(s, header);
        if (!v) continue;
        it = shown.emplace(s, v).first;
        addSubview(v);
      }
      if (header && style_ == TableViewStyle::Plain) {
        // Plain headers stay pinned under the top edge while their section passes, until the
        // section's end pushes them up.
        double top = contentOffset().y + contentInset().top;
        // Take a header at 100, 22 high, a footer at 300 and no inset. Offset 50 leaves the header
        // at 100, offset 150 pins it at 150, and offset 290 holds it at 278, so it slides out with
        // the last rows.
        double last = rectForFooter(s).minY() - r.height();
        r.origin.y = std::max(r.y(), std::min(top, last));
      }
      it->second->setFrame(r);
      bringSubviewToFront(it->second.get());
    }
  }
}

void TableView::layoutSubviews() {
  bool first = !loaded_;
  ensureLoaded();
  // The first load has just measured with this width; later a change of height alone needs no new
  // geometry.
  if (!first && std::abs(contentSize().width - bounds().width()) > 0.5) computeGeometry();
  layoutVisible();
}

void TableView::setFrame(const Rect& frame) {
  // The old width must be read before the base class stores the new frame, and the geometry
  // computed after that, since it takes its width from bounds().
  bool widthChanged = std::abs(frame.width() - this->frame().width()) > 0.5;
  ScrollView::setFrame(frame);
  if (loaded_ && widthChanged) computeGeometry();
}

std::shared_ptr<TableViewCell> TableView::cellForRow(const IndexPath& ip) {
  // Pending layout runs first so that visible_ matches the current offset. A row out of view gives
  // null.
  layoutIfNeeded();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<TableViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
  layoutIfNeeded();
  std::vector<IndexPath> out;
  for (auto& [ip, cell] : visible_) out.push_back(ip);
  return out;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const {
  for (auto& [ip, c] : visible_) {
    if (c.get() == cell) return ip;
  }
  return std::nullopt;
}

std::shared_ptr<View> TableView::headerViewForSection(int section) {
  layoutIfNeeded();
  auto it = headers_.find(section);
  return it == headers_.end() ? nullptr : it->second;
}

std::shared_ptr<View> TableView::footerViewForSection(int section) {
  layoutIfNeeded();
  auto it = footers_.find(section);
  return it == footers_.end() ? nullptr : it->second;
}

// ---- reloads ----

void TableView::reloadData() {
  loaded_ = true;
  heightCache_.clear();
  // Paths may now mean other rows, so the selection is not carried over.
  selected_.reset();
  computeGeometry();
  layoutVisible({}, true);
}

void TableView::reloadSections(const std::vector<int>& sections, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  std::size_t before = sections_.size();
  computeGeometry();
  if (sections_.size() != before) {
    qWarning() << "ui: reloadSections changed the number of sections; reloading all";
    return reloadData();
  }
  std::vector<IndexPath> reload;
  for (int s : sections) {
    // Row -1 stands for the section's header and footer, which layoutVisible then rebuilds along
    // with the rows.
    reload.push_back({s, -1});
    for (int r = 0; r < numberOfRows(s); ++r) reload.push_back({s, r});
    // The section may have shrunk, so cells shown for its former rows are listed as well.
    for (auto it = visible_.begin(); it != visible_.end(); ++it) {
      if (it->first.section == s) reload.push_back(it->first);
    }
    if (selected_ && selected_->section == s) selected_.reset();
  }
  layoutVisible(reload, false);
}

void TableView::reloadRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  std::vector<std::size_t> before;
  for (auto& s : sections_) before.push_back(s.rows.size());
  computeGeometry();
  std::vector<std::size_t> after;
  for (auto& s : sections_) after.push_back(s.rows.size());
  // Only contents may change here. Counts are compared section by section, so a row that went from
  // one section to another also leads to a full reload.
  if (before != after) {
    qWarning() << "ui: reloadRows changed the number of rows; reloading all";
    return reloadData();
  }
  for (const auto& ip : rows) {
    for (auto it = heightCache_.begin(); it != heightCache_.end();) {
      it = it->first.second == ip ? heightCache_.erase(it) : std::next(it);
    }
  }
  // selected_ is left as it was, so a reloaded selected row gets a cell that is selected again.
  layoutVisible(rows, false);
}

void TableView::insertRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  std::vector<std::size_t> before;
  for (auto& s : sections_) before.push_back(s.rows.size());
  computeGeometry();
  // Paths count rows as they are after the insertion, and the data source must already hold the
  // new rows. The set drops duplicates, which would spoil the count below.
  std::set<IndexPath> inserted(rows.begin(), rows.end());
  bool consistent = before.size() == sections_.size();
  for (std::size_t s = 0; consistent && s < sections_.size(); ++s) {
    std::size_t added = static_cast<std::size_t>(
        std::count_if(inserted.begin(), inserted.end(), [&](const IndexPath& ip) { return ip.section == int(s); }));
    consistent = sections_[s].rows.size() == before[s] + added;
  }
  if (!consistent) {
    qWarning() << "ui: inserted rows do not match the data source's counts; reloading all";
    return reloadData();
  }
  // Old rows move down past the inserted ones.
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  std::optional<IndexPath> selection;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    // Pairs each old row with its new place by skipping inserted ones. With three rows and a new
    // row 1, old row 0 stays, 1 becomes 2 and 2 becomes 3; their cells are moved over, not
    // rebuilt.
    int oldRow = 0;
    for (int r = 0; r < static_cast<int>(sections_[s].rows.size()); ++r) {
      IndexPath now{static_cast<int>(s), r};
      if (inserted.count(now)) continue;
      IndexPath was{static_cast<int>(s), oldRow++};
      if (auto it = visible_.find(was); it != visible_.end()) moved[now] = it->second;
      if (selected_ == was) selection = now;
    }
  }
  visible_ = std::move(moved);
  selected_ = selection;
  heightCache_.clear();
  layoutVisible();
}

void TableView::deleteRows(const std::vector<IndexPath>& rows, TableViewRowAnimation) {
  if (!loaded_) return reloadData();
  std::vector<std::size_t> before;
  for (auto& s : sections_) before.push_back(s.rows.size());
  // Unlike in insertRows, paths here count rows as they were before the change.
  std::set<IndexPath> deleted(rows.begin(), rows.end());
  computeGeometry();
  bool consistent = before.size() == sections_.size();
  for (std::size_t s = 0; consistent && s < sections_.size(); ++s) {
    std::size_t removed = static_cast<std::size_t>(
        std::count_if(deleted.begin(), deleted.end(), [&](const IndexPath& ip) { return ip.section == int(s); }));
    // The first test keeps the unsigned subtraction from wrapping around when more rows are named
    // than existed.
    consistent = before[s] >= removed && sections_[s].rows.size() == before[s] - removed;
  }
  if (!consistent) {
    qWarning() << "ui: deleted rows do not match the data source's counts; reloading all";
    return reloadData();
  }
  std::map<IndexPath, std::shared_ptr<TableViewCell>> moved;
  std::optional<IndexPath> selection;
  for (std::size_t s = 0; s < before.size(); ++s) {
    // With four rows and row 1 deleted, old rows 2 and 3 become 1 and 2. If the deleted row was
    // selected, the selection ends up empty.
    int newRow = 0;
    for (int r = 0; r < static_cast<int>(before[s]); ++r) {
      IndexPath was{static_cast<int>(s), r};
      auto it = visible_.find(was);
      if (deleted.count(was)) {
        if (it != visible_.end()) recycle(it->second);
        continue;
      }
      IndexPath now{static_cast<int>(s), newRow++};
      if (it != visible_.end()) moved[now] = it->second;
      if (selected_ == was) selection = now;
    }
  }
  visible_ = std::move(moved);
  selected_ = selection;
  heightCache_.clear();
  layoutVisible();
}

// Cells are not matched up across section changes, so the selection is lost here too.
void TableView::insertSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }
void TableView::deleteSections(const std::vector<int>&, TableViewRowAnimation) { reloadData(); }

void TableView::endUpdates() {
  if (!loaded_) return;
  // Cells still in view are kept and only move to their new frames; their contents are not asked
  // for again.
  computeGeometry();
  layoutVisible();
}

// ---- selection ----

void TableView::selectRow(const std::optional<IndexPath>& ip, bool animated, TableViewScrollPosition position) {
  // Selection made in code: the delegate is not told, unlike in tapRow. No path, or one that does
  // not exist, just clears the old selection.
  ensureLoaded();
  if (selected_) {
    if (auto it = visible_.find(*selected_); it != visible_.end()) it->second->setSelected(false, animated);
  }
  selected_.reset();
  if (!ip || !validIndexPath(*ip)) return;
  selected_ = ip;
  // A row out of view has no cell to mark; layoutVisible selects its cell when it comes in.
  if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true, animated);
  if (position != TableViewScrollPosition::None) scrollToRow(*ip, position, animated);
}

void TableView::deselectRow(const IndexPath& ip, bool animated) {
  if (selected_ != ip) return;
  selected_.reset();
  if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(false, animated);
}

void TableView::scrollToRow(const IndexPath& ip, TableViewScrollPosition position, bool animated) {
  ensureLoaded();
  if (!validIndexPath(ip)) return;
  Rect r = rectForRow(ip);
  double h = bounds().height(), y = contentOffset().y;
  // For a row from 500 to 544 in a view 300 high, Top gives 500, Middle 372 and Bottom 244. None
  // scrolls only as far as needed: from offset 0 to 244, and not at all if the row is in full
  // view.
  switch (position) {
    case TableViewScrollPosition::Top: y = r.y(); break;
    case TableViewScrollPosition::Middle: y = r.midY() - h / 2; break;
    case TableViewScrollPosition::Bottom: y = r.maxY() - h; break;
    case TableViewScrollPosition::None:
      if (r.y() < y) y = r.y();
      else if (r.maxY() > y + h) y = r.maxY() - h;
      break;
  }
  y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
  setContentOffset({contentOffset().x, y}, animated);
}

bool TableView::tapRow(const IndexPath& ip) {
  ensureLoaded();
  if (!allowsSelection_ || !validIndexPath(ip)) return false;
  auto keep = weak_from_this().lock();
  auto d = tableDelegate();
  if (selected_ && *selected_ != ip) {
    // A copy, because deselectRow resets selected_ and the path is needed after that.
    IndexPath previous = *selected_;
    deselectRow(previous, false);
    if (d) d->didDeselectRow(*this, previous);
  }
  // Set before the delegate is told, so it can read the selection or call deselectRow at once.
  // Tapping the selected row again skips the deselect part but reports didSelectRow once more.
  selected_ = ip;
  if (auto it = visible_.find(ip); it != visible_.end()) it->second->setSelected(true, false);
  if (d) d->didSelectRow(*this, ip);
  return true;
}

bool TableView::swipeToDelete(const IndexPath& ip) {
  ensureLoaded();
  auto ds = dataSource();
  if (!ds || !validIndexPath(ip) || !ds->canEditRow(*this, ip)) return false;
  // The table removes nothing here: the data source changes its data and then tells the table, for
  // example through deleteRows.
  ds->commitDelete(*this, ip);
  return true;
}

void TableView::tappedAt(Point p) {
  if (auto ip = indexPathForRowAtPoint(p)) {
    tapRow(*ip);
  } else {
    touchesBegan();
  }
}

}  // namespace ui
