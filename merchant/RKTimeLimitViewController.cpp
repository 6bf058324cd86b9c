/*
 * Builds the form for a time-limited shop offer, checks what was entered and hands it to the
 * preview screen. viewDidLoad lays out the rows from the top down, then adds a dimming button and
 * a date panel parked below the view. Taps on the date and privilege fields are caught in
 * textFieldShouldBeginEditing, which opens the panel or an action sheet in place of the keyboard;
 * both write their answer back as field text. clickPreviewGoodsBtn gathers the texts into
 * releaseData_ and pushes the preview once the checks pass.
 */
#include "merchant/RKTimeLimitViewController.h"

#include "merchant/RKReleaseCheck.h"
#include "merchant/RKImgPickView.h"
#include "merchant/RKTimeLimitPreviewController.h"
#include "model/merchant/RKManagerStoreModel.h"
#include "model/merchant/RKShopActivityReleaseModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Button.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "shell/NSDate+Format.h"
#include "shell/UIColor+HexString.h"

// A null shop becomes an empty model, so the other methods can dereference shopInfo_ without a
// check.
RKTimeLimitViewController::RKTimeLimitViewController(std::shared_ptr<RKManagerStoreModel> shopInfo)
    : shopInfo_(shopInfo ? std::move(shopInfo) : std::make_shared<RKManagerStoreModel>()) {}

bool RKTimeLimitViewController::shopHasPrivilege() const {
  return shopInfo_->preferentialPolicy && !shopInfo_->preferentialPolicy->empty();
}

void RKTimeLimitViewController::viewDidLoad() {
  RKReleaseBaseController::viewDidLoad();
  setTitle(kTitle);
  buildPictureRow(3);
  // The picture row must exist by now, since its first picture gives the starting y. Each
  // addFieldRow call moves y past its row, so call order is screen order.
  double y = pickImageViewArr_.front()->frame().maxY() + 20;
  titleField_ = addFieldRow("标题", "请输入活动标题(60字以内)", y);
  y += 10;
  startDateField_ = addFieldRow("开始日期", "请选择开始日期", y);
  endDateField_ = addFieldRow("结束日期", "请选择结束日期", y);
  inventoryField_ = addFieldRow("限购数量", "请输入数量", y, true);
  inventoryField_->setKeyboardType(ui::KeyboardType::NumberPad);
  y += 10;
  addDescriptionRow(y);

  // The privilege block: the row shows only for a shop with a privilege text.
  viewHeight_ = shopHasPrivilege() ? 95 : 48;
  // The row is built from a copy of y, and y takes the advanced value only if the row shows.
  // Otherwise the button is placed from the old y and the hidden row leaves no gap.
  double rowY = y;
  priField_ = addFieldRow("Orvalo专享", "", rowY);
  priField_->setText(kPrivilegeOff);
  priView_ = priField_->superview()->shared_from_this();
  priView_->setHidden(!shopHasPrivilege());
  if (shopHasPrivilege()) y = rowY;
  // The callbacks hold the controller weakly because it owns the buttons that keep them; a strong
  // capture would form a cycle and keep the screen alive.
  std::weak_ptr<RKTimeLimitViewController> weak = selfAs<RKTimeLimitViewController>();
  addPreviewButton(y, [weak] {
    if (auto self = weak.lock()) self->clickPreviewGoodsBtn();
  });
  finishLayout(y);

  const ui::Rect area = view()->bounds();
  backgroundBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, area);
  backgroundBtn_->setBackgroundColor(ui::Color{0, 0, 0, 0.3});
  backgroundBtn_->setHidden(true);
  backgroundBtn_->addAction(ui::ControlEvent::TouchUpInside, [weak] {
    if (auto self = weak.lock()) self->clickBackgroundBtn();
  });
  backgroundBtn_->setEscapeAction([weak] {
    if (auto self = weak.lock()) self->clickBackgroundBtn();
  });
  view()->addSubview(backgroundBtn_);
  // The top starts at the view's height, the same frame placeDatePanel gives while
  // datePIckerBottom_ is -300.
  datePanel_ = std::make_shared<ui::View>(ui::Rect{0, area.height(), area.width(), kDatePanelHeight});
  datePanel_->setBackgroundColor(ui::Color::whiteColor());
  datePicker_ = std::make_shared<ui::DatePicker>(ui::Rect{0, 40, area.width(), kDatePanelHeight - 40});
  datePicker_->setDate(foundation::now());
  datePicker_->addAction(ui::ControlEvent::ValueChanged, [weak] {
    if (auto self = weak.lock()) self->datePickerChanger();
  });
  datePanel_->addSubview(datePicker_);
  auto done = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{area.width() - 70, 0, 60, 40});
  done->setTitle(std::string("完成"));
  done->setTitleColor(HexString::colorWithHexString("#e3383e"));
  // "完成" (and Return) takes the day the wheels show, also the one they opened at; the
  // background (and Escape) only closes.
  auto takeDay = [weak] {
    auto self = weak.lock();
    if (!self) return;
    self->datePickerChanger();
    self->clickBackgroundBtn();
  };
  done->addAction(ui::ControlEvent::TouchUpInside, takeDay);
  done->setReturnAction(takeDay);
  datePanel_->addSubview(done);
  view()->addSubview(datePanel_);

  // One record serves the whole life of the screen: the shop id is set once here, the other values
  // at each press of the preview button.
  releaseData_ = std::make_shared<RKShopActivityReleaseModel>();
  releaseData_->shopId = shopInfo_->id;
}

// On a view 667 high, the top is 667 - 300 - 0 = 367 when shown and 667 - 300 + 300 = 667, just
// below the edge, when away.
void RKTimeLimitViewController::placeDatePanel() {
  const ui::Rect area = view()->bounds();
  datePanel_->setFrame({0, area.height() - kDatePanelHeight - datePIckerBottom_, area.width(), kDatePanelHeight});
}

bool RKTimeLimitViewController::textFieldShouldBeginEditing(ui::TextField& field) {
  if (&field == startDateField_.get() || &field == endDateField_.get()) {
    // If another field was being edited, ending it runs textFieldDidEndEditing, which puts the
    // panel away; this must therefore come before the lines that open it.
    view()->endEditing(true);
    currentTextField_ = &field == startDateField_.get() ? startDateField_ : endDateField_;
    // The wheels show the field's own day (or today), not the other field's.
    datePicker_->setDate(Format::dateFromString(field.text(), "yyyy-MM-dd").value_or(foundation::now()));
    backgroundBtn_->setHidden(false);
    // The button is raised first and the panel second, so the wheels lie above the dimming and
    // receive touches.
    view()->bringSubviewToFront(backgroundBtn_.get());
    view()->bringSubviewToFront(datePanel_.get());
    datePIckerBottom_ = 0;
    std::weak_ptr<RKTimeLimitViewController> weak = selfAs<RKTimeLimitViewController>();
    ui::View::animate(0.25, [weak] {
      if (auto self = weak.lock()) self->placeDatePanel();
    });
    // Refusing the edit keeps the keyboard closed; the day is written by datePickerChanger
    // instead.
    return false;
  }
  if (&field == priField_.get()) {
    view()->endEditing(true);
    showPrivilegeSheet();
    return false;
  }
  return true;
}

void RKTimeLimitViewController::showPrivilegeSheet() {
  std::weak_ptr<RKTimeLimitViewController> weak = selfAs<RKTimeLimitViewController>();
  auto sheet = std::make_shared<ui::ActionSheet>(
      "是否开启Orvalo专享", std::string("取消"), std::nullopt, std::vector<std::string>{kPrivilegeOn, kPrivilegeOff},
      [weak](ui::ActionSheet& sheet, int index) {
        auto self = weak.lock();
        // Cancelling leaves the field as it was. Of the other two buttons the first means
        // kPrivilegeOn, which relies on the order of the titles passed above.
        if (!self || sheet.tag() != kPrivilegeSheetTag || index == sheet.cancelButtonIndex()) return;
        self->priField_->setText(index == sheet.firstOtherButtonIndex() ? kPrivilegeOn : kPrivilegeOff);
      });
  sheet->setTag(kPrivilegeSheetTag);
  sheet->showInView(view().get());
}

void RKTimeLimitViewController::datePickerChanger() {
  // Null until a date field is first tapped; after that it keeps the last one tapped, even once
  // the panel is closed.
  if (!currentTextField_) return;
  currentTextField_->setText(Format::formatDate(datePicker_->date(), "yyyy-MM-dd"));
}

// Also runs whenever a text field ends editing, so it has to work with the panel already away; it
// then sets the same values again.
void RKTimeLimitViewController::clickBackgroundBtn() {
  backgroundBtn_->setHidden(true);
  datePIckerBottom_ = -kDatePanelHeight;
  std::weak_ptr<RKTimeLimitViewController> weak = selfAs<RKTimeLimitViewController>();
  ui::View::animate(0.25, [weak] {
    if (auto self = weak.lock()) self->placeDatePanel();
  });
}

void RKTimeLimitViewController::textFieldDidEndEditing(ui::TextField& field) {
  clickBackgroundBtn();
  if (&field == titleField_.get()) {
    warnTitle(field);
  } else if (&field == inventoryField_.get()) {
    // 999999 passes and 1000000 brings the alert. This only warns: the text stays in the field.
    if (RKReleaseCheck::integerValue(field.text()) >= kStockLimit) showAlertMessage(std::string(kStockTooHigh));
  }
}

void RKTimeLimitViewController::clickPreviewGoodsBtn() {
  // Ends editing first, so the warnings of textFieldDidEndEditing come before the texts are read.
  view()->endEditing(true);
  releaseData_->title = titleField_->text();
  releaseData_->startDate = startDateField_->text();
  releaseData_->endDate = endDateField_->text();
  releaseData_->stock = inventoryField_->text();
  releaseData_->descp = descriptionText();
  if (auto fault = RKReleaseCheck::firstFault(releaseData_->toDictionary(), anyPicture())) {
    showAlertMessage(*fault);
    return;
  }
  // "yyyy-MM-dd" texts compare as their days do: an offer must not end before it starts.
  if (*releaseData_->startDate > *releaseData_->endDate) {
    showAlertMessage(std::string(kStartAfterEnd));
    return;
  }
  // A shop without a privilege text yields false, whatever the hidden row holds.
  releaseData_->isSelectedPrivilege = shopHasPrivilege() && priField_->text() == kPrivilegeOn;
  imageArr_ = chosenPictures();
  auto preview = std::make_shared<RKTimeLimitPreviewController>();
  // The preview shares this record rather than copying it, so a later press here rewrites the same
  // object.
  preview->setReleaseData(releaseData_);
  preview->setImageArr(imageArr_);
  preview->setShopInfo(shopInfo_);
  if (auto* navigation = navigationController()) navigation->pushViewController(preview, true);
}
