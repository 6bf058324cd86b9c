/*
 * Collects the first part of a shop registration: texts, an industry and four pictures. setUI
 * builds a table of two fixed cells, and wireSlot ties each picture slot to the record field that
 * holds its upload key. iconImgView_ remembers the slot last tapped, so the photo picker and the
 * full-screen preview know which one they serve. clickNextStepBtn checks the form, copies the
 * texts into shopRegisterModel_ and passes the record and the pictures to the next screen.
 */
#include "merchant/RKShopsRegisterController.h"

#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKIndustryController.h"
#include "merchant/RKQualificationCell.h"
#include "merchant/RKShopFormParts.h"
#include "merchant/RKShopsClauseController.h"
#include "merchant/RKShopsRegisterNextStepController.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextRange.h"
#include "shell/RKPhotoCropPicker.h"

// The record exists from construction on, since wireSlot captures it and the industry choice
// writes to it long before the form is submitted.
RKShopsRegisterController::RKShopsRegisterController() : shopRegisterModel_(std::make_shared<RKShopsRegisterModel>()) {}

RKShopsRegisterController::~RKShopsRegisterController() = default;

void RKShopsRegisterController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
}

void RKShopsRegisterController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_ = RKShopFormParts::table(*view(), ui::TableViewStyle::Plain, "#ececec");
  const double width = view()->bounds().width();
  tableView_->setTableHeaderView(RKShopFormParts::noticeHeader(width, 36, {kNotice}));

  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, 135));
  nextStepBtn_ = RKShopFormParts::footerButton(width, 45, kNextTitle);
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  nextStepBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickNextStepBtn();
  });
  footer->addSubview(nextStepBtn_);
  setDefaultButton(nextStepBtn_);
  tableView_->setTableFooterView(footer);

  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  industryArr_ = RKShopFormParts::storedIndustries();
  // cellForRow hands out the two cells without a null check, so they must exist before the table
  // asks for a row.
  buildCells();
}

void RKShopsRegisterController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  // The observer holds the controller weakly, so a text change that arrives after the screen is
  // gone does nothing.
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
  // The index is lowered before the body runs, so the search goes from the top screen down to
  // index 1. Index 0 is left out because nothing lies below it to return to. With the terms page
  // at 2 and this form at 3, it pops to 1.
  for (std::size_t i = stack.size(); i-- > 1;) {
    if (dynamic_cast<RKShopsClauseController*>(stack[i].get())) {
      navigation->popToIndex(i - 1, true);
      return;
    }
  }
  // Without a terms page in the stack it goes back two screens: five screens pop to index 2, while
  // fewer than three pop to the root.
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
  // The slot's field is passed as a pointer to member, so one wireSlot serves all four pictures.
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
  // These fixed heights belong to the two cells: 242 for the basic data in section 0, 285 for the
  // qualifications.
  return indexPath.section == 0 ? 242 : 285;
}

std::shared_ptr<ui::View> RKShopsRegisterController::viewForHeader(ui::TableView&, int section) {
  return RKShopFormParts::sectionHeader(view()->bounds().width(), section == 0 ? "基本资料" : "资质信息");
}

// ---- pictures ----

void RKShopsRegisterController::wireSlot(const std::shared_ptr<RKImgPickView>& slot,
                                         std::optional<std::string> RKShopsRegisterModel::*key) {
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  // The slot stores this block, so capturing the slot strongly would make it keep itself alive.
  std::weak_ptr<RKImgPickView> weakSlot = slot;
  slot->setChooseImgBlock([weak, weakSlot] {
    auto self = weak.lock();
    auto slot = weakSlot.lock();
    if (self && slot) self->chooseImage(slot);
  });
  // The key uploaded for a picture belongs to that picture: once the slot is emptied, the
  // picture that fills it again must be uploaded anew.
  auto record = shopRegisterModel_;
  // Captures the record, not the controller. The next screen is handed the same record, so a key
  // cleared here is gone there too.
  slot->setDeleteImgBlock([record, key](int) { ((*record).*key).reset(); });
}

void RKShopsRegisterController::chooseImage(const std::shared_ptr<RKImgPickView>& slot) {
  // Set before either branch: pictureCropped fills this slot later, and slotFrameOnScreen uses it
  // for the preview's start and end. A filled slot opens the preview, an empty one the choice of a
  // photo source.
  iconImgView_ = slot;
  if (!slot->isDefaultImg()) {
    showHeadImgWithImg(slot->image());
    return;
  }
  showActionSheet();
}

void RKShopsRegisterController::showActionSheet() {
  // The picker is created at first use and kept. It serves all slots, because its result goes to
  // pictureCropped, which looks up the slot in iconImgView_.
  if (!photoPicker_) {
    photoPicker_ = RKPhotoCropPicker::forScreen(*this, "从手机相册选择", RKPhotoCropPicker::CameraButton::Destructive,
                                                &RKShopsRegisterController::pictureCropped);
  }
  photoPicker_->showSourceSheet();
}

void RKShopsRegisterController::pictureCropped(const ui::Image& croppedImage) {
  auto slot = iconImgView_.lock();
  // The slot is held weakly and may be gone when the picker returns; the picture is then dropped.
  if (!slot) return;
  slot->setIconImgWith(croppedImage);
  // A new picture needs a new upload, whatever key the slot's earlier picture got.
  auto& record = *shopRegisterModel_;
  // The comparisons are by identity, so only the key of the slot that got the picture is cleared
  // and the other three uploads stay valid.
  if (slot == basicInfoCell_->headIcon()) record.logo.reset();
  if (slot == qualificationCell_->IdCardA()) record.artificialPerson1.reset();
  if (slot == qualificationCell_->IdCardB()) record.artificialPerson2.reset();
  if (slot == qualificationCell_->shopLicense()) record.businessLicense.reset();
}

ui::Rect RKShopsRegisterController::slotFrameOnScreen() {
  auto slot = iconImgView_.lock();
  // Without a slot on screen the result is an empty rectangle, and the preview then grows from or
  // shrinks to nothing.
  if (!slot || !slot->superview()) return {};
  // The slot's frame is relative to its parent, so it is converted to the coordinates of the
  // controller's view.
  return slot->superview()->convertRect(slot->frame(), view().get());
}

void RKShopsRegisterController::showHeadImgWithImg(const ui::Image& image) {
  auto* navigation = navigationController();
  if (!navigation) return;
  const ui::Rect start = slotFrameOnScreen();
  // The preview starts exactly over the slot and is animated to the full view, so the picture
  // seems to grow out of the form.
  auto imageView = std::make_shared<ui::ImageView>(start);
  imageView->setImage(image);
  imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  // clickBgBtn finds the picture again by this tag, as no member refers to it.
  imageView->setTag(kFullScreenTag);
  auto background = std::make_shared<ui::Button>(ui::ButtonType::Custom, view()->bounds());
  background->setBackgroundColor(ui::Color::blackColor());
  background->setAlpha(0);
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  background->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickBgBtn();
  });
  // Escape closes the picture as a click on it does.
  background->setEscapeAction([weak] {
    if (auto self = weak.lock()) self->clickBgBtn();
  });
  // Over the bar too; the picture goes with the screen, however the screen goes.
  layOverNavigation(background);
  // Added after the background, so the picture lies above it.
  layOverNavigation(imageView);
  fullScreenBg_ = background;
  const ui::Rect whole = view()->bounds();
  // The animation captures the two views themselves, so it needs nothing from the controller once
  // started.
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
  // No tagged picture means no preview is open, and only the navigation bar has been restored.
  if (!imageView) return;
  // Worked out anew at closing, so the picture returns to where the slot is now, not to where it
  // was when the preview opened.
  const ui::Rect back = slotFrameOnScreen();
  // The background goes at once and takes no second click while the picture shrinks. The picture
  // itself is removed when its animation ends.
  if (auto background = fullScreenBg_.lock()) background->removeFromSuperview();
  ui::View::animate(
      kFullScreenSeconds, [imageView, back] { imageView->setFrame(back); },
      [imageView](bool) { imageView->removeFromSuperview(); });
}

// ---- form ----

void RKShopsRegisterController::textFieldChange() {
  // A text change before buildCells has no cell to read from.
  if (!basicInfoCell_) return;
  // One call both updates the name counter and decides whether the next-step button can be
  // pressed.
  nextStepBtn_->setEnabled(RKShopFormParts::showNameCount(*basicInfoCell_, kNameLimit));
}

void RKShopsRegisterController::gotoIndustryController() {
  if (!navigationController()) return;
  auto chooser = std::make_shared<RKIndustryController>();
  chooser->setIndustryArr(industryArr_);
  // The name now shown is passed along so that the chooser knows the current selection.
  chooser->setSelectedStr(basicInfoCell_->industryName()->text());
  std::weak_ptr<RKShopsRegisterController> weak = selfAs<RKShopsRegisterController>();
  chooser->setIndustryChooseBlock([weak](const std::string& name, const std::string& industryId) {
    auto self = weak.lock();
    if (!self) return;
    // The name goes to the form and the id to the record. clickNextStepBtn checks only the shown
    // name, so the two must be set together or a form could pass without an id.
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
  // The first check covers presence only. One missing text or one slot still showing its default
  // picture stops here, before the record is touched.
  const bool textsFilled = !name.empty() && !basicInfoCell_->industryName()->text().empty() && !phone.empty() &&
                           !registNo.empty();
  const bool picturesFilled =
      !basicInfoCell_->headIcon()->isDefaultImg() && !qualificationCell_->IdCardA()->isDefaultImg() &&
      !qualificationCell_->IdCardB()->isDefaultImg() && !qualificationCell_->shopLicense()->isDefaultImg();
  if (!textsFilled || !picturesFilled) {
    showAlertMessage(std::string(kIncompleteMessage));
    return;
  }
  // The texts are stored before their format is checked, so a rejected phone number stays in the
  // record until the next press overwrites it.
  auto& record = *shopRegisterModel_;
  record.name = name;
  record.phoneNo = phone;
  record.registNo = registNo;
  if (!RKShopsRegisterNextStepController::isPhoneNo(phone)) {
    showAlertMessage(std::string(kPhoneMessage));
    return;
  }
  const auto registLength = ui::TextRange::length16(registNo);
  // Lengths from 12 to 18 pass, both ends included; 11 is too short and 19 too long. The count
  // comes from length16, not from the string's size in bytes.
  if (registLength > 18) {
    showAlertMessage(std::string(kRegistNoLongMessage));
    return;
  }
  if (registLength < 12) {
    showAlertMessage(std::string(kRegistNoShortMessage));
    return;
  }
  if (!navigationController()) return;
  // Each press builds a new next screen from the pictures the slots hold now, but hands it the
  // same record. Upload keys already in the record therefore remain until their picture is
  // replaced or deleted.
  registerNextStepController_ = std::make_shared<RKShopsRegisterNextStepController>(
      shopRegisterModel_, basicInfoCell_->headIcon()->image(), qualificationCell_->IdCardA()->image(),
      qualificationCell_->IdCardB()->image(), qualificationCell_->shopLicense()->image());
  navigationController()->pushViewController(registerNextStepController_, true);
}
