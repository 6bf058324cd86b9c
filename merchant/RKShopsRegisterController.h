/*
 * Declares a form screen that serves as its own table's data source and delegate, with two
 * sections of one row and two form cells held as members. A picture comes back from the crop step
 * as a bare image, so the screen has to remember which slot it was chosen for. The registration
 * record is a shared object: the next screen takes it by shared pointer, so what that screen
 * writes into it can be read here as well.
 */
#pragma once

#include "platform/ui/Image.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "shell/RKBaseController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class RKBasicInfoCell;
class RKImgPickView;
class RKIndustryModel;
class RKPhotoCropPicker;
class RKQualificationCell;
class RKShopsRegisterModel;
class RKShopsRegisterNextStepController;
namespace ui {
class Button;
class ImageView;
class TableView;
}  // namespace ui

// "注册成为商家", step 1: the shop's name, industry, phone and registration number with its logo,
// identity card (both sides) and business licence pictures. "下一步" checks the form and hands the
// registration record and the four pictures to step 2. Back leaves the registration past the
// terms page.
class RKShopsRegisterController : public RKBaseController,
                                  public ui::TableViewDataSource,
                                  public ui::TableViewDelegate {
 public:
  static constexpr const char* kTitle = "注册成为商家";
  static constexpr const char* kNotice = "Orvalo将对商家资料审核，请确认内容真实有效。";
  static constexpr const char* kNextTitle = "下一步";
  static constexpr const char* kIncompleteMessage = "资料未填写完整";
  static constexpr const char* kPhoneMessage = "联系电话不正确,座机请加区号";
  static constexpr const char* kRegistNoLongMessage = "注册号不能超过18位";
  static constexpr const char* kRegistNoShortMessage = "注册号不能少于12位";
  static constexpr int kNameLimit = 36;
  static constexpr int kFullScreenTag = 10000;
  static constexpr double kFullScreenSeconds = 0.35;

  RKShopsRegisterController();
  ~RKShopsRegisterController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void onReturnBtnClicked() override;
  // Turns down whichever gesture recognizer asks to begin; the argument is not looked at.
  bool gestureRecognizerShouldBegin(ui::GestureRecognizer&) override { return false; }
  void touchesBegan() override;

  // ---- table ----
  int numberOfSections(ui::TableView&) override { return 2; }
  // With one row in a section, the section number alone is enough to tell the rows apart.
  int numberOfRows(ui::TableView&, int) override { return 1; }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::optional<double> heightForRow(ui::TableView&, const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::View> viewForHeader(ui::TableView&, int section) override;
  std::optional<double> heightForHeader(ui::TableView&, int) override { return 43; }
  // Just above zero: a height is still given, but the footer takes practically no room.
  std::optional<double> heightForFooter(ui::TableView&, int) override { return 0.01; }

  // ---- pictures ----
  void showHeadImgWithImg(const ui::Image& image);
  void clickBgBtn();

  // ---- actions ----
  void textFieldChange();
  void gotoIndustryController();
  void clickNextStepBtn();

  const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<ui::Button>& nextStepBtn() const { return nextStepBtn_; }
  const std::shared_ptr<RKBasicInfoCell>& basicInfoCell() const { return basicInfoCell_; }
  const std::shared_ptr<RKQualificationCell>& qualificationCell() const { return qualificationCell_; }
  const std::shared_ptr<RKShopsRegisterModel>& shopRegisterModel() const { return shopRegisterModel_; }
  const std::shared_ptr<RKShopsRegisterNextStepController>& registerNextStepController() const {
    return registerNextStepController_;
  }

 private:
  void setUI();
  void buildCells();
  // The pointer to member names the record field that holds this slot's key, so one method can
  // serve several slots. Pairing a slot with another slot's field would file its picture under the
  // wrong key.
  void wireSlot(const std::shared_ptr<RKImgPickView>& slot, std::optional<std::string> RKShopsRegisterModel::*key);
  void chooseImage(const std::shared_ptr<RKImgPickView>& slot);
  void showActionSheet();
  // The cropped picture fills the slot being chosen for.
  void pictureCropped(const ui::Image& croppedImage);
  ui::Rect slotFrameOnScreen();

  std::shared_ptr<ui::TableView> tableView_;
  std::shared_ptr<ui::Button> nextStepBtn_;
  std::shared_ptr<RKBasicInfoCell> basicInfoCell_;
  std::shared_ptr<RKQualificationCell> qualificationCell_;
  // The slot being chosen for. It is not owned here, so lock it before use and expect null once
  // the slot has gone.
  std::weak_ptr<RKImgPickView> iconImgView_;
  std::shared_ptr<RKPhotoCropPicker> photoPicker_;
  // Held by shared pointer because step 2 works on the same object, not on a copy.
  std::shared_ptr<RKShopsRegisterModel> shopRegisterModel_;
  std::vector<std::shared_ptr<RKIndustryModel>> industryArr_;
  std::shared_ptr<RKShopsRegisterNextStepController> registerNextStepController_;
  // Not owned either: it becomes null when the last owner lets the button go.
  std::weak_ptr<ui::Button> fullScreenBg_;
};
