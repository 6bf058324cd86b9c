#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <string>
#include <vector>

class DLNLabel;
class RKManagerStoreModel;
class RKShopActivityReleaseModel;

namespace ui {
class Button;
class ImageView;
class Label;
class TableView;
}  // namespace ui

// The offer's title, period, purchase limit and, when the offer carries it, the shop's privilege.
class RKTimeLimitPreviewTopCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKTimeLimitPreviewTopCell";
  RKTimeLimitPreviewTopCell();
  void setCellWithData(const RKShopActivityReleaseModel& data, const std::string& privilegeContent);
  void layoutSubviews() override;

  const std::shared_ptr<DLNLabel>& titleLab() const { return titleLab_; }
  const std::shared_ptr<ui::Label>& surplusDate() const { return surplusDate_; }
  const std::shared_ptr<ui::Label>& limitNumble() const { return limitNumble_; }
  const std::shared_ptr<ui::Label>& priLab() const { return priLab_; }
  const std::shared_ptr<ui::View>& priView() const { return priView_; }

 private:
  std::shared_ptr<DLNLabel> titleLab_;
  std::shared_ptr<ui::Label> surplusDate_, limitNumble_, priLab_;
  std::shared_ptr<ui::View> priView_;
  std::shared_ptr<ui::View> bottomGap_;
};

// The offer's description and its pictures (at most three), in slot order.
class RKTimeLimitPreviewDescpCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "RKTimeLimitPreviewDescpCell";
  RKTimeLimitPreviewDescpCell();
  void setCellWithData(const RKShopActivityReleaseModel& data, const std::vector<ui::Image>& imageArr);
  void layoutSubviews() override;

  const std::shared_ptr<DLNLabel>& descpLab() const { return descpLab_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& imageViews() const { return imageViews_; }

 private:
  std::shared_ptr<ui::Label> descpTitleLab_;
  std::shared_ptr<DLNLabel> descpLab_;
  std::vector<std::shared_ptr<ui::ImageView>> imageViews_;
  std::shared_ptr<ui::View> bottomGap_;
};

// "活动预览": the offer as users will see it; the bottom button uploads the pictures (one cloud key
// per picture slot, so the offer keeps the merchant's order and a retry uploads only the slots
// still without a key) and publishes the offer, then returns to the screen that opened the editor.
class RKTimeLimitPreviewController : public RKBaseController,
                                     public ui::TableViewDataSource,
                                     public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "活动预览";
  static constexpr const char* kPublishFailed = "网络错误,数据提交失败";
  static constexpr const char* kPublished = "店铺活动发布成功";
  static constexpr double kJpegQuality = 0.0001;
  static constexpr double kBottomButtonHeight = 48;

  void setReleaseData(std::shared_ptr<RKShopActivityReleaseModel> releaseData) { releaseData_ = std::move(releaseData); }
  void setImageArr(std::vector<ui::Image> imageArr);
  void setShopInfo(std::shared_ptr<RKManagerStoreModel> shopInfo) { shopInfo_ = std::move(shopInfo); }

  void viewDidLoad() override;
  void clickBottomBtn();

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& bottomBtn() const { return bottomBtn_; }
  // The cloud key of each picture, empty until its upload succeeded.
  const std::vector<std::string>& imageUploadResultArr() const { return imageUploadResultArr_; }

  int numberOfRows(ui::TableView&, int) override { return 2; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

 private:
  void loadQNToken(std::function<void()> then = {});
  void uploadShopActivityData();
  void finishPublishing();
  std::string privilegeContent() const;

  std::shared_ptr<RKShopActivityReleaseModel> releaseData_;
  std::vector<ui::Image> imageArr_;
  std::shared_ptr<RKManagerStoreModel> shopInfo_;
  std::vector<std::string> imageUploadResultArr_;
  std::string QNToken_;
  bool publishing_ = false;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> bottomBtn_;
};
