#pragma once

#include "platform/ui/Geometry.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class RKAdsModel;
class RKManagerStoreModel;
class RKPagedListController;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
class View;
}  // namespace ui

// One ad of the manager's lists: its picture and one of three text groups (0: title and status;
// 1: title, period and remaining answers; 2: title, reason and a button).
class GEBADManagerCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "GEBADManagerCell";
  static constexpr const char* kPlaceholderImage = "ad_pic_pbackground";

  GEBADManagerCell();

  // Fills the row when the texts fit the group (2 texts for group 0, 3 for groups 1 and 2);
  // otherwise the group's labels keep what they showed. An unknown group changes only the picture.
  void setUIWithType(int type, const std::string& img, const std::vector<std::string>& textAry,
                     std::function<void()> clickBtnBlock);
  void clickBtn();

  const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<ui::View>& type0View() const { return type0View_; }
  const std::shared_ptr<ui::View>& type1View() const { return type1View_; }
  const std::shared_ptr<ui::View>& type2View() const { return type2View_; }
  const std::shared_ptr<ui::Label>& title0Label() const { return title0Label_; }
  const std::shared_ptr<ui::Label>& details0Label() const { return details0Label_; }
  const std::shared_ptr<ui::Label>& title1Label() const { return title1Label_; }
  const std::shared_ptr<ui::Label>& details1Label() const { return details1Label_; }
  const std::shared_ptr<ui::Label>& more1Label() const { return more1Label_; }
  const std::shared_ptr<ui::Label>& title2Label() const { return title2Label_; }
  const std::shared_ptr<ui::Label>& details2Label() const { return details2Label_; }
  const std::shared_ptr<ui::Button>& enter2Btn() const { return enter2Btn_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::View> type0View_, type1View_, type2View_;
  std::shared_ptr<ui::Label> title0Label_, details0Label_, title1Label_, details1Label_, more1Label_,
      more1Caption_, title2Label_, details2Label_;
  std::shared_ptr<ui::Button> enter2Btn_;
  std::function<void()> clikBtnBlock_;
};

// One of the ad manager's three lists: kind 0 the ads on line, 1 those waiting for audit or
// rejected, 2 those taken off line.
class GEBADManagerItemVC : public RKBaseController, public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  static constexpr double kRowHeight = 168;
  static constexpr int kPageSize = 6;
  static constexpr const char* kReviewingText = "审核中";
  static constexpr const char* kRejectedFormat = "审核不通过,";
  static constexpr const char* kRepublishTitle = "再次发布";
  static constexpr const char* kEmptyText = "暂无广告";

  using ClickCellBlock = std::function<void(const std::shared_ptr<RKAdsModel>& ad, long row)>;
  using ClickCellBtnBlock =
      std::function<void(const std::shared_ptr<RKAdsModel>& ad, const std::shared_ptr<RKManagerStoreModel>& shop)>;

  explicit GEBADManagerItemVC(unsigned currentType);
  ~GEBADManagerItemVC() override;

  unsigned currentType() const { return currentType_; }
  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  void setClickCellBlock(ClickCellBlock block) { clickCellBlock_ = std::move(block); }
  void setClickCellBtnBlock(ClickCellBtnBlock block) { clickCellBtnBlock_ = std::move(block); }

  // Keeps the shop and asks for the first page at once; its rows replace the list's.
  void refreshDataWithStore(std::shared_ptr<RKManagerStoreModel> store);
  // Puts the page's view at `frame` in the manager's scroll view, its list filling it.
  void placeAt(const ui::Rect& frame);

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::View>& noDataView() const { return noDataView_; }
  const std::vector<std::shared_ptr<RKAdsModel>>& adsArr() const { return adsArr_; }
  const std::shared_ptr<RKPagedListController>& pager() const { return pager_; }

  // The texts a row of this kind shows for an ad (empty: the row is not filled), and whether its
  // button is on; the button exists only on group 2.
  struct RowContent {
    int group = -1;
    std::vector<std::string> texts;
    bool buttonEnabled = false;
  };
  static RowContent rowContent(unsigned kind, const RKAdsModel& ad, const RKManagerStoreModel* shop);

  void viewDidLoad() override;
  int numberOfRows(ui::TableView&, int) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath&) override { return kRowHeight; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  unsigned currentType_;
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  ClickCellBlock clickCellBlock_;
  ClickCellBtnBlock clickCellBtnBlock_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::View> noDataView_;
  std::vector<std::shared_ptr<RKAdsModel>> adsArr_;
  std::shared_ptr<RKPagedListController> pager_;
};
