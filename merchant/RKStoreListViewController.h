#pragma once

#include "platform/ui/CollectionViewDataSource.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <vector>

class RKManagerStoreModel;

namespace ui {
class CollectionView;
}

// The shops the signed-in user manages, as a grid of three to a line with one last item that
// adds a shop. A shop opens its store home; the last item opens the merchant terms page.
class RKStoreListViewController : public RKBaseController,
                                  public ui::CollectionViewDataSource,
                                  public ui::CollectionViewDelegate {
 public:
  static constexpr const char* kTitle = "店铺列表";
  static constexpr const char* kNeedRefreshListKey = "USERDEFAULTS_STORE_NEED_REFREASH_LIST";
  static constexpr const char* kAddTitle = "添加店铺";
  static constexpr const char* kAddImage = "ph_storeadd";
  static constexpr const char* kPendingColor = "#e3383e";
  // A reply whose shop list cannot be read.
  static constexpr const char* kUnreadableMessage = "店铺列表加载失败，请稍后再试";
  static constexpr double kItemHeight = 123;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // Loads the managed shops behind the progress indicator.
  void getManagerStoreList();

  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::vector<std::shared_ptr<RKManagerStoreModel>>& storeList() const { return storeList_; }

  // ---- grid ----
  int numberOfItems(ui::CollectionView&, int section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView&, const ui::IndexPath& indexPath) override;
  std::optional<ui::Size> sizeForItem(ui::CollectionView&, const ui::IndexPath&) override;
  void didSelectItem(ui::CollectionView&, const ui::IndexPath& indexPath) override;

 private:
  void setUI();
  ui::Rect gridFrame();

  std::shared_ptr<ui::CollectionView> collectionView_;
  std::vector<std::shared_ptr<RKManagerStoreModel>> storeList_;
};
