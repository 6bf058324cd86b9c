#pragma once

#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

class RKAdsModel;
class RKInterestsModel;
class RKManagerStoreModel;
class RKRangeModel;
class RKSalarysModel;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// The ad's picture with its title along the bottom.
class RKAdManagerDetailPicCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdManagerDetailPicCell";
  RKAdManagerDetailPicCell();
  void setCellWithImgStr(const std::string& imgStr, const std::string& title);
  const std::shared_ptr<ui::ImageView>& imgView() const { return imgView_; }
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::ImageView> imgView_;
  std::shared_ptr<ui::Label> titleLab_;
};

// One delivery parameter, read-only: its name and value.
class RKAdManagerDetailParamCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdManagerDetailParamCell";
  RKAdManagerDetailParamCell();
  void setCellWithTitle(const std::string& title, const std::string& detail);
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& detailLab() const { return detailLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_, detailLab_;
};

// The targeted interests, wrapped over as many lines as they need.
class RKAdManagerDetailInterestCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKAdManagerDetailInterestCell";
  RKAdManagerDetailInterestCell();
  void setCellWithTitle(const std::string& title, const std::string& content);
  const std::shared_ptr<ui::Label>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& contentLab() const { return contentLab_; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLab_, contentLab_;
};

// One of the merchant's ads as published: the ad, its delivery parameters and its target group,
// with the take-down (on line) or the re-publish (off line) at the bottom.
class RKAdManagerDetailViewController : public RKBaseController,
                                        public ui::TableViewDataSource,
                                        public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "广告详情";
  static constexpr const char* kUsableCountKey = "USERDEFAULTS_STORE_USABLE_COUNT";
  static constexpr const char* kOfflineTitle = "广告下线";
  static constexpr const char* kRepublishTitle = "再次发布";
  static constexpr const char* kConfirmOffline = "确定下线该广告？";
  static constexpr const char* kOfflineDone = "广告已下线,您可以在下线广告中找回";
  static constexpr const char* kLowCountMessage = "可投放次数不足，请充值";
  static constexpr const char* kAnyText = "不限";
  static constexpr long long kLeastUsableCount = 100;
  static constexpr double kBottomHeight = 49;

  RKAdManagerDetailViewController();

  const std::shared_ptr<RKAdsModel>& adInfo() const { return adInfo_; }
  void setAdInfo(std::shared_ptr<RKAdsModel> adInfo) { adInfo_ = std::move(adInfo); }
  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) { storeInfo_ = std::move(storeInfo); }
  long rowInAdArr() const { return rowInAdArr_; }
  void setRowInAdArr(long row) { rowInAdArr_ = row; }

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& bottomBtn() const { return bottomBtn_; }
  const std::string& interestStr() const { return interestStr_; }

  // The texts of the parameter rows, worked out from the ad and the stored lists.
  std::string rangeText();
  std::string sexText() const;
  std::string ageText() const;
  std::string salaryText() const;

  void viewDidLoad() override;
  void clickOfflinBtn();

  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int) override { return 4; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 1 : 43; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  std::shared_ptr<ui::View> viewForHeader(ui::TableView& table, int section) override;

 private:
  void configure(ui::TableViewCell& cell, const ui::IndexPath& indexPath);
  double measure(ui::TableView& table, const ui::IndexPath& indexPath);
  void takeDown();
  void readBasicData();

  std::shared_ptr<RKAdsModel> adInfo_;
  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  long rowInAdArr_ = 0;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> bottomBtn_;
  std::array<std::vector<std::string>, 3> dataArr_;
  std::vector<std::shared_ptr<RKSalarysModel>> salarysArr_;
  std::vector<std::shared_ptr<RKInterestsModel>> interestsArr_;
  std::vector<std::shared_ptr<RKRangeModel>> rangeArr_;
  std::string interestStr_;
  std::array<std::shared_ptr<ui::TableViewCell>, 3> sizingCells_;
  // From a confirmed take-down until it fails (after a success the ad is off line for good): one
  // take-down at a time, so the unused answers go back to the shop once.
  bool takingDown_ = false;
};
