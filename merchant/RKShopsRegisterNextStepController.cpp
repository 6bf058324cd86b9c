/*
 * Runs the second registration form, from its table and area picker to the request that submits
 * the record. The two cells hold what is typed until the done button copies it into the shared
 * record, while area and map picks write their results there at once. Pictures without a key are
 * uploaded in parallel, each completion stores its key, and the one that completes the set sends
 * the record. A submitting flag blocks a second start, and a batch number lets late completions be
 * told from those of the current attempt. The upload token must have arrived before pictures can
 * be sent.
 */
#include "merchant/RKShopsRegisterNextStepController.h"

#include "api/RKDataHelper.h"
#include "api/UJDataHelper.h"
#include "api/Utils.h"
#include "merchant/RKAdressCell.h"
#include "merchant/RKApplicantInfoCell.h"
#include "merchant/RKShopDistricts.h"
#include "merchant/RKShopFormParts.h"
#include "merchant/RKShopLoctionController.h"
#include "merchant/RKShopRegisterFinishViewController.h"
#include "model/api/RKDistrictsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "model/merchant/RKShopsRegisterModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/CloudUpload.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/QPAreaPickerView.h"
#include "shell/QPLocation.h"
#include "shell/UIColor+HexString.h"

#include <algorithm>

namespace {

// Absent and empty count alike, so a key that came back as "" is still missing and its picture is
// uploaded again.
bool RKShopsRegisterNextPresent(const std::optional<std::string>& value) { return value && !value->empty(); }

}  // namespace

// The length is tested first, then each character. "02112345678" has 11 digits and passes;
// "021-12345678" has 12 characters, but the hyphen fails the digit test.
bool RKShopsRegisterNextStepController::isPhoneNo(const std::string& text) {
  if (text.size() != 11 && text.size() != 12) return false;
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A null record is replaced by an empty one, so the other methods can dereference registerModel_
// without a check. The pictures stay here as members because an upload may have to be repeated
// after a failure.
RKShopsRegisterNextStepController::RKShopsRegisterNextStepController(std::shared_ptr<RKShopsRegisterModel> registerModel,
                                                                     ui::Image logoImg, ui::Image idCardAImg,
                                                                     ui::Image idCardBImg, ui::Image shopLicImg)
    : registerModel_(registerModel ? std::move(registerModel) : std::make_shared<RKShopsRegisterModel>()),
      logoImg_(std::move(logoImg)),
      idCardAImg_(std::move(idCardAImg)),
      idCardBImg_(std::move(idCardBImg)),
      shopLicImg_(std::move(shopLicImg)) {}

RKShopsRegisterNextStepController::~RKShopsRegisterNextStepController() = default;

void RKShopsRegisterNextStepController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setUI();
  getQNtoken();
}

void RKShopsRegisterNextStepController::setUI() {
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  tableView_ = RKShopFormParts::table(*view(), ui::TableViewStyle::Plain, "#ececec");
  const double width = view()->bounds().width();
  tableView_->setTableHeaderView(RKShopFormParts::noticeHeader(width, 36, {kNotice}));

  // Weak, because the screen owns the buttons and cells that keep these callbacks; a shared
  // pointer in them would form a cycle and the screen would not be freed.
  std::weak_ptr<RKShopsRegisterNextStepController> weak = selfAs<RKShopsRegisterNextStepController>();
  auto footer = std::make_shared<ui::View>(ui::Rect(0, 0, width, 170));
  doneBtn_ = RKShopFormParts::footerButton(width, 43, kDoneTitle);
  doneBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickDoneBtn();
  });
  footer->addSubview(doneBtn_);
  setDefaultButton(doneBtn_);
  hotLineBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect((width - 200) / 2, 113, 200, 20));
  hotLineBtn_->titleLabel()->setFont(ui::Font::systemFontOfSize(11));
  hotLineBtn_->setTitleColor(HexString::colorWithHexString("#757575"));
  hotLineBtn_->setTitle(std::string("商家服务热线:") + kHotLineNumber);
  hotLineBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickHotLineBtn();
  });
  footer->addSubview(hotLineBtn_);
  tableView_->setTableFooterView(footer);

  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  view()->addSubview(tableView_);

  adressCell_ = std::make_shared<RKAdressCell>();
  adressCell_->setChooseAdressBlock([weak] {
    if (auto self = weak.lock()) self->showAreaPicker();
  });
  adressCell_->setMapLocBlock([weak] {
    if (auto self = weak.lock()) self->getLoc();
  });
  adressCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  applicantInfoCell_ = std::make_shared<RKApplicantInfoCell>();
  applicantInfoCell_->setSelectionStyle(ui::TableViewCellSelectionStyle::None);

  locatePicker_ = QPAreaPickerView::initWithStyle(QPAreaPickerView::kStyleAreaList, selfAs<QPAreaPickerDelegate>());
  locatePicker_->setBackgroundColor(ui::Color::whiteColor());
  auto frame = locatePicker_->frame();
  // The picker is hidden by position, not removed: it waits at kPickerHiddenY with its own size
  // until moveAreaPicker slides it in.
  locatePicker_->setFrame(ui::Rect(0, kPickerHiddenY, frame.width(), frame.height()));
  view()->addSubview(locatePicker_);

  districtArr_ = Utils::getDistrictsModel();
  const auto here = Utils::getMyCoordinate();
  // Only the starting point for the map. The record's latitude and longitude are not touched until
  // a place is picked there.
  shopPt_ = {here.latitude, here.longitude};
}

// The answer comes later, and until it does QNToken_ is empty and an upload takes the failure
// path. The failure callback is left empty, so a failed request shows nothing here.
void RKShopsRegisterNextStepController::getQNtoken() {
  std::weak_ptr<RKShopsRegisterNextStepController> weak = selfAs<RKShopsRegisterNextStepController>();
  RKDataHelper::shareInstance().getQNTokenWithSucessedBlock(
      [weak](const std::optional<std::string>& token) {
        if (auto self = weak.lock()) self->QNToken_ = token;
      },
      {});
}

void RKShopsRegisterNextStepController::touchesBegan() { view()->endEditing(true); }

std::shared_ptr<ui::TableViewCell> RKShopsRegisterNextStepController::cellForRow(ui::TableView&,
                                                                                const ui::IndexPath& indexPath) {
  // The same two cell objects are handed out again, so typed text survives scrolling and
  // clickDoneBtn can read the fields straight from them.
  if (indexPath.section == 0) return adressCell_;
  return applicantInfoCell_;
}

std::optional<double> RKShopsRegisterNextStepController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  return indexPath.section == 0 ? 146 : 145;
}

std::shared_ptr<ui::View> RKShopsRegisterNextStepController::viewForHeader(ui::TableView&, int section) {
  return RKShopFormParts::sectionHeader(view()->bounds().width(), section == 0 ? "地址信息" : "联系人信息");
}

// ---- area ----

void RKShopsRegisterNextStepController::moveAreaPicker(double y) {
  // The block captures its own shared pointer to the picker rather than this, so it does not
  // depend on the screen's lifetime.
  auto picker = locatePicker_;
  ui::View::animate(kPickerSeconds, [picker, y] {
    auto frame = picker->frame();
    picker->setFrame(ui::Rect(0, y, frame.width(), frame.height()));
  });
}

// Ends editing, raises the picker above its sibling views, then slides it up so that its bottom
// edge meets the view's. In a view 600 high with a picker 200 high, it stops at y = 400.
void RKShopsRegisterNextStepController::showAreaPicker() {
  view()->endEditing(true);
  view()->bringSubviewToFront(locatePicker_.get());
  moveAreaPicker(view()->bounds().height() - locatePicker_->frame().height());
}

// Only stages the text, with single spaces between the three parts; the address field changes when
// Done is pressed. The picker must have a place by now, since locate() is dereferenced unchecked.
void RKShopsRegisterNextStepController::pickerDidChaneStatus(QPAreaPickerView& picker) {
  const auto& place = *picker.locate();
  p_strLoc_ = place.state + " " + place.city + " " + place.district;
}

void RKShopsRegisterNextStepController::pickerDidClickDone(QPAreaPickerView& picker) {
  moveAreaPicker(kPickerHiddenY);
  // Done before any wheel moved takes the place the wheels show.
  if (p_strLoc_.empty()) pickerDidChaneStatus(picker);
  adressCell_->adress()->setText(p_strLoc_);
  // The district follows the area shown, so a registration without a map position still names
  // one; a place the district tree lacks names none, rather than leave an earlier place's (a map
  // position's) to be sent under this area.
  const auto& place = *picker.locate();
  registerModel_->district =
      RKShopDistricts::districtIdForPick(districtArr_, place.state, place.city, place.district);
}

// Only slides the picker away: the address field and the record's district keep their values.
void RKShopsRegisterNextStepController::pickerDidClickCancel(QPAreaPickerView&) { moveAreaPicker(kPickerHiddenY); }

// The map opens at shopPt_, so after a pick the next visit starts from the place chosen last.
// Without a navigation controller there is nothing to push on, and the call does nothing.
void RKShopsRegisterNextStepController::getLoc() {
  if (!navigationController()) return;
  auto picker = std::make_shared<RKShopLoctionController>();
  picker->setPt(shopPt_);
  std::weak_ptr<RKShopsRegisterNextStepController> weak = selfAs<RKShopsRegisterNextStepController>();
  picker->setShopAdressSelectBlock(
      [weak](const std::string& area, const std::string& street, double latitude, double longitude) {
        if (auto self = weak.lock()) self->shopAdressSelected(area, street, latitude, longitude);
      });
  navigationController()->pushViewController(picker, true);
}

// The position is kept twice: as numbers in shopPt_ for reopening the map, and as text in the
// record for the submission. An area that yields no district id leaves the record's district as it
// was.
void RKShopsRegisterNextStepController::shopAdressSelected(const std::string& area, const std::string& street,
                                                           double latitude, double longitude) {
  RKShopFormParts::showPickedAddress(*adressCell_, area, street);
  shopPt_ = {latitude, longitude};
  registerModel_->shopLatitude = RKShopFormParts::coordinateText(latitude);
  registerModel_->shopLongitude = RKShopFormParts::coordinateText(longitude);
  if (auto districtId = RKShopDistricts::districtIdForArea(districtArr_, area)) registerModel_->district = *districtId;
}

void RKShopsRegisterNextStepController::clickHotLineBtn() {
  sdk::SystemActions::shared().call(kHotLineNumber);
}

// ---- submission ----

std::optional<std::string>& RKShopsRegisterNextStepController::keyForTag(Tag tag) {
  // Returns a reference into the record, so an upload's completion can write its key straight to
  // the right field. The default branch serves kShopLicense.
  switch (tag) {
    case kLogo: return registerModel_->logo;
    case kIdCardA: return registerModel_->artificialPerson1;
    case kIdCardB: return registerModel_->artificialPerson2;
    default: return registerModel_->businessLicense;
  }
}

// Must map tags to the same pictures as keyForTag does, or an uploaded picture's key would land in
// another picture's field.
const ui::Image& RKShopsRegisterNextStepController::imageForTag(Tag tag) const {
  switch (tag) {
    case kLogo: return logoImg_;
    case kIdCardA: return idCardAImg_;
    case kIdCardB: return idCardBImg_;
    default: return shopLicImg_;
  }
}

// True once the four keys are there. It looks at the record, not at running uploads, so keys left
// from an earlier attempt count too.
bool RKShopsRegisterNextStepController::checkImgUploadResult() const {
  const auto& record = *registerModel_;
  return RKShopsRegisterNextPresent(record.logo) && RKShopsRegisterNextPresent(record.artificialPerson1) &&
         RKShopsRegisterNextPresent(record.artificialPerson2) && RKShopsRegisterNextPresent(record.businessLicense);
}

// Checks that the fields are filled, copies them into the record, checks the phone number, then
// either submits or uploads first. A number that fails leaves the record filled in but unsent; the
// next tap copies the fields afresh.
void RKShopsRegisterNextStepController::clickDoneBtn() {
  sdk::Analytics::shared().event("myhome_registeredshop_ok");
  if (submitting_) return;
  const std::string area = adressCell_->adress()->text();
  const std::string detail = adressCell_->detailAdress()->text();
  const std::string applicant = applicantInfoCell_->applicant()->text();
  const std::string phone = applicantInfoCell_->applicantPhone()->text();
  if (area.empty() || detail.empty() || applicant.empty() || phone.empty()) {
    showAlertMessage(std::string(kIncompleteMessage));
    return;
  }
  auto& record = *registerModel_;
  record.address = detail;
  // The proposer is the value stored on the device under kPhoneNumKey, or "" without one; the
  // phone typed in the form goes to proposerPhone instead.
  record.proposer = foundation::UserDefaults::standardUserDefaults().stringForKey(kPhoneNumKey).value_or("");
  record.proposerName = applicant;
  record.proposerPhone = phone;
  record.recommendPhoneNo = "";
  if (!isPhoneNo(phone)) {
    showAlertMessage(std::string(kPhoneMessage));
    return;
  }
  // The flag and the new batch number must be set before uploadPic: a missing picture or token
  // calls uploadFailed at once, and that has to find this batch current to release the flag.
  submitting_ = true;
  ++batch_;
  showProgressHUD();
  // After a refused submission the keys are still in the record, so a retry comes straight through
  // here without uploading again.
  if (checkImgUploadResult()) {
    uploadRegisterData();
  } else {
    uploadPic();
  }
}

void RKShopsRegisterNextStepController::uploadPic() {
  // Every missing picture starts at once; the completion that brings the last key submits.
  for (Tag tag : {kLogo, kIdCardA, kIdCardB, kShopLicense}) {
    // Keys already held are not fetched twice: with the logo and the licence done, only the two
    // identity card sides are sent.
    if (RKShopsRegisterNextPresent(keyForTag(tag))) continue;
    qiNiuUploadWithImg(imageForTag(tag), tag);
  }
}

void RKShopsRegisterNextStepController::qiNiuUploadWithImg(const ui::Image& image, Tag tag) {
  // Copied now, since batch_ may have moved on by the time the completion runs.
  const int batch = batch_;
  if (!image || !RKShopsRegisterNextPresent(QNToken_)) {
    uploadFailed(batch);
    return;
  }
  std::weak_ptr<RKShopsRegisterNextStepController> weak = selfAs<RKShopsRegisterNextStepController>();
  net::CloudUpload().putData(
      image.jpegData(kUploadQuality), std::nullopt, *QNToken_,
      [weak, tag, batch](const net::CloudUpload::ResponseInfo&, const std::optional<std::string>& key, const Json&) {
        auto self = weak.lock();
        // A screen the user has left no longer speaks for the pictures: step 1 may have
        // replaced them since.
        if (!self || !self->navigationController()) return;
        if (!RKShopsRegisterNextPresent(key)) return self->uploadFailed(batch);
        // The key is stored before any batch test, so an upload that outlives its attempt still
        // spares the next one some work.
        self->keyForTag(tag) = key;
        // Three conditions guard the submission: an attempt is running, this upload belongs to it,
        // and no key is missing. Of four uploads, the first three completions stop at the last
        // condition and the fourth submits. Had one failed, submitting_ would be false and the
        // others would only leave their keys.
        if (self->submitting_ && batch == self->batch_ && self->checkImgUploadResult()) self->uploadRegisterData();
      });
}

// Only a failure of the current batch releases the flag; an older one must not, because a newer
// attempt may be holding it.
void RKShopsRegisterNextStepController::uploadFailed(int batch) {
  if (batch == batch_) submitting_ = false;
  hideProgressHUD();
  showAlertMessage(std::string(kUploadFailedMessage));
}

// Raising the number makes uploads still out fail the batch comparison: if they started under
// batch 1, batch_ is now 2. Both callbacks clear submitting_, so a refused record can be sent
// again from the same screen.
void RKShopsRegisterNextStepController::uploadRegisterData() {
  // Only one submission per batch, however the completions arrive.
  ++batch_;
  std::weak_ptr<RKShopsRegisterNextStepController> weak = selfAs<RKShopsRegisterNextStepController>();
  UJDataHelper::shareInstance().storeRegisterWithModel(
      *registerModel_,
      [weak](std::shared_ptr<RKManagerStoreModel> shop) {
        auto self = weak.lock();
        if (!self) return;
        self->submitting_ = false;
        self->hideProgressHUD();
        sdk::Analytics::shared().event("myhome_registeredshop_okpopup");
        // Kept in a member because the finish page opens later, from the alert's button.
        self->shop_ = std::move(shop);
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        // Stored only after the service has accepted the record, so a refused registration leaves
        // the setting alone.
        defaults.setObject(kUserNatureKey, Json("1"));
        defaults.synchronize();
        auto alert = std::make_shared<ui::AlertView>("", kSuccessMessage, std::nullopt, std::vector<std::string>{"确定"},
                                                     [weak](ui::AlertView&, int) {
                                                       if (auto self = weak.lock()) self->openFinishPage();
                                                     });
        alert->show();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        self->submitting_ = false;
        self->hideProgressHUD();
        self->showAlertMessage(message);
      });
}

// The alert may be answered when the screen is no longer on a navigation stack; in that case no
// page is opened.
void RKShopsRegisterNextStepController::openFinishPage() {
  if (!navigationController()) return;
  navigationController()->pushViewController(std::make_shared<RKShopRegisterFinishViewController>(shop_), true);
}
