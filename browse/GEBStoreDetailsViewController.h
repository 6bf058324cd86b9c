#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class RKAdListModel;
class RKPagedListController;
class RKStoreDetailModel;

// One shop as a consumer sees it ("商家信息"): logo, name, followers and number of ads above the
// shop's ads, ten a page (the first page 2.0 s after opening, like every refresh; load-more after
// 1.0 s), and a follow button in the bar. An ad opens its detail without the earning controls.
class GEBStoreDetailsViewController : public RKBaseController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "GEBStoreDetailsViewController";
  static constexpr const char* kTitle = "商家信息";
  static constexpr const char* kFollowedToast = "关注商家成功";
  static constexpr int kImageHeight = 414;
  static constexpr double kRowHeight = 320;

  // {"storeId": "7", "isFromCollectStore": true}; the id may also come as a number.
  static std::shared_ptr<GEBStoreDetailsViewController> withArguments(const Json& arguments);
  ~GEBStoreDetailsViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  const std::string& storeId() const { return storeId_; }
  void setStoreId(const std::string& storeId) { storeId_ = storeId; }
  bool isFromCollectStore() const { return isFromCollectStore_; }
  void setIsFromCollectStore(bool isFromCollectStore) { isFromCollectStore_ = isFromCollectStore; }

  // Follows the shop, or unfollows it when followed; nothing before the shop record has come.
  void clickFollowBtn();

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(adsArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 12; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<RKStoreDetailModel>& storeInfo() const { return storeInfo_; }
  const std::vector<std::shared_ptr<RKAdListModel>>& adsArr() const { return adsArr_; }
  const std::shared_ptr<ui::TableView>& storeTableView() const { return storeTableView_; }
  const std::shared_ptr<ui::ImageView>& logoImgView() const { return logoImgView_; }
  const std::shared_ptr<ui::Label>& storeNameLab() const { return storeNameLab_; }
  const std::shared_ptr<ui::Label>& followLab() const { return followLab_; }
  const std::shared_ptr<ui::Label>& adCountLabel() const { return adCountLabel_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

 private:
  void buildHeader();
  void getStoreInfo();

  std::string storeId_;
  bool isFromCollectStore_ = false;
  std::shared_ptr<RKStoreDetailModel> storeInfo_;
  std::vector<std::shared_ptr<RKAdListModel>> adsArr_;
  std::shared_ptr<ui::TableView> storeTableView_;
  std::shared_ptr<ui::ImageView> logoImgView_;
  std::shared_ptr<ui::Label> storeNameLab_, followLab_, adCountLabel_;
  std::shared_ptr<ui::ProgressHUD> storeHUD_;
  std::shared_ptr<RKPagedListController> pager_;
};
