#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/MapTypes.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/QPAreaPickerDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QPAreaPickerView;
class RKAdressCell;
class RKApplicantInfoCell;
class RKDistrictsModel;
class RKManagerStoreModel;
class RKShopsRegisterModel;
namespace ui {
class Button;
class TableView;
}  // namespace ui

// "注册成为商家", step 2: the shop's area (area picker or map), detail address and applicant.
// "确定" checks the form, uploads the pictures whose cloud-store key the record lacks, submits the
// registration and, once the service took it, marks the account a merchant's and opens the finish
// page. The record is step 1's: keys and position written here outlive this screen.
class RKShopsRegisterNextStepController : public RKBaseController,
                                          public ui::TableViewDataSource,
                                          public ui::TableViewDelegate,
                                          public QPAreaPickerDelegate {
 public:
  static constexpr const char* kTitle = "注册成为商家";
  static constexpr const char* kNotice = "Orvalo将对商家资料审核，请确认内容真实有效。";
  static constexpr const char* kDoneTitle = "确定";
  static constexpr const char* kHotLineNumber = "400-820-0606";
  static constexpr const char* kIncompleteMessage = "请完善地址信息和申请人信息";
  static constexpr const char* kPhoneMessage = "联系电话不正确,座机请加区号";
  static constexpr const char* kUploadFailedMessage = "网络错误,数据提交失败";
  static constexpr const char* kSuccessMessage = "商家资料提交成功";
  static constexpr const char* kUserNatureKey = "USERDEFAULTS_USER_USERNATURE";
  static constexpr const char* kPhoneNumKey = "USERDEFAULTS_USER_PHONE_NUM_KEY";
  static constexpr double kPickerSeconds = 0.25;
  static constexpr double kPickerHiddenY = 1000;
  static constexpr double kUploadQuality = 0.0001;

  enum Tag { kLogo = 0, kIdCardA = 1, kIdCardB = 2, kShopLicense = 3 };

  // A shop or applicant phone: 11 digits (mobile) or 12 (fixed line with its area code), nothing else.
  static bool isPhoneNo(const std::string& text);

  RKShopsRegisterNextStepController(std::shared_ptr<RKShopsRegisterModel> registerModel, ui::Image logoImg,
                                    ui::Image idCardAImg, ui::Image idCardBImg, ui::Image shopLicImg);
  ~RKShopsRegisterNextStepController() override;

  void viewDidLoad() override;
  void touchesBegan() override;

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 2; }
  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 43; }
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

  // ---- area picker ----
  void pickerDidChaneStatus(QPAreaPickerView& picker) override;
  void pickerDidClickDone(QPAreaPickerView& picker) override;
  void pickerDidClickCancel(QPAreaPickerView& picker) override;
  void showAreaPicker();

  // ---- actions ----
  void getLoc();
  void clickHotLineBtn();
  void clickDoneBtn();

  const std::shared_ptr<RKShopsRegisterModel>& registerModel() const { return registerModel_; }
  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<RKAdressCell>& adressCell() const { return adressCell_; }
  const std::shared_ptr<RKApplicantInfoCell>& applicantInfoCell() const { return applicantInfoCell_; }
  const std::shared_ptr<QPAreaPickerView>& locatePicker() const { return locatePicker_; }
  const std::shared_ptr<ui::Button>& doneBtn() const { return doneBtn_; }
  const std::shared_ptr<ui::Button>& hotLineBtn() const { return hotLineBtn_; }
  const std::optional<std::string>& QNToken() const { return QNToken_; }
  const ui::MapCoordinate& shopPt() const { return shopPt_; }
  bool isSubmitting() const { return submitting_; }

 private:
  void setUI();
  void getQNtoken();
  void moveAreaPicker(double y);
  void shopAdressSelected(const std::string& area, const std::string& street, double latitude, double longitude);
  std::optional<std::string>& keyForTag(Tag tag);
  const ui::Image& imageForTag(Tag tag) const;
  bool checkImgUploadResult() const;
  void uploadPic();
  void qiNiuUploadWithImg(const ui::Image& image, Tag tag);
  void uploadFailed(int batch);
  void uploadRegisterData();
  void openFinishPage();

  std::shared_ptr<RKShopsRegisterModel> registerModel_;
  ui::Image logoImg_, idCardAImg_, idCardBImg_, shopLicImg_;
  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> doneBtn_;
  std::shared_ptr<ui::Button> hotLineBtn_;
  std::shared_ptr<RKAdressCell> adressCell_;
  std::shared_ptr<RKApplicantInfoCell> applicantInfoCell_;
  std::shared_ptr<QPAreaPickerView> locatePicker_;
  std::string p_strLoc_;
  ui::MapCoordinate shopPt_;
  std::vector<std::shared_ptr<RKDistrictsModel>> districtArr_;
  std::optional<std::string> QNToken_;
  std::shared_ptr<RKManagerStoreModel> shop_;
  // From "确定" until the submission fails or succeeds: one submission at a time. Completions
  // of an earlier, failed batch still keep their keys but never submit.
  bool submitting_ = false;
  int batch_ = 0;
};
