#pragma once

#include "platform/foundation/Json.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class RKPagedListController;
class RKShopsModel;

// One followed shop: logo, name, followers, ads, and the new-ads mark.
class DLNCollectStoreCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "DLNCollectStoreCell";
  static constexpr const char* kPlaceholderImage = "ph_store_logo";

  DLNCollectStoreCell();
  // The industry is not shown.
  void setCellWithIcon(const std::string& icon, const std::string& storeName, const std::string& industryName,
                       bool isShowNewMark, const std::string& favarite, const std::string& adCount);
  void layoutSubviews() override;

  const std::shared_ptr<ui::ImageView>& iconImgView() const { return iconImgView_; }
  const std::shared_ptr<ui::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<ui::Label>& favariteLabel() const { return favariteLabel_; }
  const std::shared_ptr<ui::Label>& adCountLabel() const { return adCountLabel_; }
  const std::shared_ptr<ui::Label>& storeNewMark() const { return storeNewMark_; }

 private:
  std::shared_ptr<ui::ImageView> iconImgView_;
  std::shared_ptr<ui::Label> titleLabel_, favariteLabel_, adCountLabel_;
  // The new-ads mark: a small red "新" badge.
  std::shared_ptr<ui::Label> storeNewMark_;
};

// The shops the consumer follows ("关注商家"), ten a page, with pull-to-refresh (after 2.0 s) and
// load-more (after 1.0 s). A shop whose latest ad audit time differs from the one it had when the
// consumer last opened it from here carries the new-ads mark; the times opened are kept on the
// device under kNewMarkKey (shop id -> audit time text), for every account.
class DLNCollectStoreViewController : public RKBaseController,
                                      public ui::TableViewDataSource,
                                      public ui::TableViewDelegate {
 public:
  static constexpr const char* kIdentifier = "DLNCollectStoreViewController";
  static constexpr const char* kTitle = "关注商家";
  static constexpr const char* kEmptyText = "还没有关注的商家";
  static constexpr const char* kNewMarkKey = "USERDEFAULTS_USER_FAVORITESHOP_NEWMARK";
  static constexpr double kRowHeight = 90;

  // Whether a shop shows the new-ads mark against a mark dictionary.
  static bool showsNewMark(const RKShopsModel& shop, const Json& marks);

  ~DLNCollectStoreViewController() override;
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  int numberOfRows(ui::TableView&, int) override { return static_cast<int>(storeArr_.size()); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 0.1; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.1; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  const std::shared_ptr<ui::TableView>& collectTableView() const { return collectTableView_; }
  const std::shared_ptr<ui::Label>& noDataLabel() const { return noDataLabel_; }
  const std::vector<std::shared_ptr<RKShopsModel>>& storeArr() const { return storeArr_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

 private:
  void reloadList();

  std::shared_ptr<ui::TableView> collectTableView_;
  std::shared_ptr<ui::Label> noDataLabel_;
  std::vector<std::shared_ptr<RKShopsModel>> storeArr_;
  Json p_clickStoreDic_ = Json::object();
  std::shared_ptr<RKPagedListController> pager_;
};
