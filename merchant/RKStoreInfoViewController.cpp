/*
 * Shows a stored shop record in four fixed cells, lets the permitted parts be edited, and sends
 * the whole record back. Map and industry picks change the record at once, while typed fields are
 * copied into it when the save button is pressed. Saving first uploads the pictures whose key is
 * missing; the completion that fills the last gap sends the update. The saving flag, the closing
 * flag and a batch number together keep saves from overlapping and discard late answers. After a
 * successful update the screen locks itself, shows a message and closes after a delay.
 */
#include "merchant/RKStoreInfoViewController.h"

#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "merchant/RKAdressCell.h"
#include "merchant/RKApplicantInfoCell.h"
#include "merchant/RKBasicInfoCell.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKIndustryController.h"
#include "merchant/RKQualificationCell.h"
#include "merchant/RKShopDistricts.h"
#include "merchant/RKShopFormParts.h"
#include "merchant/RKShopLoctionController.h"
#include "model/api/RKDistrictsModel.h"
#include "model/api/RKIndustryModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CloudUpload.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "shell/RKPhotoCropPicker.h"

#include <algorithm>

namespace {

// The cells take plain strings, so an absent value is shown as an empty field.
std::string RKStoreInfoText(const std::optional<std::string>& value) { return value.value_or(""); }

// An empty key counts as missing, just like an absent one, and leads to an upload.
bool RKStoreInfoPresent(const std::optional<std::string>& value) { return value && !value->empty(); }

// The record's coordinate text read as a number (single precision, as the position was stored).
double RKStoreInfoDegrees(const std::optional<std::string>& text) {
  if (!text) return 0;
  // Text that does not begin with a number, or whose number is out of range, makes stod throw and
  // is read as 0. Characters after the number are ignored: "31.5x" gives 31.5.
  try {
    return foundation::saturatingFloat(std::stod(*text));
  } catch (...) {
    return 0;
  }
}

}  // namespace

// A null record becomes an empty one, so storeInfo_ can be dereferenced throughout without a
// check.
RKStoreInfoViewController::RKStoreInfoViewController(std::shared_ptr<RKManagerStoreModel> storeInfo)
    : storeInfo_(storeInfo ? std::move(storeInfo) : std::make_shared<RKManagerStoreModel>()) {}

void RKStoreInfoViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  getQNtoken();
}

void RKStoreInfoViewController::setUI() {
  setTitle(kTitle);
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  setRightBarButtonWithImage("", std::string(kDoneTitle), kDoneTag, [weak] {
    if (auto self = weak.lock()) self->clickRightBtn();
  });
  // Return in any field saves as 完成 does (not while a name too long keeps it off).
  setDefaultButton(rightBarButton());
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_ = RKShopFormParts::table(*view(), ui::TableViewStyle::Grouped, "#f2f2f2");
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  // Without a notice to show, auditHeader returns null and the table is left without a header.
  if (auto header = auditHeader()) tableView_->setTableHeaderView(header);
  view()->addSubview(tableView_);

  // The industries and districts must be loaded before buildCells, which uses them to turn the
  // record's ids into the names shown.
  industryArr_ = RKShopFormParts::storedIndustries();
  districtArr_ = Utils::getDistrictsModel();
  shopPt_ = {RKStoreInfoDegrees(storeInfo_->latitude), RKStoreInfoDegrees(storeInfo_->longitude)};
  buildCells();
}

// The token arrives later and is simply kept. A save that needs an upload before then ends in
// uploadFailed; one whose keys are complete does not need the token.
void RKStoreInfoViewController::getQNtoken() {
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [weak](const std::optional<std::string>& token) {
        if (auto self = weak.lock()) self->QNToken_ = token;
      },
      {});
}

void RKStoreInfoViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  // The observer holds the screen weakly, so a text change reported after it has gone does
  // nothing.
  observeTextChanges([weak] {
    if (auto self = weak.lock()) self->textFieldChange();
  });
}

// One test decides both whether the cells can be used and whether a save is accepted. A record
// without a status reads as "" and therefore counts as editable.
bool RKStoreInfoViewController::underReview() const { return RKStoreInfoText(storeInfo_->auditStatus) == "0"; }

// Status "0" gives one line of notice, and "2" gives two lines, the second being the record's own
// description, with the height doubled from 36 to 72. Other values, an absent one included, give
// no header.
std::shared_ptr<ui::View> RKStoreInfoViewController::auditHeader() {
  const std::string status = RKStoreInfoText(storeInfo_->auditStatus);
  const double width = view()->bounds().size.width;
  if (status == "0") return RKShopFormParts::noticeHeader(width, 36, {kReviewingText});
  if (status == "2") {
    return RKShopFormParts::noticeHeader(width, 72, {kRefusedTitle, RKStoreInfoText(storeInfo_->auditDescp)});
  }
  return nullptr;
}

// The four cells are built and filled once: the table shows the same cells again, so what the
// merchant typed stays when a row scrolls out of sight and back.
void RKStoreInfoViewController::buildCells() {
  const auto& store = *storeInfo_;
  const bool reviewing = underReview();
  // The colour mirrors the lock set at the end of this method: black while the record is under
  // review, blue when the fields can be edited.
  const ui::Color editable = reviewing ? ui::Color::blackColor() : ui::Color::rgb255(0, 133, 202);
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();

  basicInfoCell_ = std::make_shared<RKBasicInfoCell>();
  // The record may come without an industry object, so the pointer is tested before its id is
  // read.
  const std::string industryId = store.industry ? RKStoreInfoText(store.industry->id) : "";
  basicInfoCell_->setCellWithName(RKStoreInfoText(store.name), RKShopDistricts::industryName(industryArr_, industryId),
                                  RKStoreInfoText(store.logo), RKStoreInfoText(store.phoneNo));
  basicInfoCell_->setChooseIndustryBlock([weak] {
    if (auto self = weak.lock()) self->gotoIndustryController();
  });
  basicInfoCell_->headIcon()->setTag(1);
  wireSlot(basicInfoCell_->headIcon(), kLogo);
  basicInfoCell_->shopName()->setTextColor(editable);
  basicInfoCell_->industryName()->setTextColor(editable);
  basicInfoCell_->shopPhone()->setTextColor(editable);

  adressCell_ = std::make_shared<RKAdressCell>();
  const std::string districtId = store.district ? RKStoreInfoText(store.district->id) : "";
  adressCell_->setCellWithAdress(RKShopDistricts::areaText(districtArr_, districtId), RKStoreInfoText(store.address));
  adressCell_->setMapLocBlock([weak] {
    if (auto self = weak.lock()) self->getLoc();
  });
  adressCell_->mapLocText()->setTextColor(editable);
  adressCell_->adress()->setTextColor(editable);
  adressCell_->detailAdress()->setTextColor(editable);
  // The area comes from the map position only.
  adressCell_->adress()->setEnabled(false);

  applicantInfoCell_ = std::make_shared<RKApplicantInfoCell>();
  applicantInfoCell_->setCellWithApplicant(RKStoreInfoText(store.contacts), RKStoreInfoText(store.contactPhone));
  applicantInfoCell_->applicant()->setTextColor(editable);
  applicantInfoCell_->applicantPhone()->setTextColor(editable);

  qualificationCell_ = std::make_shared<RKQualificationCell>();
  qualificationCell_->setCellWithRegisterNum(RKStoreInfoText(store.registNo), RKStoreInfoText(store.artificialPerson1),
                                             RKStoreInfoText(store.artificialPerson2),
                                             RKStoreInfoText(store.businessLicense));
  qualificationCell_->registerNum()->setTextColor(ui::Color::blackColor());
  // A second permission beside the review state. It governs the registration number and the three
  // qualification pictures, so the rest of the form can be open while these are fixed.
  const bool modifiable = foundation::boolValue(Json(RKStoreInfoText(store.qualificationModifiable)));
  qualificationCell_->registerNum()->setEnabled(modifiable);
  wireSlot(qualificationCell_->IdCardA(), kIdCardA);
  wireSlot(qualificationCell_->IdCardB(), kIdCardB);
  wireSlot(qualificationCell_->shopLicense(), kShopLicense);
  for (const auto& slot : {qualificationCell_->IdCardA(), qualificationCell_->IdCardB(), qualificationCell_->shopLicense()}) {
    // Without permission the slots are put in preview mode; the logo slot is not in this list and
    // is unaffected.
    slot->setIsPreview(!modifiable);
  }

  // The element type is spelled out because the four pointers have different cell types, from
  // which a bare braced list could not deduce a common one.
  for (const std::shared_ptr<ui::TableViewCell>& cell :
       std::initializer_list<std::shared_ptr<ui::TableViewCell>>{basicInfoCell_, adressCell_, applicantInfoCell_,
                                                                 qualificationCell_}) {
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    // The review lock covers whole cells, so it outweighs the permission above: a modifiable
    // registration number still cannot be touched during a review.
    cell->setUserInteractionEnabled(!reviewing);
  }
}

std::shared_ptr<ui::TableViewCell> RKStoreInfoViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  // The section order here must match the heights in heightForRow, which are indexed by the same
  // number.
  switch (indexPath.section) {
    case 0: return basicInfoCell_;
    case 1: return adressCell_;
    case 2: return applicantInfoCell_;
    default: return qualificationCell_;
  }
}

std::optional<double> RKStoreInfoViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  static constexpr std::array<double, 4> kHeights{242, 145, 99, 285};
  // The clamp keeps the index inside the array and agrees with the default branch of cellForRow:
  // section 3, or a larger number, gets the qualification cell's 285.
  return kHeights[std::clamp(indexPath.section, 0, 3)];
}

// ---- pictures ----

void RKStoreInfoViewController::wireSlot(const std::shared_ptr<RKImgPickView>& slot, Tag tag) {
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  // The slot stores this block, so it is captured weakly; a shared pointer would make the slot
  // keep itself alive.
  std::weak_ptr<RKImgPickView> weakSlot = slot;
  slot->setChooseImgBlock([weak, weakSlot] {
    auto self = weak.lock();
    auto slot = weakSlot.lock();
    if (self && slot) self->chooseImage(slot);
  });
  // An emptied slot loses its key, so the save uploads the picture that replaces it.
  slot->setDeleteImgBlock([weak, tag](int) {
    if (auto self = weak.lock()) self->keyForTag(tag).reset();
  });
}

void RKStoreInfoViewController::chooseImage(const std::shared_ptr<RKImgPickView>& slot) {
  // Remembered before the sheet opens, because pictureCropped receives just the image and finds
  // its target through this reference.
  iconImgView_ = slot;
  // A slot that already has a picture opens no sheet. The old picture has to be deleted first,
  // which also resets its key and so makes the next save upload the new one.
  if (!slot->isDefaultImg()) return;
  // The picker is created on first use and then kept; it serves the four slots, since the target
  // is tracked in iconImgView_.
  if (!photoPicker_) {
    photoPicker_ = RKPhotoCropPicker::forScreen(*this, "从手机相册选择", RKPhotoCropPicker::CameraButton::Plain,
                                                &RKStoreInfoViewController::pictureCropped);
  }
  photoPicker_->showSourceSheet();
}

void RKStoreInfoViewController::pictureCropped(const ui::Image& croppedImage) {
  // If the slot has gone in the meantime, the picture is dropped.
  if (auto slot = iconImgView_.lock()) slot->setIconImgWith(croppedImage);
}

// ---- industry and position ----

void RKStoreInfoViewController::gotoIndustryController() {
  if (!navigationController()) return;
  auto chooser = std::make_shared<RKIndustryController>();
  chooser->setIndustryArr(industryArr_);
  // The chooser is told the current choice by the name on show, not by its id.
  chooser->setSelectedStr(basicInfoCell_->industryName()->text());
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  chooser->setIndustryChooseBlock([weak](const std::string& name, const std::string& industryId) {
    auto self = weak.lock();
    if (!self) return;
    self->basicInfoCell_->industryName()->setText(name);
    // A record that came without an industry gets one, so the pick is saved.
    if (!self->storeInfo_->industry) self->storeInfo_->industry = std::make_shared<RKIndustryModel>();
    // The id goes into the record at once, while the name is only shown in the cell; the next save
    // sends the id with the rest.
    self->storeInfo_->industry->id = industryId;
  });
  navigationController()->pushViewController(chooser, true);
}

void RKStoreInfoViewController::getLoc() {
  // The map needs a navigation controller to be pushed on; without one the tap does nothing.
  if (!navigationController()) return;
  auto picker = std::make_shared<RKShopLoctionController>();
  picker->setPt(shopPt_);
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  picker->setShopAdressSelectBlock(
      [weak](const std::string& area, const std::string& street, double latitude, double longitude) {
        if (auto self = weak.lock()) self->shopAdressSelected(area, street, latitude, longitude);
      });
  navigationController()->pushViewController(picker, true);
}

void RKStoreInfoViewController::shopAdressSelected(const std::string& area, const std::string& street, double latitude,
                                                   double longitude) {
  RKShopFormParts::showPickedAddress(*adressCell_, area, street);
  // shopPt_ is updated along with the record's text, so reopening the map starts at the new place.
  // The record changes here already, before the save button is pressed.
  shopPt_ = {latitude, longitude};
  storeInfo_->latitude = RKShopFormParts::coordinateText(latitude);
  storeInfo_->longitude = RKShopFormParts::coordinateText(longitude);
  if (auto districtId = RKShopDistricts::districtIdForArea(districtArr_, area)) {
    // A record that came without a district gets one, so the pick is saved.
    if (!storeInfo_->district) storeInfo_->district = std::make_shared<RKDistrictsTmpModel>();
    storeInfo_->district->id = *districtId;
  }
}

void RKStoreInfoViewController::textFieldChange() {
  // A text change may be reported before buildCells has run, when there is no cell to count in.
  if (!basicInfoCell_) return;
  const bool fits = RKShopFormParts::showNameCount(*basicInfoCell_, kNameLimit);
  // A name over the limit disables the save button, and shortening it enables the button again at
  // the next text change.
  if (rightBarButton()) rightBarButton()->setEnabled(fits);
}

// ---- saving ----

std::optional<std::string>& RKStoreInfoViewController::keyForTag(Tag tag) {
  // The keys live in fields apart from the picture texts that buildCells shows, so a picture can
  // be on display while its key is still missing. The reference lets callers reset or fill the
  // field directly.
  switch (tag) {
    case kLogo: return storeInfo_->logoKey;
    case kIdCardA: return storeInfo_->artificialPerson1Key;
    case kIdCardB: return storeInfo_->artificialPerson2Key;
    default: return storeInfo_->businessLicenseKey;
  }
}

std::shared_ptr<RKImgPickView> RKStoreInfoViewController::slotForTag(Tag tag) const {
  // Must pair tags with slots as buildCells does through wireSlot; otherwise the picture taken
  // from one slot would be stored under another's key.
  switch (tag) {
    case kLogo: return basicInfoCell_->headIcon();
    case kIdCardA: return qualificationCell_->IdCardA();
    case kIdCardB: return qualificationCell_->IdCardB();
    default: return qualificationCell_->shopLicense();
  }
}

bool RKStoreInfoViewController::checkImgUploadResult() const {
  // Judges by keys alone: a picture visible in its slot does not count until it has one.
  return RKStoreInfoPresent(storeInfo_->logoKey) && RKStoreInfoPresent(storeInfo_->artificialPerson1Key) &&
         RKStoreInfoPresent(storeInfo_->artificialPerson2Key) && RKStoreInfoPresent(storeInfo_->businessLicenseKey);
}

void RKStoreInfoViewController::clickRightBtn() {
  sdk::Analytics::shared().event("myshop_shopdate_save");
  // A save is refused during a review, while another is running, once the screen is closing, and
  // before the cells exist.
  if (underReview() || saving_ || closing_ || !basicInfoCell_) return;
  const std::vector<std::string> required = {
      basicInfoCell_->shopName()->text(),  basicInfoCell_->industryName()->text(),
      basicInfoCell_->shopPhone()->text(), adressCell_->adress()->text(),
      adressCell_->detailAdress()->text(), applicantInfoCell_->applicant()->text(),
      applicantInfoCell_->applicantPhone()->text()};
  const bool complete = std::none_of(required.begin(), required.end(), [](const std::string& t) { return t.empty(); });
  // The logo is the one picture tested here. A qualification slot with neither key nor picture is
  // caught later, in qiNiuUploadWithImg, with the upload failure message.
  if (!complete || basicInfoCell_->headIcon()->isDefaultImg()) {
    showAlertMessage(std::string(kIncompleteMessage));
    return;
  }
  // The typed fields reach the record only from here on, after the form has passed, so an
  // incomplete form leaves those fields of the record unchanged.
  auto& store = *storeInfo_;
  store.name = basicInfoCell_->shopName()->text();
  store.phoneNo = basicInfoCell_->shopPhone()->text();
  store.address = adressCell_->detailAdress()->text();
  store.contacts = applicantInfoCell_->applicant()->text();
  store.contactPhone = applicantInfoCell_->applicantPhone()->text();
  store.registNo = qualificationCell_->registerNum()->text();
  // Set before the uploads start, because uploadPic can fail within the call, and uploadFailed
  // ignores a batch that is not the current one.
  saving_ = true;
  ++batch_;
  showProgressHUD();
  if (checkImgUploadResult()) {
    uploadStoreInfoEditData();
  } else {
    uploadPic();
  }
}

void RKStoreInfoViewController::uploadPic() {
  // Every missing picture starts at once; the one that brings the last key sends the update.
  for (Tag tag : {kLogo, kIdCardA, kIdCardB, kShopLicense}) {
    if (RKStoreInfoPresent(keyForTag(tag))) continue;
    // The picture is taken from the slot itself, so one that was loaded from the record and has no
    // key is sent just like a newly cropped one.
    qiNiuUploadWithImg(slotForTag(tag)->image(), tag);
  }
}

void RKStoreInfoViewController::qiNiuUploadWithImg(const ui::Image& image, Tag tag) {
  // The completion compares this copy with batch_ to learn whether its save is still the current
  // one.
  const int batch = batch_;
  if (!image || !RKStoreInfoPresent(QNToken_)) {
    uploadFailed(batch);
    return;
  }
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  net::CloudUpload().putData(
      image.jpegData(kUploadQuality), std::nullopt, *QNToken_,
      [weak, tag, batch](const net::CloudUpload::ResponseInfo&, const std::optional<std::string>& key, const Json&) {
        auto self = weak.lock();
        // A later save has taken over (its own uploads bring the keys), or the update is out.
        if (!self || batch != self->batch_) return;
        if (!RKStoreInfoPresent(key)) return self->uploadFailed(batch);
        // The keys of a batch in which another upload failed stay for the next save.
        self->keyForTag(tag) = key;
        // saving_ is false once another upload of the batch has failed. If the logo fails and an
        // identity card side then arrives, its key is kept but nothing is sent; the next save
        // uploads the logo without repeating that side.
        if (self->saving_ && self->checkImgUploadResult()) self->uploadStoreInfoEditData();
      });
}

void RKStoreInfoViewController::uploadFailed(int batch) {
  // A late failure from an earlier batch must not end a newer save or take down its progress
  // display.
  if (batch != batch_) return;
  saving_ = false;
  hideProgressHUD();
  showAlertMessage(std::string(kUploadFailedMessage));
}

void RKStoreInfoViewController::uploadStoreInfoEditData() {
  // One update per batch: whatever else of this batch completes afterwards sends nothing.
  const int batch = ++batch_;
  // If the uploads ran as batch 1, the update runs as batch 2, and its two callbacks answer to
  // that number.
  std::weak_ptr<RKStoreInfoViewController> weak = selfAs<RKStoreInfoViewController>();
  UJDataHelper::shareInstance().editManagerStoreInfoWithInfo(
      *storeInfo_,
      [weak, batch] {
        auto self = weak.lock();
        // The answer is acted on once, and only while this update is the latest.
        if (!self || batch != self->batch_ || self->closing_) return;
        // saving_ stays true on this path, and closing_ blocks clickRightBtn as well, so no
        // further save can start before the screen goes.
        self->closing_ = true;
        // On its way out, the form opens nothing more that the close would then take away instead.
        self->view()->setUserInteractionEnabled(false);
        self->hideProgressHUD();
        self->showAlertMessage(std::string(kSavedMessage));
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        // Written only after the update succeeded; a refused save leaves this setting alone.
        defaults.setObject(kRefreshListKey, Json("1"));
        defaults.synchronize();
        // The delay leaves the message on view before the screen returns. The weak capture makes
        // the call harmless if the screen has gone by then.
        foundation::after(kCloseDelay, [weak] {
          if (auto self = weak.lock()) self->onReturnBtnClicked();
        });
      },
      [weak, batch](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self || batch != self->batch_) return;
        // Releases the form for another try. The keys stay in the record, so if no picture is
        // changed the retry sends the update without uploading again.
        self->saving_ = false;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}
