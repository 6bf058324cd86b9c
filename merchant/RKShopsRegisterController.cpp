#include "merchant/RKShopsRegisterController.h"

#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKIndustryController.h"
#include "merchant/RKQualificationCell.h"
#include "merchant/RKShopsClauseController.h"
#include "merchant/RKShopsRegisterNextStepController.h"
#include "model/api/RKIndustryModelWrapper.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextRange.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kShopsRegisterIndustrysKey = "USERDEFAULTS_BASICDATA_INDUSTRYS";

}  // namespace

RKShopsRegisterController::RKShopsRegisterController() : shopRegisterModel_(std::make_shared<RKShopsRegisterModel>()) {}

RKShopsRegisterController::~RKShopsRegisterController() = default;

void RKShopsRegisterController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
}

void RKShopsRegisterController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  view()->setBackgroundColor(HexString::colorWithHexString("#ececec"));
  const auto bounds = view()->bounds();
  const double width = bounds.width();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 64, width, bounds.height() - 64), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(HexString::colorWithHexString("#ececec"));

  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, 36));
  header->setBackgroundColor(HexString::colorWithHexString("#fff4ba"));
  auto notice = std::make_shared<ui::Label>(ui::Rect(18, 10, width - 36, 16));
  notice->setTextColor(HexString::colorWithHexString("#a48700"));
  notice->setFont(ui::Font::systemFontOfSize(13));
  notice->setText(kNotice);
  header->addSubview(notice);
  tableView_->setTableHeaderView(header);

  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, 135));
  nextStepBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(18, 45, width - 36, 50));
  nextStepBtn_->setTitle(std::string(kNextTitle));
  nextStepBtn_->setTitleColor(ui::Color::whiteColor());
  nextStepBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(15));
  nextStepBtn_->setBackgroundImage(ui::Image::named("nextstep_nor"));
  nextStepBtn_->setBackgroundImage(ui::Image::named("nextstep_disable"), ui::ControlStateDisabled);
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  nextStepBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickNextStepBtn();
  });
  footer->addSubview(nextStepBtn_);
  tableView_->setTableFooterView(footer);

  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  if (auto wrapper = foundation::Record::fromJson<RKIndustryModelWrapper>(
          foundation::UserDefaults::standardUserDefaults().objectForKey(kShopsRegisterIndustrysKey))) {
    industryArr_ = wrapper->industrys;
  }
  buildCells();
}

void RKShopsRegisterController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  observeTextChanges([weak] {
    if (auto self = weak.lock()) self->textFieldChange();
  });
}

void RKShopsRegisterController::touchesBegan() { view()->endEditing(true); }

void RKShopsRegisterController::onReturnBtnClicked() {
  auto* navigation = navigationController();
  if (!navigation) return;
  // Past the terms page to the screen that opened it.
  const auto& stack = navigation->viewControllers();
  for (std::size_t i = stack.size(); i-- > 1;) {
    if (dynamic_cast<RKShopsClauseController*>(stack[i].get())) {
      navigation->popToIndex(i - 1, true);
      return;
    }
  }
  navigation->popToIndex(stack.size() >= 3 ? stack.size() - 3 : 0, true);
}

// The cells are built once and handed out again, so what was typed survives scrolling.
void RKShopsRegisterController::buildCells() {
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  basicInfoCell_ = std::make_shared<RKBasicInfoCell>();
  basicInfoCell_->setChooseIndustryBlock([weak] {
    if (auto self = weak.lock()) self->gotoIndustryController();
  });
  basicInfoCell_->headIcon()->setTag(1);
  wireSlot(basicInfoCell_->headIcon(), &RKShopsRegisterModel::logo);
  qualificationCell_ = std::make_shared<RKQualificationCell>();
  wireSlot(qualificationCell_->IdCardA(), &RKShopsRegisterModel::artificialPerson1);
  wireSlot(qualificationCell_->IdCardB(), &RKShopsRegisterModel::artificialPerson2);
  wireSlot(qualificationCell_->shopLicense(), &RKShopsRegisterModel::businessLicense);
  basicInfoCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  qualificationCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

std::shared_ptr<ui::TableViewCell> RKShopsRegisterController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  if (indexPath.section == 0) return basicInfoCell_;
  return qualificationCell_;
}

std::optional<double> RKShopsRegisterController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 0 ? 242 : 285;
}

std::shared_ptr<ui::View> RKShopsRegisterController::viewForHeader(ui::TableView&, int section) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, view()->bounds().width(), 43));
  header->setBackgroundColor(HexString::colorWithHexString("#ececec"));
  auto label = std::make_shared<ui::Label>(ui::Rect(18, 10, 100, 28));
  label->setTextColor(HexString::colorWithHexString("#999999"));
  label->setFont(ui::Font::systemFontOfSize(13));
  label->setText(section == 0 ? "基本资料" : "资质信息");
  header->addSubview(label);
  return header;
}

// ---- pictures ----

void RKShopsRegisterController::wireSlot(const std::shared_ptr<RKImgPickView>& slot,
                                         std::optional<std::string> RKShopsRegisterModel::*key) {
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  std::weak_ptr<RKImgPickView> weakSlot = slot;
  slot->setChooseImgBlock([weak, weakSlot] {
    auto self = weak.lock();
    auto slot = weakSlot.lock();
    if (self && slot) self->chooseImage(slot);
  });
  // The key uploaded for a picture belongs to that picture: once the slot is emptied, the
  // picture that fills it again must be uploaded anew.
  auto record = shopRegisterModel_;
  slot->setDeleteImgBlock([record, key](int) { ((*record).*key).reset(); });
}

void RKShopsRegisterController::chooseImage(const std::shared_ptr<RKImgPickView>& slot) {
  iconImgView_ = slot;
  if (!slot->isDefaultImg()) {
    showHeadImgWithImg(slot->image());
    return;
  }
  showActionSheet();
}

void RKShopsRegisterController::showActionSheet() {
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::string("取消"), std::string("拍照"), std::vector<std::string>{"从手机相册选择"},
      [weak](ui::ActionSheet& sheet, int index) {
        auto self = weak.lock();
        if (!self || index == sheet.cancelButtonIndex()) return;
        if (index == sheet.destructiveButtonIndex()) {
          if (ui::ImagePickerController::isSourceTypeAvailable(ui::ImagePickerSourceType::Camera)) {
            self->presentPicker(ui::ImagePickerSourceType::Camera);
          }
        } else if (index == sheet.firstOtherButtonIndex()) {
          self->presentPicker(ui::ImagePickerSourceType::PhotoLibrary);
        }
      });
  sheet->showInView(view().get());
}

void RKShopsRegisterController::presentPicker(ui::ImagePickerSourceType source) {
  if (!p_imagePicker_) {
    p_imagePicker_ = std::make_shared<ui::ImagePickerController>();
    p_imagePicker_->setDelegate(selfAs<ui::ImagePickerControllerDelegate>());
  }
  p_imagePicker_->setSourceType(source);
  presentViewController(p_imagePicker_, true);
}

void RKShopsRegisterController::imagePickerDidFinishPicking(ui::ImagePickerController&, const ui::Image& originalImage) {
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  dismissViewController(true, [weak, originalImage] {
    if (auto self = weak.lock()) self->editImage(originalImage);
  });
}

void RKShopsRegisterController::editImage(const ui::Image& image) {
  if (!image) return;
  auto crop = std::make_shared<ui::PhotoCropViewController>();
  crop->setDelegate(selfAs<ui::PhotoCropViewControllerDelegate>());
  crop->setImage(image);
  const auto size = image.size();
  const double side = std::min(size.width, size.height);
  crop->setCropRect({{(size.width - side) / 2, (size.height - side) / 2}, {side, side}});
  presentViewController(std::make_shared<ui::NavigationController>(crop), true);
}

void RKShopsRegisterController::cropViewControllerDidFinishCroppingImage(ui::PhotoCropViewController&,
                                                                        const ui::Image& croppedImage) {
  dismissViewController(true);
  auto slot = iconImgView_.lock();
  if (!slot) return;
  slot->setIconImgWith(croppedImage);
  // A new picture needs a new upload, whatever key the slot's earlier picture got.
  auto& record = *shopRegisterModel_;
  if (slot == basicInfoCell_->headIcon()) record.logo.reset();
  if (slot == qualificationCell_->IdCardA()) record.artificialPerson1.reset();
  if (slot == qualificationCell_->IdCardB()) record.artificialPerson2.reset();
  if (slot == qualificationCell_->shopLicense()) record.businessLicense.reset();
}

void RKShopsRegisterController::cropViewControllerDidCancel(ui::PhotoCropViewController&) { dismissViewController(true); }

ui::Rect RKShopsRegisterController::slotFrameOnScreen() {
  auto slot = iconImgView_.lock();
  if (!slot || !slot->superview()) return {};
  return slot->superview()->convertRect(slot->frame(), view().get());
}

void RKShopsRegisterController::showHeadImgWithImg(const ui::Image& image) {
  auto* navigation = navigationController();
  if (!navigation) return;
  const ui::Rect start = slotFrameOnScreen();
  auto imageView = std::make_shared<ui::ImageView>(start);
  imageView->setImage(image);
  imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  imageView->setTag(kFullScreenTag);
  auto background = std::make_shared<ui::Button>(ui::ButtonType::Custom, view()->bounds());
  background->setBackgroundColor(ui::Color::blackColor());
  background->setAlpha(0);
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  background->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickBgBtn();
  });
  navigation->view()->addSubview(background);
  navigation->view()->addSubview(imageView);
  fullScreenBg_ = background;
  const ui::Rect whole = view()->bounds();
  ui::View::animate(kFullScreenSeconds, [background, imageView, whole] {
    background->setAlpha(1);
    imageView->setFrame(whole);
  });
}

void RKShopsRegisterController::clickBgBtn() {
  auto* navigation = navigationController();
  if (!navigation) return;
  navigation->setNavigationBarHidden(false, false);
  auto imageView = navigation->view()->viewWithTag(kFullScreenTag);
  if (!imageView) return;
  const ui::Rect back = slotFrameOnScreen();
  if (auto background = fullScreenBg_.lock()) background->removeFromSuperview();
  ui::View::animate(
      kFullScreenSeconds, [imageView, back] { imageView->setFrame(back); },
      [imageView](bool) { imageView->removeFromSuperview(); });
}

// ---- form ----

void RKShopsRegisterController::textFieldChange() {
  if (!basicInfoCell_) return;
  const auto length = ui::TextRange::length16(basicInfoCell_->shopName()->text());
  char counter[32];
  std::snprintf(counter, sizeof counter, "%ld/36", static_cast<long>(length));
  basicInfoCell_->shopNameWordCount()->setText(counter);
  const bool tooLong = length > static_cast<std::size_t>(kNameLimit);
  basicInfoCell_->shopNameLine()->setBackgroundColor(HexString::colorWithHexString(tooLong ? "#e3383e" : "#e9e9e9"));
  basicInfoCell_->shopNameWordCount()->setTextColor(HexString::colorWithHexString(tooLong ? "#e3383e" : "#757575"));
  nextStepBtn_->setEnabled(!tooLong);
}

void RKShopsRegisterController::gotoIndustryController() {
  if (!navigationController()) return;
  auto chooser = std::make_shared<RKIndustryController>();
  chooser->setIndustryArr(industryArr_);
  chooser->setSelectedStr(basicInfoCell_->industryName()->text());
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  chooser->setIndustryChooseBlock([weak](const std::string& name, const std::string& industryId) {
    auto self = weak.lock();
    if (!self) return;
    self->basicInfoCell_->industryName()->setText(name);
    self->shopRegisterModel_->industry = industryId;
  });
  navigationController()->pushViewController(chooser, true);
}

void RKShopsRegisterController::clickNextStepBtn() {
  sdk::Analytics::shared().event("myhome_registeredshop_nextstep");
  const std::string name = basicInfoCell_->shopName()->text();
  const std::string phone = basicInfoCell_->shopPhone()->text();
  const std::string registNo = qualificationCell_->registerNum()->text();
  const bool textsFilled = !name.empty() && !basicInfoCell_->industryName()->text().empty() && !phone.empty() &&
                           !registNo.empty();
  const bool picturesFilled =
      !basicInfoCell_->headIcon()->isDefaultImg() && !qualificationCell_->IdCardA()->isDefaultImg() &&
      !qualificationCell_->IdCardB()->isDefaultImg() && !qualificationCell_->shopLicense()->isDefaultImg();
  if (!textsFilled || !picturesFilled) {
    showAlertMessage(std::string(kIncompleteMessage));
    return;
  }
  auto& record = *shopRegisterModel_;
  record.name = name;
  record.phoneNo = phone;
  record.registNo = registNo;
  if (!RKShopsRegisterNextStepController::isPhoneNo(phone)) {
    showAlertMessage(std::string(kPhoneMessage));
    return;
  }
  const auto registLength = ui::TextRange::length16(registNo);
  if (registLength > 18) {
    showAlertMessage(std::string(kRegistNoLongMessage));
    return;
  }
  if (registLength < 12) {
    showAlertMessage(std::string(kRegistNoShortMessage));
    return;
  }
  if (!navigationController()) return;
  registerNextStepController_ = std::make_shared<RKShopsRegisterNextStepController>(
      shopRegisterModel_, basicInfoCell_->headIcon()->image(), qualificationCell_->IdCardA()->image(),
      qualificationCell_->IdCardB()->image(), qualificationCell_->shopLicense()->image());
  navigationController()->pushViewController(registerNextStepController_, true);
}
