#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "shell/DLNLabel.h"

#include <memory>
#include <optional>
#include <string>

class RKAdListModel;

// An id read as an integer, as the service's ids compare: leading blanks, a sign and digits;
// absent when it holds none (or more than a long long holds).
std::optional<long long> RKHomeIdNumber(const std::optional<std::string>& text);

// The ad row of every ad list: the ad's picture, its title, the shop, the distance, the ad's
// industry and its view and like counts. Type 1 (the home feed) shows the earn badge on ads the
// consumer can still earn on; type 2 (liked, viewed and a shop's ads) shows the out-of-date mark
// on ads that have run out. A feed row's height follows the title; the other lists give every row
// one height, and there the title keeps to the room it leaves (cut short with an ellipsis).
class RKHomeTableCell : public ui::TableViewCell {
 public:
  static constexpr const char* kReuseIdentifier = "RKHomeTableCell";
  static constexpr const char* kPlaceholderImage = "ad_pic_pbackground";
  static constexpr const char* kPublicWelfareQuestion = "此广告为公益广告";
  static constexpr const char* kStatusTitle = "赚佣金";
  static constexpr int kHomeCellType = 1;
  static constexpr int kListCellType = 2;
  // The height of every row of the lists of type 2; their titles keep to the room it leaves.
  static constexpr double kListRowHeight = 320;
  // Seconds a downloaded picture takes to fade in.
  static constexpr double kFadeInSeconds = 0.4;

  RKHomeTableCell();

  void setCellWithAd(const RKAdListModel& ad, long cellType);
  // Fills the row as setCellWithAd does but for measuring its height: its picture, which has a
  // height of its own, is not asked for (a row measured out of view would download and decode it
  // for nothing, and push the pictures in view out of the cache).
  void setCellForMeasuringWithAd(const RKAdListModel& ad, long cellType);

  // The industry name of an id in the stored industry list: a top-level industry, else the first
  // child of one with that id (ids compared as integers); empty when none has a name.
  static std::string industryNameForId(const std::optional<std::string>& industryId);

  const std::shared_ptr<ui::ImageView>& bgImage() const { return bgImage_; }
  const std::shared_ptr<DLNLabel>& adTitleLab() const { return adTitleLab_; }
  const std::shared_ptr<ui::Label>& shopNameLab() const { return shopNameLab_; }
  const std::shared_ptr<ui::Label>& distanceLab() const { return distanceLab_; }
  const std::shared_ptr<ui::View>& distanceView() const { return distanceView_; }
  const std::shared_ptr<ui::ImageView>& vehiclesImgView() const { return vehiclesImgView_; }
  const std::shared_ptr<ui::Button>& statusBtn() const { return statusBtn_; }
  const std::shared_ptr<ui::Label>& browseNum() const { return browseNum_; }
  const std::shared_ptr<ui::Label>& collectNum() const { return collectNum_; }
  const std::shared_ptr<ui::Label>& industryLab() const { return industryLab_; }
  const std::shared_ptr<ui::ImageView>& outDateImg() const { return outDateImg_; }
  double industryLabWidth() const { return industryLabWidth_; }

  void layoutSubviews() override;
  double fittingHeight(double width) override;
  // All that the fitted height of a row showing `ad` depends on, besides the width: its title
  // (the picture and the lines below the title have heights of their own).
  static const std::string& heightKey(const RKAdListModel& ad);

 private:
  std::shared_ptr<ui::ImageView> bgImage_;
  std::shared_ptr<DLNLabel> adTitleLab_;
  std::shared_ptr<ui::Label> shopNameLab_;
  std::shared_ptr<ui::Label> distanceLab_;
  std::shared_ptr<ui::View> distanceView_;
  std::shared_ptr<ui::ImageView> vehiclesImgView_;
  std::shared_ptr<ui::Button> statusBtn_;
  std::shared_ptr<ui::Label> browseCaption_;
  std::shared_ptr<ui::Label> browseNum_;
  std::shared_ptr<ui::Label> collectCaption_;
  std::shared_ptr<ui::Label> collectNum_;
  std::shared_ptr<ui::Label> industryLab_;
  std::shared_ptr<ui::ImageView> outDateImg_;
  std::shared_ptr<ui::View> card_;
  // All of the filling but the picture.
  void fillWithAd(const RKAdListModel& ad, long cellType);
  // Shortens the title with an ellipsis until it fits `room` points at `width`.
  void fitTitle(double width, double room);

  std::string title_;
  // Rows of type 2 fit the title to kListRowHeight.
  bool fitsRow_ = false;
  bool measuring_ = false;
  double industryLabWidth_ = 0;
  // The bottom of the last row of the card, for the fitted height.
  double contentBottom_ = 0;
};
