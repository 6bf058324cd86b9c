#pragma once

#include "adpublish/RKAdPublishInputs.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TableViewCell.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>

class RKAdReleaseModel;
class RKAdsModel;
class RKManagerStoreModel;

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class TableView;
}  // namespace ui

// The ad's picture with its title over it, as the consumer's list shows it.
class RKAdPreviewPicCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdPreviewPicCell";
  static constexpr const char* kPlaceholder = "ph_addetail";
  RKAdPreviewPicCell();
  void setCellWithImg(const ui::Image& img, const std::optional<std::string>& title);
  // The picture of an address, the placeholder until it arrives.
  void setCellWithImgStr(const std::string& imgStr, const std::optional<std::string>& title);
  const std::shared_ptr<ui::ImageView>& adImg() const { return adImg_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> adImg_;
  std::shared_ptr<ui::Label> titleLab_;
};

// A row with one time label; registered with the preview's table, no row shows it.
class RKAdPreviewTimeCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdPreviewTimeCell";
  RKAdPreviewTimeCell();
  const std::shared_ptr<ui::Label>& adTime() const { return adTime_; }

 private:
  std::shared_ptr<ui::Label> adTime_;
};

// The third step of publishing: the ad as consumers will see it. A default-template ad shows as
// the ad detail does (picture, title, privileges, text and end day); a big-picture ad as a flyer,
// a header with title, privileges and end day above the whole picture. Changes nothing in the
// record; "下一步" opens the delivery parameters with the same record.
class RKAdPreviewViewController : public RKBaseController,
                                  public RKAdPublishInputs,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "预览广告";
  static constexpr const char* kNextTitle = "下一步";
  static constexpr double kFlyerHeaderHeight = 124;
  static constexpr double kFlyerPrivilegeHeight = 30;
  static constexpr double kPicRowHeight = 217;
  static constexpr double kPrivilegeLine = 18;

  enum Section { kStatusSection = 0, kAdSection = 1 };
  enum AdRow { kPicRow = 0, kTitleRow = 1, kPrivilegeRow = 2, kOvbPrivilegeRow = 3, kInfoRow = 4 };

  RKAdPreviewViewController();
  ~RKAdPreviewViewController() override;

  // ---- inputs ----
  void setAdReleaseModel(std::shared_ptr<RKAdReleaseModel> adReleaseModel) override {
    adReleaseModel_ = std::move(adReleaseModel);
  }
  void setAdImg(const ui::Image& adImg) override { adImg_ = adImg; }
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) override { storeInfo_ = std::move(storeInfo); }
  void setAdInfo(std::shared_ptr<RKAdsModel> adInfo) override { adInfo_ = std::move(adInfo); }
  const std::shared_ptr<RKAdReleaseModel>& adReleaseModel() const { return adReleaseModel_; }
  const ui::Image& adImg() const { return adImg_; }
  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  const std::shared_ptr<RKAdsModel>& adInfo() const { return adInfo_; }

  // ---- views ----
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<ui::ScrollView>& DMScrollView() const { return DMScrollView_; }
  const std::shared_ptr<ui::View>& DMDetailView() const { return DMDetailView_; }
  double DMDetailViewHeight() const { return DMDetailViewHeight_; }
  const std::shared_ptr<ui::Label>& DMTitleLab() const { return DMTitleLab_; }
  const std::shared_ptr<ui::View>& DMVipDetailView() const { return DMVipDetailView_; }
  const std::shared_ptr<ui::Label>& DMVipDetailLab() const { return DMVipDetailLab_; }
  const std::shared_ptr<ui::View>& DMovbVipDetailView() const { return DMovbVipDetailView_; }
  const std::shared_ptr<ui::Label>& DMovbVipDetailLab() const { return DMovbVipDetailLab_; }
  const std::shared_ptr<ui::Label>& DMOutdateLab() const { return DMOutdateLab_; }
  const std::shared_ptr<ui::ImageView>& DMImageView() const { return DMImageView_; }
  long DMScrollViewContentHeight() const { return DMScrollViewContentHeight_; }

  // ---- screen ----
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;
  void viewWillAppear(bool animated) override;

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int section) override { return section == kStatusSection ? 1 : 5; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

  // "下一步": the delivery parameters with the same record.
  void clickNextStepBtn();

  // The promotion end as milliseconds since 1970 ("%f"), read from a day as the record holds it
  // ("yyyy.MM.dd", or "yyyy-MM-dd" after a send); "0.000000" for anything else.
  static std::string promotionEndMillis(const std::optional<std::string>& day);

 private:
  void buildViews();
  void layoutViews();
  void buildFlyer();
  void placeFlyerPicture(const ui::Image& picture);
  bool isSelected(int row) const;
  std::optional<std::string> policy(int row) const;
  void fillCell(ui::TableViewCell& cell, const ui::IndexPath& indexPath);

  std::shared_ptr<RKAdReleaseModel> adReleaseModel_;
  ui::Image adImg_;
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  std::shared_ptr<RKAdsModel> adInfo_;

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> doneBtn_;
  std::shared_ptr<ui::ScrollView> DMScrollView_;
  std::shared_ptr<ui::View> DMDetailView_;
  double DMDetailViewHeight_ = kFlyerHeaderHeight;
  std::shared_ptr<ui::Label> DMTitleLab_;
  std::shared_ptr<ui::View> DMVipDetailView_;
  std::shared_ptr<ui::Label> DMVipDetailLab_;
  double DMVipDetailViewHeight_ = kFlyerPrivilegeHeight;
  std::shared_ptr<ui::View> DMovbVipDetailView_;
  std::shared_ptr<ui::Label> DMovbVipDetailLab_;
  double DMovbVipDetailViewHeight_ = kFlyerPrivilegeHeight;
  std::shared_ptr<ui::Label> DMOutdateLab_;
  std::shared_ptr<ui::ImageView> DMImageView_;
  long DMScrollViewContentHeight_ = 0;
  // The measured rows' sizing cells: the screen's own, so that they go with it, while the
  // application object still exists.
  std::shared_ptr<ui::TableViewCell> titleSizingCell_;
  std::shared_ptr<ui::TableViewCell> infoSizingCell_;
  std::shared_ptr<ui::TableViewCell> vipSizingCell_;
};
