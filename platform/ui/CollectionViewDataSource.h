/*
 * Defines the two interfaces through which a collection view gets its content and its variations.
 * A data source has to supply item counts and cells; everything in the delegate is optional. Each
 * callback receives the asking view, so one object can serve several of them.
 */
#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

// Forward declarations are enough for references and shared pointers, and they avoid a circular
// include, since CollectionView.h includes this header.
class CollectionView;
class CollectionViewCell;
class View;

// Where a collection view's items come from.
class CollectionViewDataSource {
 public:
  virtual ~CollectionViewDataSource() = default;
  virtual int numberOfSections(CollectionView&) { return 1; }
  virtual int numberOfItems(CollectionView&, int section) = 0;
  virtual std::shared_ptr<CollectionViewCell> cellForItem(CollectionView&, const IndexPath& indexPath) = 0;
  // kind: CollectionView::SectionHeader or CollectionView::SectionFooter.
  virtual std::shared_ptr<View> viewForSupplementaryElement(CollectionView&, const std::string& kind,
                                                            const IndexPath& indexPath) {
    return nullptr;
  }
};

// Sizes and selection of a collection view with a flow layout; absent answers use the layout's.
class CollectionViewDelegate : public ScrollViewDelegate {
 public:
  virtual std::optional<Size> sizeForItem(CollectionView&, const IndexPath&) { return std::nullopt; }
  virtual std::optional<EdgeInsets> insetForSection(CollectionView&, int) { return std::nullopt; }
  // An empty optional differs from zero: returning 0.0 asks for no spacing, while nullopt leaves
  // the layout's minimumLineSpacing in force.
  virtual std::optional<double> minimumLineSpacing(CollectionView&, int) { return std::nullopt; }
  virtual std::optional<double> minimumInteritemSpacing(CollectionView&, int) { return std::nullopt; }
  virtual std::optional<Size> referenceSizeForHeader(CollectionView&, int) { return std::nullopt; }
  virtual std::optional<Size> referenceSizeForFooter(CollectionView&, int) { return std::nullopt; }
  virtual void didSelectItem(CollectionView&, const IndexPath&) {}
  virtual void didDeselectItem(CollectionView&, const IndexPath&) {}
};

}  // namespace ui
