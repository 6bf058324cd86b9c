/*
 * Declares the two classes behind the mall's goods grid: a cell that is filled from one goods
 * model, and a controller that implements both the data source and the delegate interface of a
 * collection view. Through those interfaces the grid asks for its item count, cells, footer and
 * sizes by index path and reports taps the same way. The goods list, the grid and the pager are
 * state of the controller, readable from outside but replaceable only from within.
 */
#pragma once

#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewDataSource.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <vector>

// Forward declarations are enough here because the classes below only hold these types through
// shared_ptr or name them in references. A source file that calls into one of them must include
// its full header.
class DLNLabel;
class RKOnlineCommodityModel;
class RKPagedListController;

namespace ui {
class CollectionView;
class ImageView;
class Label;
}  // namespace ui

// One goods item of the mall's grid: picture, title, coin-plus-cash price and market price.
class RKUserTimeLimitCell : public ui::CollectionViewCell {
 public:
  static constexpr const char* kIdentifier = "RKUserTimeLimitCell";
  RKUserTimeLimitCell();
  // Reads the model through a const reference, so filling a cell does not change the goods object
  // that the list holds.
  void setCellWithData(const RKOnlineCommodityModel& goods);
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& imageView() const { return imageView_; }
  const std::shared_ptr<DLNLabel>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& moneyLab() const { return moneyLab_; }
  const std::shared_ptr<ui::Label>& marketPriceLab() const { return marketPriceLab_; }

 private:
  std::shared_ptr<ui::ImageView> imageView_;
  std::shared_ptr<DLNLabel> titleLab_;
  std::shared_ptr<ui::Label> moneyLab_;
  std::shared_ptr<ui::Label> marketPriceLab_;
};

// The mall's goods grid: online goods, two to a line, ten a page; a tap opens the goods detail.
class RKUserTimeLimitViewController : public RKBaseController,
                                      public ui::CollectionViewDataSource,
                                      public ui::CollectionViewDelegate {
 public:
  static constexpr int kImageHeight = 418;
  static constexpr int kImageWidth = 344;

  RKUserTimeLimitViewController();
  ~RKUserTimeLimitViewController() override;
  void loadView() override;
  void viewDidLoad() override;

  void refreshData();
  void loadMore();

  // Returns the live list, not a copy. A caller that keeps the reference sees later changes, and
  // its iterators may become invalid when the list grows.
  const std::vector<std::shared_ptr<RKOnlineCommodityModel>>& dataArr() const { return dataArr_; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  int numberOfItems(ui::CollectionView&, int section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForSupplementaryElement(ui::CollectionView&, const std::string& kind,
                                                        const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItem(ui::CollectionView&, const ui::IndexPath&) override;
  std::optional<ui::Size> referenceSizeForFooter(ui::CollectionView&, int) override;
  void didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) override;

 private:
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::vector<std::shared_ptr<RKOnlineCommodityModel>> dataArr_;
  std::shared_ptr<RKPagedListController> pager_;
};
