/*
 * Runs the editing step of an ad: the table, the date picker, the text editor and the picture
 * dialogs all write into one release record, and the table is drawn from that record. viewDidLoad
 * builds the views, creates the record, lays an old ad over it if there is one, and then loads the
 * table. Later changes go to the record first, followed by a reload of the row concerned. The next
 * button checks the record and hands the same object to the preview. Callbacks that may outlive
 * the screen hold it weakly.
 */
#include "adpublish/RKAdEditViewController.h"

#include "adpublish/RKAdContentViewController.h"
#include "adpublish/RKAdEditCells.h"
#include "adpublish/RKAdEditStatusCell.h"
#include "adpublish/RKAdFormViews.h"
#include "adpublish/RKAdPublishInputs.h"
#include "adpublish/RKAdPublishRoad.h"
#include "adpublish/RKAdPublishStoryboard.h"
#include "api/Utils.h"
#include "model/adpublish/RKAdReleaseModel.h"
#include "model/adpublish/RKAdsModel.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "platform/foundation/Record.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Analytics.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextRange.h"
#include "platform/ui/Window.h"
#include "shell/NSDate+Format.h"

#include <cstdlib>

namespace {

bool adEditHasText(const std::optional<std::string>& text) { return text && !text->empty(); }

// A day of the old ad's promotion: milliseconds since 1970 as text, shown as "yyyy.MM.dd". An
// absent, empty or unreadable value is no day at all and stays empty.
std::string adEditOldPromotionDay(const std::optional<std::string>& millis) {
  if (!millis) return "";
  // Text that can't be read as a number gives no value here and ends as an empty day, so the row
  // shows its placeholder.
  auto value = foundation::RecordFields::readNumber(Json(*millis));
  if (!value) return "";
  // The stored value is in milliseconds and the formatter is given seconds: 1700000000000 becomes
  // 1700000000, a day in November 2023.
  return Format::formatTimeStamp(*value / 1000, RKAdEditViewController::kDayFormat);
}

}  // namespace

RKAdEditViewController::RKAdEditViewController() = default;
RKAdEditViewController::~RKAdEditViewController() = default;

void RKAdEditViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  setAutomaticallyAdjustsScrollViewInsets(false);
  buildViews();
  // The record has to exist before reloadData, because cellForRow dereferences it. The old ad is
  // copied after the defaults, so its values win where both set a field.
  fillNewRecord();
  if (adInfo_) copyOldAd();
  tableView_->reloadData();
}

void RKAdEditViewController::viewWillAppear(bool animated) {
  RKBaseController::viewWillAppear(animated);
  layoutViews();
}

// What the screen's layout holds: the table with its footer button, the background button and
// the date picker below the bottom edge.
void RKAdEditViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  root->setClipsToBounds(true);
  const double width = ui::Window::screenSize().width;

  tableView_ = std::make_shared<ui::TableView>(root->bounds(), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::rgb255(240, 240, 244));
  tableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  tableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  tableView_->registerCell(RKAdEditStatusCell::kIdentifier, [] { return std::make_shared<RKAdEditStatusCell>(); });
  tableView_->registerCell(RKAdEditBasicCell::kIdentifier, [] { return std::make_shared<RKAdEditBasicCell>(); });
  tableView_->registerCell(RKAdEditVipCheckCell::kIdentifier,
                           [] { return std::make_shared<RKAdEditVipCheckCell>(); });
  tableView_->registerCell(RKAdEditDetailCell::kIdentifier, [] { return std::make_shared<RKAdEditDetailCell>(); });
  tableView_->registerCell(RKAdEditPicCell::kIdentifier, [] { return std::make_shared<RKAdEditPicCell>(); });

  doneBtn_ = rkAdStepButton(kNextTitle, [this] { clickNextStepBtn(); });
  tableView_->setTableFooterView(rkAdStepFooter(width, doneBtn_));
  // Return in the title goes on as 下一步 does, with its checks.
  setDefaultButton(doneBtn_);
  root->addSubview(tableView_);

  // Both callbacks come back to this screen: a tap on the background closes the picker, and a new
  // value is written to the date row selected last.
  datePanel_.install(root, [this] { clickBgBtn(); }, [this] { datePickValueChanged(); });
  isSelectImg_ = false;
  layoutViews();
}

void RKAdEditViewController::layoutViews() {
  // Returns early when the views have not been built yet, so the calls below can rely on the table
  // and the panel.
  if (!tableView_) return;
  // The screen reaches under the bar; its rows start below it.
  const ui::Rect area = view()->bounds();
  tableView_->setFrame({0, ui::NavigationBar::height, area.width(), std::max(0.0, area.height() - ui::NavigationBar::height)});
  datePanel_.layout();
  // The button's place depends on where the end row lies in the table, so it is set again after
  // the table's frame.
  if (datePanel_.isExpanded()) placeBgBtn();
}

// Below the two date rows, so that the other day can be chosen while the picker is up.
void RKAdEditViewController::placeBgBtn() { datePanel_.coverBelowRow(*tableView_, {kBasicSection, kEndRow}); }

void RKAdEditViewController::fillNewRecord() {
  adReleaseModel_ = std::make_shared<RKAdReleaseModel>();
  // An empty string stands for no day chosen; the date check in clickNextStepBtn skips such a day.
  adReleaseModel_->promotionStartDate = "";
  adReleaseModel_->promotionEndDate = "";
  if (storeInfo_) adReleaseModel_->shopId = storeInfo_->id;
  // Privileges the store offers start ticked, and the others start unticked. Without store
  // information both are false.
  adReleaseModel_->isSelectedPrivilege = privilegeOffered(kPrivilegeRow);
  adReleaseModel_->isSelectedOvbPrivilege = privilegeOffered(kOvbPrivilegeRow);
  // Types 0 and 1 are written to the record and counted as separate events; for another value
  // neither happens.
  if (adReleaseType_ == 1) {
    adReleaseModel_->type = 1;
    sdk::Analytics::shared().event("myshop_pic_editad");
  } else if (adReleaseType_ == 0) {
    adReleaseModel_->type = 0;
    sdk::Analytics::shared().event("myshop_advertising_editad");
  }
}

// Lays the old ad over the fresh record. The shop id and the privilege ticks are not copied, so
// they keep what fillNewRecord took from the store.
void RKAdEditViewController::copyOldAd() {
  RKAdReleaseModel& record = *adReleaseModel_;
  const RKAdsModel& old = *adInfo_;
  record.title = old.title;
  record.descp = old.descp;
  record.image = old.image;
  record.matchRange = old.matchRange;
  record.maxInterestNum = old.maxInterestNum;
  record.matchSex = old.matchSex;
  record.matchMinAge = old.matchMinAge;
  record.matchMaxAge = old.matchMaxAge;
  record.matchSalary = old.matchSalary;
  // The new record refers to the ad it was made from; the old id does not become its own.
  record.preId = old.id;
  record.promotionStartDate = adEditOldPromotionDay(old.promotionStartDate);
  record.promotionEndDate = adEditOldPromotionDay(old.promotionEndDate);
  // The interests are set to an empty list and not taken over, unlike the other matching fields.
  record.matchInterests = std::vector<std::string>{};
  // The old ad's type replaces the one from adReleaseType_; without one, the type set by
  // fillNewRecord stays.
  if (old.type) record.type = old.type;
  // The old picture stays the ad's picture until a new one is cut.
  isSelectImg_ = adEditHasText(record.image);
}

bool RKAdEditViewController::privilegeOffered(int row) const {
  if (!storeInfo_) return false;
  // A row other than kPrivilegeRow is answered from the second policy, so callers should pass one
  // of the two privilege rows.
  return adEditHasText(row == kPrivilegeRow ? storeInfo_->preferentialPolicy : storeInfo_->ovbPreferentialPolicy);
}

// A gesture that asks this screen is refused, so it can't lead past the question in
// onReturnBtnClicked.
bool RKAdEditViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

// ---- table ----

int RKAdEditViewController::numberOfRows(ui::TableView&, int section) {
  switch (section) {
    case kStatusSection:
      return 1;
    case kBasicSection:
      return 5;
    case kDescpSection:
      // A missing record or type counts as type 0, which has a text row. For other types the
      // section stays but is empty, so the picture section keeps its index.
      return !adReleaseModel_ || !adReleaseModel_->type || *adReleaseModel_->type == 0 ? 1 : 0;
    case kPictureSection:
      return 1;
    default:
      return 0;
  }
}

std::optional<double> RKAdEditViewController::heightForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  switch (indexPath.section) {
    case kStatusSection:
      return RKAdEditStatusCell::kHeight;
    case kBasicSection:
      if (indexPath.row == kPrivilegeRow || indexPath.row == kOvbPrivilegeRow) {
        // The basic section has five rows in any case; a privilege the store lacks is folded to
        // height 0, which keeps the BasicRow numbers valid.
        return privilegeOffered(indexPath.row) ? 48 : 0;
      }
      return 48;
    case kDescpSection:
      return 148;
    case kPictureSection:
      return 162;
    default:
      return 0;
  }
}

std::shared_ptr<ui::TableViewCell> RKAdEditViewController::cellForRow(ui::TableView& table,
                                                                      const ui::IndexPath& indexPath) {
  RKAdReleaseModel& record = *adReleaseModel_;
  if (indexPath.section == kStatusSection) {
    auto cell = std::static_pointer_cast<RKAdEditStatusCell>(
        table.dequeueReusableCell(RKAdEditStatusCell::kIdentifier, indexPath));
    cell->setCellWithStatus(0);
    return cell;
  }
  if (indexPath.section == kBasicSection && indexPath.row <= kEndRow) {
    auto cell = std::static_pointer_cast<RKAdEditBasicCell>(
        table.dequeueReusableCell(RKAdEditBasicCell::kIdentifier, indexPath));
    auto& field = *cell->detailText();
    // Cells are reused, so a former title cell may come back as a date row. Clearing the delegate
    // first keeps such a row from writing its text into the title.
    field.setDelegate({});
    if (indexPath.row == kTitleRow) {
      cell->setCellWithTitle("广告标题", "请输入标题,最长不超过30字", true);
      field.setDelegate(selfAs<ui::TextFieldDelegate>());
      field.setText(record.title.value_or(""));
    } else if (indexPath.row == kStartRow) {
      // Drawing the row for the first time writes today into the record. The flag keeps later
      // reloads from replacing a picked day, and an old ad without a start day stays without one.
      if (!adInfo_ && !startRowShown_) {
        // A new ad's promotion starts today unless another day is picked.
        record.promotionStartDate = Format::formatDate(foundation::now(), kDayFormat);
      }
      startRowShown_ = true;
      cell->setCellWithTitle("活动开始", "请选择活动开始时间", false);
      field.setText(record.promotionStartDate.value_or(""));
    } else {
      cell->setCellWithTitle("活动结束", "请选择活动结束时间", false);
      field.setText(record.promotionEndDate.value_or(""));
    }
    return cell;
  }
  if (indexPath.section == kBasicSection) {
    auto cell = std::static_pointer_cast<RKAdEditVipCheckCell>(
        table.dequeueReusableCell(RKAdEditVipCheckCell::kIdentifier, indexPath));
    const bool coin = indexPath.row == kOvbPrivilegeRow;
    cell->titleLab()->setText(coin ? "Orvalo币" : "Orvalo专享");
    // Binds a reference to the field of the privilege this row stands for; a choice that was never
    // made shows as unticked.
    auto& choice = coin ? record.isSelectedOvbPrivilege : record.isSelectedPrivilege;
    cell->checkBtn()->setSelected(choice.value_or(false));
    // The screen holds the table and the table its cells, so a strong reference in the block would
    // close a ring and keep the screen alive.
    std::weak_ptr<RKAdEditViewController> weak = selfAs<RKAdEditViewController>();
    cell->setVipCheckBlock([weak, coin](bool selected) {
      auto self = weak.lock();
      if (!self) return;
      (coin ? self->adReleaseModel_->isSelectedOvbPrivilege : self->adReleaseModel_->isSelectedPrivilege) = selected;
    });
    return cell;
  }
  if (indexPath.section == kDescpSection) {
    auto cell = std::static_pointer_cast<RKAdEditDetailCell>(
        table.dequeueReusableCell(RKAdEditDetailCell::kIdentifier, indexPath));
    if (adEditHasText(record.descp)) {
      cell->contentLab()->setText(*record.descp);
      cell->contentLab()->setTextColor(ui::Color::blackColor());
    } else {
      cell->contentLab()->setText(kDescpPlaceholder);
      cell->contentLab()->setTextColor(Utils::colorWithHexString(kDescpPlaceholderColor));
    }
    // The label's height is worked out from its text in layoutSubviews, so a reused cell needs a
    // new layout after its text changes.
    cell->setNeedsLayout();
    return cell;
  }
  auto cell = std::static_pointer_cast<RKAdEditPicCell>(
      table.dequeueReusableCell(RKAdEditPicCell::kIdentifier, indexPath));
  // A newly cut picture comes before the stored one. With neither, showImage is not called.
  if (!selectImg_.isNull()) {
    cell->showImage(selectImg_);
  } else if (isSelectImg_ && adEditHasText(record.image)) {
    // The empty image hides the hint and removes a reused cell's former picture before the cache
    // fills the same image view.
    cell->showImage(ui::Image());
    net::ImageCache::shared().setImage(cell->adImg(), *record.image);
  }
  return cell;
}

void RKAdEditViewController::didSelectRow(ui::TableView& table, const ui::IndexPath& indexPath) {
  table.deselectRow(indexPath, false);
  // Kept for datePickValueChanged, which has no other way to know which of the two days the picker
  // is setting.
  selectIndex_ = indexPath;
  if (indexPath.section == kBasicSection && (indexPath.row == kStartRow || indexPath.row == kEndRow)) {
    view()->endEditing(true);
    // With the picker already up, tapping the other date row just changes the target: after a tap
    // on the end row, the next value goes to the end day.
    if (datePanel_.isExpanded()) return;
    showDatePicker();
  } else if (indexPath.section == kDescpSection) {
    view()->endEditing(true);
    openContentEditor();
  } else if (indexPath.section == kPictureSection) {
    view()->endEditing(true);
    showPictureSheet();
  }
}

// The title reaches the record here and not while typing, so clickNextStepBtn and
// onReturnBtnClicked end editing before they read it.
void RKAdEditViewController::textFieldDidEndEditing(ui::TextField& textField) {
  adReleaseModel_->title = textField.text();
}

// ---- date picker ----

void RKAdEditViewController::showDatePicker() {
  placeBgBtn();
  datePanel_.show();
}

void RKAdEditViewController::clickBgBtn() {
  view()->endEditing(true);
  datePanel_.hide();
}

void RKAdEditViewController::datePickValueChanged() {
  // The last tap may have been on a row that is no date; the picker's value is then dropped here
  // or in the last branch below.
  if (!selectIndex_ || selectIndex_->section != kBasicSection) return;
  const std::string day = datePanel_.pickedDay(kDayFormat);
  if (selectIndex_->row == kStartRow) {
    adReleaseModel_->promotionStartDate = day;
  } else if (selectIndex_->row == kEndRow) {
    adReleaseModel_->promotionEndDate = day;
  } else {
    return;
  }
  // The record is already updated, so the reloaded row reads the new day from it.
  tableView_->reloadRows({*selectIndex_});
}

// ---- ad text ----

void RKAdEditViewController::openContentEditor() {
  auto editor = std::make_shared<RKAdContentViewController>();
  // The editor starts from the record's present text. The record changes when the block below is
  // called, so going back without a result leaves it as it was.
  editor->setContent(adReleaseModel_->descp);
  std::weak_ptr<RKAdEditViewController> weak = selfAs<RKAdEditViewController>();
  editor->setAdContentBlock([weak](const std::string& text) {
    if (auto self = weak.lock()) self->setDescpRow(text);
  });
  navigationController()->pushViewController(editor, true);
}

void RKAdEditViewController::setDescpRow(const std::string& descp) {
  adReleaseModel_->descp = descp;
  // An ad of another type has no text row; asking for row 0 of its empty section would name a row
  // that does not exist.
  if (tableView_->numberOfRows(kDescpSection) > 0) tableView_->reloadRows({{kDescpSection, 0}});
}

// ---- picture ----

void RKAdEditViewController::showPictureSheet() {
  std::weak_ptr<RKAdEditViewController> weak = selfAs<RKAdEditViewController>();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "", std::string("取消"), std::string("拍照"), std::vector<std::string>{"从手机相册选择"},
      [weak](ui::ActionSheet& sheet, int index) {
        auto self = weak.lock();
        if (!self) return;
        // The choice is matched by the button's role: the destructive button is the camera, the
        // first other button the photo library. Cancelling matches neither and does nothing.
        if (index == sheet.destructiveButtonIndex()) {
          self->openImagePicker(ui::ImagePickerSourceType::Camera);
        } else if (index == sheet.firstOtherButtonIndex()) {
          self->openImagePicker(ui::ImagePickerSourceType::PhotoLibrary);
        }
      });
  sheet->showInView(view().get());
}

void RKAdEditViewController::openImagePicker(ui::ImagePickerSourceType source) {
  // On a device without the source, such as one with no camera, the choice has no effect.
  if (!ui::ImagePickerController::isSourceTypeAvailable(source)) return;
  // One picker is made on first use and kept; later calls just switch its source.
  if (!p_imagePicker_) {
    p_imagePicker_ = std::make_shared<ui::ImagePickerController>();
    p_imagePicker_->setDelegate(selfAs<ui::ImagePickerControllerDelegate>());
  }
  p_imagePicker_->setSourceType(source);
  presentViewController(p_imagePicker_, true);
}

void RKAdEditViewController::imagePickerDidFinishPicking(ui::ImagePickerController& picker,
                                                         const ui::Image& originalImage) {
  std::weak_ptr<RKAdEditViewController> weak = selfAs<RKAdEditViewController>();
  // The crop screen is presented from the dismissal's completion, because this screen can't
  // present it while the picker is still up.
  picker.dismissViewController(true, [weak, originalImage] {
    auto self = weak.lock();
    if (!self) return;
    auto crop = std::make_shared<ui::PhotoCropViewController>();
    crop->setDelegate(self->selfAs<ui::PhotoCropViewControllerDelegate>());
    crop->setImage(originalImage);
    const ui::Size size = originalImage.size();
    // The first crop is the largest centred square: a picture of 4000 by 3000 gives a side of 3000
    // at x 500, y 0.
    const double side = std::min(size.width, size.height);
    crop->setCropRect({(size.width - side) / 2, (size.height - side) / 2, side, side});
    self->presentViewController(std::make_shared<ui::NavigationController>(crop), true);
  });
}

void RKAdEditViewController::imagePickerDidCancel(ui::ImagePickerController& picker) {
  picker.dismissViewController(true);
}

void RKAdEditViewController::cropViewControllerDidFinishCroppingImage(ui::PhotoCropViewController& controller,
                                                                      const ui::Image& croppedImage) {
  controller.dismissViewController(true);
  // These fields are set before the reload, since cellForRow chooses the picture from them. The
  // cut image also takes over from an old ad's picture.
  selectImg_ = croppedImage;
  isSelectImg_ = true;
  // Still to be uploaded: the release step puts the stored picture's key here.
  adReleaseModel_->image = "";
  tableView_->reloadRows({{kPictureSection, 0}});
}

void RKAdEditViewController::cropViewControllerDidCancel(ui::PhotoCropViewController& controller) {
  controller.dismissViewController(true);
}

// ---- next ----

void RKAdEditViewController::clickNextStepBtn() {
  // Ending editing first brings a title still being typed into the record, so the checks see what
  // is on the screen.
  view()->endEditing(true);
  const RKAdReleaseModel& record = *adReleaseModel_;
  // The checks stop at the first failure, so one message shows at a time and the preview stays
  // closed.
  if (!adEditHasText(record.title)) return showAlertMessage(std::string(kTitleEmpty));
  // A length of 32 passes and 33 is refused.
  if (ui::TextRange::length16(*record.title) > kTitleMaxLength) return showAlertMessage(std::string(kTitleTooLong));
  // The text is required for type 0 alone; a record without a type is treated as type 0, as in
  // numberOfRows.
  if (!adEditHasText(record.descp) && record.type.value_or(0) == 0) return showAlertMessage(std::string(kDescpEmpty));
  // The flag is true for a newly cut picture and for one copied from an old ad. The image text
  // can't be tested instead, as it is empty after a cut.
  if (!isSelectImg_) return showAlertMessage(std::string(kImageEmpty));
  // Days in "yyyy.MM.dd" sort as text in calendar order: "2024.09.30" comes before "2024.10.01".
  // Two equal days are refused as well, and if either day is empty the order is not checked.
  if (adEditHasText(record.promotionStartDate) && adEditHasText(record.promotionEndDate) &&
      !(*record.promotionStartDate < *record.promotionEndDate)) {
    return showAlertMessage(std::string(kDatesOutOfOrder));
  }

  Json arguments{{"adReleaseModel", adReleaseModel_->toDictionary()},
                 {"storeInfo", storeInfo_ ? storeInfo_->toDictionary() : Json()},
                 {"adInfo", adInfo_ ? adInfo_->toDictionary() : Json()}};
  auto preview = ui::ScreenFactory::instantiate(RKAdPublishStoryboard::kStoryboard,
                                                RKAdPublishStoryboard::kPreviewIdentifier, arguments);
  if (!preview || !navigationController()) return;
  // A preview with this interface is given the objects themselves besides the JSON arguments, so
  // it works on the same record as this screen. The cut image travels only this way; it is null
  // when the old picture is kept.
  if (auto* inputs = dynamic_cast<RKAdPublishInputs*>(preview.get())) {
    inputs->setAdReleaseModel(adReleaseModel_);
    inputs->setAdImg(selectImg_);
    inputs->setStoreInfo(storeInfo_);
    inputs->setAdInfo(adInfo_);
  }
  navigationController()->pushViewController(preview, true);
}

// ---- leaving ----

void RKAdEditViewController::onReturnBtnClicked() {
  view()->endEditing(true);
  const RKAdReleaseModel& record = *adReleaseModel_;
  // The title, the text and the picture decide whether there is something to lose. Days and ticks
  // don't count; they may have been filled in by the screen itself.
  if (!adEditHasText(record.title) && !adEditHasText(record.descp) && !isSelectImg_) return leave();
  std::weak_ptr<RKAdEditViewController> weak = selfAs<RKAdEditViewController>();
  auto alert = std::make_shared<ui::AlertView>("", kLeaveMessage, ui::AlertView::PlainCancel{"取消"}, std::vector<std::string>{"确定"},
                                               [weak](ui::AlertView& alert, int index) {
                                                 auto self = weak.lock();
                                                 // Leaves on 确定 alone; with 取消 the screen stays and
                                                 // the record is untouched.
                                                 if (self && index == alert.firstOtherButtonIndex()) self->leave();
                                               });
  alert->show();
}

void RKAdEditViewController::leave() {
  // Does nothing when the screen is not inside a navigation controller.
  if (auto* navigation = navigationController()) RKAdPublishRoad::leave(*navigation);
}
