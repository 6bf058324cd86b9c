/*
 * Declares a scrolling grid that asks a data source for content and a delegate for sizes and
 * selection events, holding both weakly, so their owners must keep them alive. Geometry and views
 * are stored apart: sections_ holds rectangles for headers, footers and items, while visible_ and
 * supplementary_ hold the views themselves. Cells and section views come from factories registered
 * under an identifier and are obtained through the dequeue methods. Inserting or deleting items
 * runs a full reload instead of an incremental update.
 */
#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

// A grid of items in sections, laid out by a flow layout. Only items in view have cells.
class CollectionView : public ScrollView {
 public:
  // These are plain char pointers, so compare a kind as std::string: == between two char pointers
  // compares addresses, not text.
  static constexpr const char* SectionHeader = "UICollectionElementKindSectionHeader";
  static constexpr const char* SectionFooter = "UICollectionElementKindSectionFooter";
  using CellFactory = std::function<std::shared_ptr<CollectionViewCell>()>;
  using ViewFactory = std::function<std::shared_ptr<View>()>;

  CollectionView(const Rect& frame, CollectionViewFlowLayout layout);

  // A write through this reference changes layout_ in place, without passing through setLayout.
  CollectionViewFlowLayout& layout() { return layout_; }
  void setLayout(const CollectionViewFlowLayout& layout);
  // Null when no data source was set or it has been destroyed; the returned pointer keeps it alive
  // while the caller holds it.
  std::shared_ptr<CollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
  void setDataSource(std::weak_ptr<CollectionViewDataSource> dataSource);
  std::shared_ptr<CollectionViewDelegate> collectionDelegate() const { return delegate_.lock(); }
  void setDelegate(std::shared_ptr<CollectionViewDelegate> delegate);
  bool allowsSelection() const { return allowsSelection_; }
  // Changes only the flag: an item that is already selected stays in selected_.
  void setAllowsSelection(bool allows) { allowsSelection_ = allows; }

  void registerCell(const std::string& identifier, CellFactory factory);
  // Never null: an unregistered identifier gives a plain cell.
  std::shared_ptr<CollectionViewCell> dequeueReusableCell(const std::string& identifier, const IndexPath& indexPath);
  void registerSupplementaryView(const std::string& kind, const std::string& identifier, ViewFactory factory);
  std::shared_ptr<View> dequeueReusableSupplementaryView(const std::string& kind, const std::string& identifier,
                                                         const IndexPath& indexPath);

  void reloadData();
  void reloadSections(const std::vector<int>& sections);
  void reloadItems(const std::vector<IndexPath>& items);
  // The index paths are ignored here and in deleteItems, so changing one item costs as much as
  // reloadData.
  void insertItems(const std::vector<IndexPath>& items) { reloadData(); }
  void deleteItems(const std::vector<IndexPath>& items) { reloadData(); }

  int numberOfSections();
  int numberOfItems(int section);
  Rect frameForItem(const IndexPath& indexPath);
  Rect frameForSupplementaryView(const std::string& kind, int section);
  std::optional<IndexPath> indexPathForItemAtPoint(Point point);
  std::shared_ptr<CollectionViewCell> cellForItem(const IndexPath& indexPath);
  std::vector<std::shared_ptr<CollectionViewCell>> visibleCells();
  std::optional<IndexPath> indexPathForCell(const CollectionViewCell* cell) const;

  void selectItem(const std::optional<IndexPath>& indexPath);
  void deselectItem(const IndexPath& indexPath);
  std::optional<IndexPath> selectedItem() const { return selected_; }
  // A user's tap on an item.
  bool tapItem(const IndexPath& indexPath);
  void scrollToItem(const IndexPath& indexPath, bool animated);

  void layoutSubviews() override;

 protected:
  void tappedAt(Point contentPoint) override;

 private:
  // Holds geometry and no views, so it can describe items that have no cell.
  struct Section {
    Rect header, footer;
    std::vector<Rect> items;
  };
  void ensureLoaded();
  void computeLayout();
  void layoutVisible(const std::vector<IndexPath>& reload = {}, bool all = false);
  bool valid(const IndexPath& ip) const;

  CollectionViewFlowLayout layout_;
  std::weak_ptr<CollectionViewDataSource> dataSource_;
  // Weak although setDelegate takes a shared_ptr: this member does not keep the delegate alive.
  std::weak_ptr<CollectionViewDelegate> delegate_;
  bool allowsSelection_ = true;
  bool loaded_ = false;
  std::vector<Section> sections_;
  // A map sorts its keys, so IndexPath needs a strict ordering, and a walk over the cells follows
  // it.
  std::map<IndexPath, std::shared_ptr<CollectionViewCell>> visible_;
  // The footer of section 2, for example, has the key {2, 1}.
  std::map<std::pair<int, int>, std::shared_ptr<View>> supplementary_;  // (section, 0 header / 1 footer)
  std::map<std::string, CellFactory> factories_;
  std::map<std::string, std::vector<std::shared_ptr<CollectionViewCell>>> pool_;
  std::map<std::pair<std::string, std::string>, ViewFactory> viewFactories_;
  // A single optional, so at most one item is selected at a time.
  std::optional<IndexPath> selected_;
};

}  // namespace ui
