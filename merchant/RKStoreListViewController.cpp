/*
 * Loads the user's managed shops and shows them as a grid that ends in an item for adding a shop.
 * The list is fetched when the view loads and again on an appearance where the stored refresh flag
 * is set. A readable reply replaces storeList_ and reloads the grid. The item count, the cells and
 * the taps all read storeList_, and an index at or past its size stands for the add item.
 */
#include "merchant/RKStoreListViewController.h"

#include "api/UJDataHelper.h"
#include "merchant/RKMerchantStoryboard.h"
#include "merchant/RKStoreListCell.h"
#include "merchant/RKStoreViewController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/Window.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

void RKStoreListViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  getManagerStoreList();
}

void RKStoreListViewController::setUI() {
  setTitle(kTitle);
  view()->setBackgroundColor(ui::Color::whiteColor());
  ui::CollectionViewFlowLayout layout;
  layout.minimumLineSpacing = 0;
  layout.minimumInteritemSpacing = 0;
  // Items are a third of the screen wide with no spacing, so three fill a line: 375 points give
  // 125 each. sizeForItem returns the same size and has to change together with this one.
  layout.itemSize = {ui::Window::screenSize().width / 3, kItemHeight};
  collectionView_ = std::make_shared<ui::CollectionView>(gridFrame(), layout);
  collectionView_->setBackgroundColor(ui::Color::whiteColor());
  // The identifier has to be registered before the grid asks for a cell, because cellForItem
  // dequeues by it and casts the result to RKStoreListCell.
  collectionView_->registerCell(RKStoreListCell::kIdentifier, [] { return std::make_shared<RKStoreListCell>(); });
  collectionView_->setDataSource(selfAs<ui::CollectionViewDataSource>());
  collectionView_->setDelegate(selfAs<ui::CollectionViewDelegate>());
  view()->addSubview(collectionView_);
}

ui::Rect RKStoreListViewController::gridFrame() {
  // The screen's view reaches under the bar.
  const ui::Rect area = view()->bounds();
  // The height left below the bar is held at zero or more, so a view shorter than the bar gives an
  // empty grid and not a negative size.
  return {{0, ui::NavigationBar::height}, {area.width(), std::max(0.0, area.height() - ui::NavigationBar::height)}};
}

void RKStoreListViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  // The view's bounds can differ from those seen in viewDidLoad, so the frame is worked out again
  // before the grid is shown.
  if (collectionView_) collectionView_->setFrame(gridFrame());
  auto flag = foundation::UserDefaults::standardUserDefaults().stringForKey(kNeedRefreshListKey);
  // Just the exact text "1" asks for a reload; a missing flag or another value keeps the shops
  // already loaded.
  if (flag && *flag == "1") getManagerStoreList();
}

void RKStoreListViewController::getManagerStoreList() {
  showProgressHUD();
  // The callbacks hold the screen weakly, so a pending request does not keep it alive and a reply
  // that arrives after it is gone does nothing.
  std::weak_ptr<RKStoreListViewController> weak = selfAs<RKStoreListViewController>();
  UJDataHelper::shareInstance().getManagerStoreListWithSucessedBlock(
      [weak](const std::optional<std::vector<std::shared_ptr<RKManagerStoreModel>>>& shops) {
        auto self = weak.lock();
        if (!self) return;
        self->hideProgressHUD();
        // A missing list differs from an empty one: an empty list is a valid reply and leaves the
        // add item alone in the grid.
        if (!shops) {
          // The reply carried no list we can read: say so instead of leaving the grid as it was
          // without a word.
          self->showAlertMessage(std::string(kUnreadableMessage));
          return;
        }
        // The list is replaced before the reload, because the grid then asks for counts and cells
        // that are read from it.
        self->storeList_ = *shops;
        self->collectionView_->reloadData();
      },
      [weak](const std::optional<std::string>&) {
        // A failed request ends the progress indicator and leaves storeList_ and the grid as they
        // were.
        if (auto self = weak.lock()) self->hideProgressHUD();
      });
}

int RKStoreListViewController::numberOfItems(ui::CollectionView&, int) {
  // The extra one is the add item: three shops give four items, and index 3 is the one that adds.
  return static_cast<int>(storeList_.size()) + 1;
}

std::shared_ptr<ui::CollectionViewCell> RKStoreListViewController::cellForItem(ui::CollectionView& collection,
                                                                             const ui::IndexPath& indexPath) {
  auto cell = std::dynamic_pointer_cast<RKStoreListCell>(
      collection.dequeueReusableCell(RKStoreListCell::kIdentifier, indexPath));
  if (!cell) return nullptr;
  const size_t index = static_cast<size_t>(indexPath.item());
  // With no shops the one item is the add item all the same: it is what a tap on it does.
  if (index >= storeList_.size()) {
    cell->setCellWithLogo(kAddImage, kAddTitle);
    cell->storeName()->setTextColor(ui::Color::blackColor());
    return cell;
  }
  const RKManagerStoreModel& shop = *storeList_[index];
  const std::string name = shop.name.value_or("");
  const std::string status = shop.auditStatus.value_or("");
  std::string shown = name;
  ui::Color color = ui::Color::blackColor();
  // Status "0" and "2" add a suffix and switch to the pending colour. Any other status, or none,
  // shows the plain name in black.
  if (status == "0") {
    shown = name + "(审核中)";
    color = HexString::colorWithHexString(kPendingColor);
  } else if (status == "2") {
    shown = name + "(审核失败)";
    color = HexString::colorWithHexString(kPendingColor);
  }
  cell->setCellWithLogo(shop.logo.value_or(""), shown);
  // The colour is set for each item, black included, because a reused cell keeps the colour of the
  // shop it showed before.
  cell->storeName()->setTextColor(color);
  return cell;
}

std::optional<ui::Size> RKStoreListViewController::sizeForItem(ui::CollectionView& collection, const ui::IndexPath&) {
  return ui::Size{ui::Window::screenSize().width / 3, kItemHeight};
}

void RKStoreListViewController::didSelectItem(ui::CollectionView& collection, const ui::IndexPath& indexPath) {
  collection.deselectItem(indexPath);
  if (!navigationController()) return;
  const size_t index = static_cast<size_t>(indexPath.item());
  // This test must match the one in cellForItem, so that a tap does what the item shows.
  if (index >= storeList_.size()) {
    sdk::Analytics::shared().event("myhome_shopmanagement_registered");
    auto terms = ui::ScreenFactory::instantiate(RKMerchantStoryboard::kStoryboard,
                                                RKMerchantStoryboard::kShopsClauseIdentifier);
    if (terms) navigationController()->pushViewController(terms, true);
    return;
  }
  auto store = std::make_shared<RKStoreViewController>(storeList_[index]->id.value_or(""));
  navigationController()->pushViewController(store, true);
}
