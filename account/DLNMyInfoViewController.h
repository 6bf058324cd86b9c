#pragma once

#include "model/account/RKUserInfoModel.h"
#include "model/api/RKInterestsModel.h"
#include "model/api/RKSalarysModel.h"
#include "model/api/RKWorksModel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "shell/RKBaseController.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class DLNLabel;
class RKPhotoCropPicker;

// A row of the profile editor: the field's title on the left, its value (wrapping) on the right.
class DLNMyInfoCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "DLNMyInfoCell";
  DLNMyInfoCell();
  const std::shared_ptr<ui::Label>& titleLable() const { return titleLable_; }
  const std::shared_ptr<DLNLabel>& detailsLabel() const { return detailsLabel_; }
  void layoutSubviews() override;
  double fittingHeight(double width) override;

 private:
  std::shared_ptr<ui::Label> titleLable_;
  std::shared_ptr<DLNLabel> detailsLabel_;
};

// The avatar row: a rounded button showing the avatar; a tap on it runs clickAvataBlock.
class DLNEditAvataCell : public ui::TableViewCell {
 public:
  static constexpr const char* kIdentifier = "DLNEditAvataCell";
  DLNEditAvataCell();
  const std::shared_ptr<ui::Button>& avataBtn() const { return avataBtn_; }
  void setClickAvataBlock(std::function<void()> block) { clickAvataBlock_ = std::move(block); }
  void layoutSubviews() override;

 private:
  std::shared_ptr<ui::Label> titleLabel_;
  std::shared_ptr<ui::Button> avataBtn_;
  std::function<void()> clickAvataBlock_;
};

// "编辑个人资料": the logged-in user's profile, edited in a local copy of the stored user record
// (in place for the sex, on a field editor for the others) and saved in one person edit with
// "完成". A photo picked and cropped here is uploaded to the cloud store first; otherwise the
// stored avatar goes back unchanged. The reply becomes the stored user record, the opener hears
// of it, and the screen closes. Leaving with unsaved edits asks first.
class DLNMyInfoViewController : public RKBaseController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "编辑个人资料";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr int kDoneTag = 2;
  static constexpr const char* kFailedMessage = "资料修改失败";
  static constexpr const char* kSucceededMessage = "资料修改成功";
  static constexpr const char* kDiscardQuestion = "是否放弃本次修改？";
  static constexpr const char* kPlaceholderImage = "ph_photo";
  // Seconds from a successful save to the screen closing.
  static constexpr double kCloseDelay = 1.5;

  using EidtUserInfoBlock = std::function<void(std::shared_ptr<RKUserInfoModel> userInfo)>;

  void viewDidLoad() override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer& gesture) override;
  void onReturnBtnClicked() override;

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 3; }
  int numberOfRows(ui::TableView&, int) override { return 3; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int section) override { return section == 0 ? 12 : 15; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

  // "完成".
  void save();

  void setEidtUserInfoBlock(EidtUserInfoBlock block) { eidtUserInfoBlock_ = std::move(block); }
  const std::shared_ptr<RKUserInfoModel>& userInfo() const { return userInfo_; }
  const std::shared_ptr<RKUserInfoModel>& userInfoCopy() const { return userInfoCopy_; }
  const std::string& interestStr() const { return interestStr_; }
  const std::optional<std::string>& QNToken() const { return QNToken_; }
  const ui::Image& headImg() const { return headImg_; }
  bool isSaving() const { return saving_; }
  const std::shared_ptr<ui::TableView>& myInfoTableView() const { return myInfoTableView_; }
  const std::shared_ptr<ui::View>& isCompleteView() const { return isCompleteView_; }
  double topViewConstraint() const { return topViewConstraint_; }

 private:
  void buildViews();
  void loadBasicData();
  // The text a row shows.
  std::string rowText(int section, int row) const;
  void showPhotoSheet();
  void showSexSheet();
  // The cropped photo becomes the avatar to upload with the next save.
  void photoCropped(const ui::Image& croppedImage);
  void pushNameEditor();
  void pushBirthdayEditor();
  void pushSalaryEditor();
  void pushJobEditor();
  void pushInterestChooser();
  void reloadRow(int section, int row);
  // The person edit with the record's fields, `head` as the avatar.
  void sendPerson(const std::optional<std::string>& head);
  void saveFailed(const std::optional<std::string>& message);
  void saved(std::shared_ptr<RKUserInfoModel> record);
  void setTopViewConstraint(double constant);

  EidtUserInfoBlock eidtUserInfoBlock_;
  std::shared_ptr<RKUserInfoModel> userInfo_;
  std::shared_ptr<RKUserInfoModel> userInfoCopy_;
  std::vector<std::shared_ptr<RKInterestsModel>> interestsArr_;
  std::vector<std::shared_ptr<RKSalarysModel>> salarysArr_;
  std::vector<std::shared_ptr<RKWorksModel>> worksArr_;
  std::string interestStr_;
  std::optional<std::string> QNToken_;
  ui::Image headImg_;
  std::shared_ptr<RKPhotoCropPicker> photoPicker_;
  bool saving_ = false;

  std::shared_ptr<ui::TableView> myInfoTableView_;
  std::shared_ptr<ui::View> isCompleteView_;
  double topViewConstraint_ = 0;
  // The avatar button of the avatar row, once shown.
  std::weak_ptr<ui::Button> avataBtn_;
};
