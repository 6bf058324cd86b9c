/*
 * Shows sections of cells in a scrolling flow and creates views only for what lies in the visible
 * bounds. computeLayout asks the data source and delegate for counts and sizes and stores the
 * frames in sections_; layoutVisible then compares those frames with the bounds, retires cells
 * that left and fetches missing ones. Scrolling runs only the second step, while layout passes and
 * reloads run both. Nothing is computed until the first layout, query or reload sets loaded_.
 * Selection is a single index path kept apart from the cells, so it outlives their reuse.
 */
#include "platform/ui/CollectionView.h"

#include <QDebug>

#include <set>

namespace ui {

CollectionView::CollectionView(const Rect& frame, CollectionViewFlowLayout layout)
    : ScrollView(frame), layout_(layout) {
  setBackgroundColor(Color::blackColor());
  // Item frames are in content coordinates and do not change with scrolling, so only the set of
  // visible cells is brought up to date.
  addScrollObserver([this](ScrollEvent e) {
    if (e == ScrollEvent::DidScroll) layoutVisible();
  });
}

void CollectionView::setLayout(const CollectionViewFlowLayout& layout) {
  layout_ = layout;
  if (loaded_) {
    computeLayout();
    layoutVisible();
  }
}

void CollectionView::setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource) {
  // Only a weak reference is kept, so the caller must own the data source; once it is gone, the
  // view lays out with no sections.
  dataSource_ = std::move(dataSource);
  setNeedsLayout();
}

void CollectionView::setDelegate(std::shared_ptr<CollectionViewDelegate> delegate) {
  delegate_ = delegate;
  ScrollView::setDelegate(delegate);
  setNeedsLayout();
}

void CollectionView::registerCell(const std::string& identifier, CellFactory factory) {
  factories_[identifier] = std::move(factory);
}

std::shared_ptr<CollectionViewCell> CollectionView::dequeueReusableCell(const std::string& identifier,
                                                                        const IndexPath&) {
  auto& pool = pool_[identifier];
  if (!pool.empty()) {
    auto cell = pool.back();
    pool.pop_back();
    cell->prepareForReuse();
    return cell;
  }
  auto it = factories_.find(identifier);
  if (it != factories_.end() && it->second) {
    if (auto cell = it->second()) return cell;
  }
  // Reached when the factory is missing, empty or returns null; the plain cell means callers
  // always get one.
  qWarning() << "ui: no collection cell registered for" << identifier.c_str();
  return std::make_shared<CollectionViewCell>(identifier);
}

void CollectionView::registerSupplementaryView(const std::string& kind, const std::string& identifier,
                                               ViewFactory factory) {
  viewFactories_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<View> CollectionView::dequeueReusableSupplementaryView(const std::string& kind,
                                                                       const std::string& identifier,
                                                                       const IndexPath&) {
  // Supplementary views have no pool: each call builds a new one, or a plain view when no factory
  // delivers.
  auto it = viewFactories_.find({kind, identifier});
  if (it != viewFactories_.end() && it->second) {
    if (auto v = it->second()) return v;
  }
  return std::make_shared<View>();
}

void CollectionView::ensureLoaded() {
  if (loaded_) return;
  // Set before computing, because a data source or delegate that asks the view for its counts from
  // inside computeLayout would otherwise start the computation again without end.
  loaded_ = true;
  computeLayout();
}

void CollectionView::computeLayout() {
  auto ds = dataSource();
  auto d = collectionDelegate();
  int count = ds ? std::max(0, ds->numberOfSections(*this)) : 0;
  sections_.assign(static_cast<std::size_t>(count), Section{});
  const double width = bounds().width();
  const bool horizontal = layout_.scrollDirection == CollectionViewFlowLayout::ScrollDirection::Horizontal;
  double y = 0, x = 0;
  for (int s = 0; s < count; ++s) {
    Section& sec = sections_[static_cast<std::size_t>(s)];
    // A nullopt from the delegate, or a missing delegate, falls back to the layout's own value;
    // the same holds for the spacings and sizes below.
    EdgeInsets inset = (d ? d->insetForSection(*this, s) : std::nullopt).value_or(layout_.sectionInset);
    double lineSpacing = (d ? d->minimumLineSpacing(*this, s) : std::nullopt).value_or(layout_.minimumLineSpacing);
    double itemSpacing =
        (d ? d->minimumInteritemSpacing(*this, s) : std::nullopt).value_or(layout_.minimumInteritemSpacing);
    Size header = (d ? d->referenceSizeForHeader(*this, s) : std::nullopt).value_or(layout_.headerReferenceSize);
    Size footer = (d ? d->referenceSizeForFooter(*this, s) : std::nullopt).value_or(layout_.footerReferenceSize);
    int items = std::max(0, ds->numberOfItems(*this, s));
    std::vector<Size> sizes;
    for (int i = 0; i < items; ++i) {
      sizes.push_back((d ? d->sizeForItem(*this, IndexPath{s, i}) : std::nullopt).value_or(layout_.itemSize));
    }
    if (horizontal) {
      // One row: items left to right.
      x += inset.left;
      // Sections follow one another in the same row and keep empty header and footer frames. With
      // side insets of 10, items 50 wide and a line spacing of 5, two items stand at 10 and 65;
      // the gap after the last is taken back, and x ends at 125.
      for (const Size& size : sizes) {
        sec.items.push_back({x, inset.top, size.width, size.height});
        x += size.width + lineSpacing;
      }
      if (!sizes.empty()) x -= lineSpacing;
      x += inset.right;
      continue;
    }
    sec.header = {0, y, width, header.height};
    y += header.height + inset.top;
    const double available = width - inset.left - inset.right;
    std::size_t i = 0;
    bool firstLine = true;
    while (i < sizes.size()) {
      std::size_t start = i;
      // The first item is taken whatever its width, so a line is never empty and the loop moves
      // on. With 320 available, 100 point items and a spacing of 10 add up to 100, 210 and 320, so
      // three fit; the 0.001 below absorbs rounding in computed widths.
      double used = sizes[i].width;
      ++i;
      while (i < sizes.size() && used + itemSpacing + sizes[i].width <= available + 0.001) {
        used += itemSpacing + sizes[i].width;
        ++i;
      }
      std::size_t n = i - start;
      bool lastLine = i == sizes.size();
      double lineHeight = 0;
      for (std::size_t k = start; k < i; ++k) lineHeight = std::max(lineHeight, sizes[k].height);
      if (!firstLine) y += lineSpacing;
      firstLine = false;
      double spacing = itemSpacing;
      double cursor = inset.left;
      // A lone item is centred, on the last line as well.
      if (n == 1) {
        cursor = inset.left + (available - sizes[start].width) / 2;
      } else if (!lastLine) {
        // Lines before the last are spread to both edges: with no insets, three 90 point items in
        // 320 leave 50, so the gaps grow to 25 and the items start at 0, 115 and 230. The last
        // line keeps the plain spacing and starts at the left.
        double widths = 0;
        for (std::size_t k = start; k < i; ++k) widths += sizes[k].width;
        spacing = (available - widths) / static_cast<double>(n - 1);
      }
      for (std::size_t k = start; k < i; ++k) {
        // Lower items are centred on the height of the line's tallest.
        sec.items.push_back({cursor, y + (lineHeight - sizes[k].height) / 2, sizes[k].width, sizes[k].height});
        cursor += sizes[k].width + spacing;
      }
      y += lineHeight;
    }
    y += inset.bottom;
    sec.footer = {0, y, width, footer.height};
    y += footer.height;
  }
  setContentSize(horizontal ? Size{x, bounds().height()} : Size{width, y});
}

bool CollectionView::valid(const IndexPath& ip) const {
  return ip.section >= 0 && ip.section < static_cast<int>(sections_.size()) && ip.row >= 0 &&
         ip.row < static_cast<int>(sections_[static_cast<std::size_t>(ip.section)].items.size());
}

int CollectionView::numberOfSections() {
  ensureLoaded();
  return static_cast<int>(sections_.size());
}

int CollectionView::numberOfItems(int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return 0;
  return static_cast<int>(sections_[static_cast<std::size_t>(section)].items.size());
}

Rect CollectionView::frameForItem(const IndexPath& ip) {
  ensureLoaded();
  return valid(ip) ? sections_[static_cast<std::size_t>(ip.section)].items[static_cast<std::size_t>(ip.row)] : Rect();
}

Rect CollectionView::frameForSupplementaryView(const std::string& kind, int section) {
  ensureLoaded();
  if (section < 0 || section >= static_cast<int>(sections_.size())) return {};
  const Section& sec = sections_[static_cast<std::size_t>(section)];
  return kind == SectionHeader ? sec.header : sec.footer;
}

std::optional<IndexPath> CollectionView::indexPathForItemAtPoint(Point p) {
  ensureLoaded();
  // The point must be in content coordinates, like the stored frames; where items overlap, the
  // lower index path wins.
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    for (std::size_t i = 0; i < sections_[s].items.size(); ++i) {
      if (sections_[s].items[i].contains(p)) return IndexPath{static_cast<int>(s), static_cast<int>(i)};
    }
  }
  return std::nullopt;
}

void CollectionView::layoutVisible(const std::vector<IndexPath>& reload, bool all) {
  if (!loaded_) return;
  // Holds the view alive while the data source runs, as that code may drop the last outside
  // reference.
  auto keep = weak_from_this().lock();
  Rect view = bounds();
  std::set<IndexPath> forced(reload.begin(), reload.end());
  std::set<IndexPath> needed;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    for (std::size_t i = 0; i < sections_[s].items.size(); ++i) {
      if (sections_[s].items[i].intersects(view)) needed.insert({static_cast<int>(s), static_cast<int>(i)});
    }
  }
  // Old cells go before new ones are requested, so cellForItem can take them back from the pool in
  // the same pass.
  for (auto it = visible_.begin(); it != visible_.end();) {
    if (all || forced.count(it->first) || !needed.count(it->first)) {
      it->second->removeFromSuperview();
      it->second->setSelected(false);
      if (!it->second->reuseIdentifier().empty()) pool_[it->second->reuseIdentifier()].push_back(it->second);
      it = visible_.erase(it);
    } else {
      ++it;
    }
  }
  auto ds = dataSource();
  for (const IndexPath& ip : needed) {
    auto it = visible_.find(ip);
    if (it == visible_.end()) {
      auto cell = ds ? ds->cellForItem(*this, ip) : nullptr;
      if (!cell) cell = std::make_shared<CollectionViewCell>();
      it = visible_.emplace(ip, cell).first;
      // Cells are unselected when they retire, so the mark is restored from selected_ when the
      // item comes back into view.
      cell->setSelected(selected_ == ip);
      // Index 0 puts cells beneath the headers and footers, which are added on top.
      insertSubview(cell, 0);
    }
    it->second->setFrame(frameForItem(ip));
    it->second->layoutIfNeeded();
  }
  // Headers and footers of the sections in view.
  for (auto it = supplementary_.begin(); it != supplementary_.end();) {
    // The key is the section with 0 for its header or 1 for its footer. A reload may have removed
    // the section, and then both go.
    const Section* sec = it->first.first < static_cast<int>(sections_.size())
                             ? &sections_[static_cast<std::size_t>(it->first.first)] : nullptr;
    Rect r = sec ? (it->first.second == 0 ? sec->header : sec->footer) : Rect();
    if (all || !sec || !r.intersects(view)) {
      it->second->removeFromSuperview();
      it = supplementary_.erase(it);
    } else {
      ++it;
    }
  }
  if (!ds) return;
  for (std::size_t s = 0; s < sections_.size(); ++s) {
    for (int kind = 0; kind < 2; ++kind) {
      Rect r = kind == 0 ? sections_[s].header : sections_[s].footer;
      if (r.height() <= 0 || !r.intersects(view)) continue;
      auto key = std::make_pair(static_cast<int>(s), kind);
      auto it = supplementary_.find(key);
      if (it == supplementary_.end()) {
        auto v = ds->viewForSupplementaryElement(*this, kind == 0 ? SectionHeader : SectionFooter,
                                                 IndexPath{static_cast<int>(s), 0});
        // A null answer is not remembered, so the question comes again at the next pass.
        if (!v) continue;
        it = supplementary_.emplace(key, v).first;
        addSubview(v);
      }
      it->second->setFrame(r);
    }
  }
}

void CollectionView::layoutSubviews() {
  bool first = !loaded_;
  ensureLoaded();
  // On the first pass ensureLoaded has just computed the frames; later passes compute again
  // because the width may have changed.
  if (!first) computeLayout();
  layoutVisible();
}

void CollectionView::reloadData() {
  loaded_ = true;
  // Cleared before the cells are rebuilt, because layoutVisible reads it to mark them.
  selected_.reset();
  computeLayout();
  layoutVisible({}, true);
}

void CollectionView::reloadSections(const std::vector<int>& sections) {
  if (!loaded_) return reloadData();
  computeLayout();
  // The paths are gathered first because layoutVisible erases from visible_. Cells out of view
  // need nothing: they are built when they scroll in.
  std::vector<IndexPath> reload;
  for (auto& [ip, cell] : visible_) {
    if (std::find(sections.begin(), sections.end(), ip.section) != sections.end()) reload.push_back(ip);
  }
  layoutVisible(reload, false);
}

void CollectionView::reloadItems(const std::vector<IndexPath>& items) {
  if (!loaded_) return reloadData();
  computeLayout();
  layoutVisible(items, false);
}

std::shared_ptr<CollectionViewCell> CollectionView::cellForItem(const IndexPath& ip) {
  // Runs a pending layout first, so the answer fits the current bounds; an item out of view gives
  // null.
  layoutIfNeeded();
  auto it = visible_.find(ip);
  return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<CollectionViewCell>> CollectionView::visibleCells() {
  layoutIfNeeded();
  std::vector<std::shared_ptr<CollectionViewCell>> out;
  for (auto& [ip, cell] : visible_) out.push_back(cell);
  return out;
}

std::optional<IndexPath> CollectionView::indexPathForCell(const CollectionViewCell* cell) const {
  for (auto& [ip, c] : visible_) {
    if (c.get() == cell) return ip;
  }
  return std::nullopt;
}

void CollectionView::selectItem(const std::optional<IndexPath>& ip) {
  if (selected_) {
    if (auto it = visible_.find(*selected_); it != visible_.end()) it->second->setSelected(false);
  }
  // No delegate is told, and the item need not be in view: layoutVisible marks its cell when it
  // appears.
  selected_ = ip;
  if (ip) {
    if (auto it = visible_.find(*ip); it != visible_.end()) it->second->setSelected(true);
  }
}

void CollectionView::deselectItem(const IndexPath& ip) {
  if (selected_ == ip) selectItem(std::nullopt);
}

bool CollectionView::tapItem(const IndexPath& ip) {
  ensureLoaded();
  if (!allowsSelection_ || !valid(ip)) return false;
  auto keep = weak_from_this().lock();
  auto d = collectionDelegate();
  if (selected_ && *selected_ != ip) {
    // Copied because deselectItem clears selected_. Tapping the item already selected skips this
    // block but still reports didSelectItem.
    IndexPath previous = *selected_;
    deselectItem(previous);
    if (d) d->didDeselectItem(*this, previous);
  }
  selectItem(ip);
  if (d) d->didSelectItem(*this, ip);
  return true;
}

void CollectionView::scrollToItem(const IndexPath& ip, bool animated) {
  Rect r = frameForItem(ip);
  Point o = contentOffset();
  Rect b = bounds();
  // Moves only as far as needed: an item from 150 to 190 in a view 100 high at offset 0 gives an
  // offset of 90, and one fully in view asks for no move.
  if (r.y() < o.y) o.y = r.y();
  else if (r.maxY() > o.y + b.height()) o.y = r.maxY() - b.height();
  if (r.x() < o.x) o.x = r.x();
  else if (r.maxX() > o.x + b.width()) o.x = r.maxX() - b.width();
  Point lo = minimumContentOffset(), hi = maximumContentOffset();
  setContentOffset({std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)}, animated);
}

void CollectionView::tappedAt(Point p) {
  if (auto ip = indexPathForItemAtPoint(p)) {
    tapItem(*ip);
  } else {
    touchesBegan();
  }
}

}  // namespace ui
