#pragma once

#include "adpublish/RKAdFormViews.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/PhotoCropViewController.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>

class RKAdReleaseModel;
class RKAdsModel;
class RKManagerStoreModel;

namespace ui {
class DatePicker;
class TableView;
}  // namespace ui

// The second step of publishing an ad: its title, an optional promotion period, the shop's
// privileges to attach, the ad text (default template only) and a picture cut from a photo. The
// screen keeps all of it in a new ad release record, checks it and opens the preview. With an ad
// to publish again it starts from that ad.
class RKAdEditViewController : public RKBaseController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public ui::TextFieldDelegate,
                               public ui::ImagePickerControllerDelegate,
                               public ui::PhotoCropViewControllerDelegate {
 public:
  static constexpr const char* kTitle = "编辑广告";
  static constexpr const char* kNextTitle = "下一步";
  static constexpr const char* kTitleEmpty = "广告标题不能为空";
  static constexpr const char* kTitleTooLong = "广告标题不能超过32个字";
  static constexpr const char* kDescpEmpty = "广告详情不能为空";
  static constexpr const char* kImageEmpty = "广告图片不能为空";
  static constexpr const char* kDatesOutOfOrder = "活动开始时间不能大于结束时间";
  static constexpr const char* kLeaveMessage = "退出此次编辑?";
  static constexpr const char* kDescpPlaceholder = "请输入广告详情";
  static constexpr const char* kDescpPlaceholderColor = "#CDCDD2";
  static constexpr std::size_t kTitleMaxLength = 32;
  static constexpr const char* kDayFormat = "yyyy.MM.dd";
  // Seconds the date picker takes to come up or go down, and its height.
  static constexpr double kPickerAnimation = RKAdDatePickerPanel::kAnimation;
  static constexpr double kPickerHeight = RKAdDatePickerPanel::kHeight;

  // Sections of the table.
  enum Section { kStatusSection = 0, kBasicSection = 1, kDescpSection = 2, kPictureSection = 3 };
  // Rows of the basic section.
  enum BasicRow { kTitleRow = 0, kStartRow = 1, kEndRow = 2, kPrivilegeRow = 3, kOvbPrivilegeRow = 4 };

  RKAdEditViewController();
  ~RKAdEditViewController() override;

  // ---- inputs, set before the push ----
  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }
  void setStoreInfo(std::shared_ptr<RKManagerStoreModel> storeInfo) { storeInfo_ = std::move(storeInfo); }
  const std::shared_ptr<RKAdsModel>& adInfo() const { return adInfo_; }
  void setAdInfo(std::shared_ptr<RKAdsModel> adInfo) { adInfo_ = std::move(adInfo); }
  unsigned long adReleaseType() const { return adReleaseType_; }
  void setAdReleaseType(unsigned long type) { adReleaseType_ = type; }

  // ---- state ----
  const std::shared_ptr<RKAdReleaseModel>& adReleaseModel() const { return adReleaseModel_; }
  bool isSelectImg() const { return isSelectImg_; }
  const ui::Image& selectImg() const { return selectImg_; }
  bool isExpandDatePick() const { return datePanel_.isExpanded(); }
  const std::optional<ui::IndexPath>& selectIndex() const { return selectIndex_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::DatePicker>& datePick() const { return datePanel_.picker(); }
  double datePickBottomSpace() const { return datePanel_.bottomSpace(); }
  const std::shared_ptr<ui::Button>& bgBtn() const { return datePanel_.background(); }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }

  // ---- screen ----
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  // Asks before dropping what was entered, then leaves.
  void onReturnBtnClicked() override;

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 4; }
  int numberOfRows(ui::TableView&, int section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  void didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) override;

  // ---- title field ----
  void textFieldDidEndEditing(ui::TextField& textField) override;

  // ---- picture ----
  void imagePickerDidFinishPicking(ui::ImagePickerController& picker, const ui::Image& originalImage) override;
  void imagePickerDidCancel(ui::ImagePickerController& picker) override;
  void cropViewControllerDidFinishCroppingImage(ui::PhotoCropViewController& controller,
                                                const ui::Image& croppedImage) override;
  void cropViewControllerDidCancel(ui::PhotoCropViewController& controller) override;

  // ---- actions ----
  // The checks, then the preview.
  void clickNextStepBtn();
  // The date picker's value changed.
  void datePickValueChanged();
  // The background button: closes the date picker.
  void clickBgBtn();

 private:
  void buildViews();
  void fillNewRecord();
  void copyOldAd();
  void showDatePicker();
  void placeBgBtn();
  void openImagePicker(ui::ImagePickerSourceType source);
  void showPictureSheet();
  void openContentEditor();
  // The text of the ad text row, in black, or the placeholder in grey.
  void setDescpRow(const std::string& descp);
  void leave();
  // Whether the store has the privilege of that row to attach.
  bool privilegeOffered(int row) const;
  void layoutViews();

  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  std::shared_ptr<RKAdsModel> adInfo_;
  unsigned long adReleaseType_ = 0;

  std::shared_ptr<RKAdReleaseModel> adReleaseModel_;
  bool isSelectImg_ = false;
  ui::Image selectImg_;
  bool startRowShown_ = false;
  std::optional<ui::IndexPath> selectIndex_;
  std::shared_ptr<ui::ImagePickerController> p_imagePicker_;
  std::shared_ptr<ui::TableView> tableView_;
  RKAdDatePickerPanel datePanel_;
  std::shared_ptr<ui::Button> doneBtn_;
};
