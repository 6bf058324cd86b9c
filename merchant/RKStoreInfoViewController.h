#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/MapTypes.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKAdressCell;
class RKApplicantInfoCell;
class RKBasicInfoCell;
class RKDistrictsModel;
class RKImgPickView;
class RKIndustryModel;
class RKManagerStoreModel;
class RKPhotoCropPicker;
class RKQualificationCell;
namespace ui {
class TableView;
class View;
}  // namespace ui

// "编辑商家资料": a managed shop's data in four cells (basic data, address, applicant,
// qualifications), filled from the shop's record. The merchant picks an industry, a map position
// and new pictures; "完成" checks the form, copies it into the record, uploads the pictures the
// record has no cloud-store key for and sends the store update. A shop under review cannot be
// changed; a refused one shows the reason above the form.
class RKStoreInfoViewController : public RKBaseController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "编辑商家资料";
  static constexpr const char* kDoneTitle = "完成";
  static constexpr int kDoneTag = 2;
  static constexpr const char* kReviewingText = "目前商家资料正在审核中，无法修改。";
  static constexpr const char* kRefusedTitle = "资料审核失败原因:";
  static constexpr const char* kIncompleteMessage = "资料未填写完整";
  static constexpr const char* kUploadFailedMessage = "网络错误,数据提交失败";
  static constexpr const char* kSavedMessage = "资料修改成功";
  static constexpr const char* kRefreshListKey = "USERDEFAULTS_STORE_NEED_REFREASH_LIST";
  static constexpr int kNameLimit = 36;
  // Seconds from a successful save to the screen closing.
  static constexpr double kCloseDelay = 2.0;
  // JPEG quality of an uploaded picture.
  static constexpr double kUploadQuality = 0.0001;

  // Upload tags: the picture slots in the order their keys are tested.
  enum Tag { kLogo = 0, kIdCardA = 1, kIdCardB = 2, kShopLicense = 3 };

  explicit RKStoreInfoViewController(std::shared_ptr<RKManagerStoreModel> storeInfo);

  const std::shared_ptr<RKManagerStoreModel>& storeInfo() const { return storeInfo_; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 4; }
  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 1; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

  // ---- actions ----
  void gotoIndustryController();
  void getLoc();
  void textFieldChange();
  // "完成".
  void clickRightBtn();
  // Whether all four picture keys are present.
  bool checkImgUploadResult() const;

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<RKBasicInfoCell>& basicInfoCell() const { return basicInfoCell_; }
  const std::shared_ptr<RKQualificationCell>& qualificationCell() const { return qualificationCell_; }
  const std::shared_ptr<RKAdressCell>& adressCell() const { return adressCell_; }
  const std::shared_ptr<RKApplicantInfoCell>& applicantInfoCell() const { return applicantInfoCell_; }
  const ui::MapCoordinate& shopPt() const { return shopPt_; }
  const std::optional<std::string>& QNToken() const { return QNToken_; }

 private:
  void setUI();
  void getQNtoken();
  std::shared_ptr<ui::View> auditHeader();
  bool underReview() const;
  void buildCells();
  void wireSlot(const std::shared_ptr<RKImgPickView>& slot, Tag tag);
  void chooseImage(const std::shared_ptr<RKImgPickView>& slot);
  // The cropped picture fills the slot being chosen for.
  void pictureCropped(const ui::Image& croppedImage);
  void shopAdressSelected(const std::string& area, const std::string& street, double latitude, double longitude);
  std::optional<std::string>& keyForTag(Tag tag);
  std::shared_ptr<RKImgPickView> slotForTag(Tag tag) const;
  void uploadPic();
  void qiNiuUploadWithImg(const ui::Image& image, Tag tag);
  void uploadFailed(int batch);
  void uploadStoreInfoEditData();

  std::shared_ptr<RKManagerStoreModel> storeInfo_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<RKBasicInfoCell> basicInfoCell_;
  std::shared_ptr<RKQualificationCell> qualificationCell_;
  std::shared_ptr<RKAdressCell> adressCell_;
  std::shared_ptr<RKApplicantInfoCell> applicantInfoCell_;
  std::vector<std::shared_ptr<RKIndustryModel>> industryArr_;
  std::vector<std::shared_ptr<RKDistrictsModel>> districtArr_;
  ui::MapCoordinate shopPt_;
  std::weak_ptr<RKImgPickView> iconImgView_;
  std::shared_ptr<RKPhotoCropPicker> photoPicker_;
  std::optional<std::string> QNToken_;
  // Set from "完成" until the save fails or the screen closes: one save at a time. Each save is a
  // batch of its own; completions of an earlier batch (a save that failed meanwhile) are dropped,
  // so that one save sends one update and closes the screen once.
  bool saving_ = false;
  int batch_ = 0;
  bool closing_ = false;
};
