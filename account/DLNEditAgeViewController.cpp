/*
 * Shows the age and constellation in a fixed two-row table above a date picker. Each change of the
 * picker runs datePickValueChanged, which rewrites the birthday, age and constellation texts
 * together and reloads the table, so the rows and the returned values agree. The back button
 * passes the three texts to ageBlock_ and then leaves. The opener has to set the birthday before
 * the view loads, since viewDidLoad reads it to place the picker.
 */
#include "account/DLNEditAgeViewController.h"

#include "account/RKAccountForm.h"
#include "api/Utils.h"
#include "platform/foundation/Scheduler.h"
#include "shell/RKProfileCodes.h"

#include <cstdio>

void DLNEditAgeViewController::viewDidLoad() {
  RKBaseController::viewDidLoad();
  setTitle(kTitle);
  auto root = view();
  root->setBackgroundColor(Utils::colorWithHexString("#f4f4f4"));
  const double width = root->bounds().size.width;
  ageTableView_ = std::make_shared<ui::TableView>(ui::Rect{{0, RKAccountForm::kTop + 12}, {width, 2 * kRowHeight}},
                                                  ui::TableViewStyle::Plain);
  ageTableView_->setScrollEnabled(false);
  ageTableView_->setDataSource(selfAs<ui::TableViewDataSource>());
  ageTableView_->setDelegate(selfAs<ui::TableViewDelegate>());
  root->addSubview(ageTableView_);

  datePicker_ = std::make_shared<ui::DatePicker>(ui::Rect{{0, RKAccountForm::kTop + 12 + 2 * kRowHeight + 30}, {width, 216}});
  datePicker_->setBackgroundColor(ui::Color::whiteColor());
  // Stops the picker at the moment the page loads, so a later birth date cannot be chosen.
  datePicker_->setMaximumDate(foundation::now());
  // A text that gives no date leaves the picker at its own default. The action is attached only
  // after this, so placing the picker does not overwrite the opener's texts.
  if (auto date = RKProfileCodes::birthdayDate(birthday_)) datePicker_->setDate(*date);
  datePicker_->addAction(ui::ControlEvent::ValueChanged, [this] { datePickValueChanged(); });
  root->addSubview(datePicker_);
}

// Refuses gestures that ask this controller, so a swipe does not leave the page past
// onReturnBtnClicked, where the texts are handed over.
bool DLNEditAgeViewController::gestureRecognizerShouldBegin(ui::GestureRecognizer&) { return false; }

std::shared_ptr<ui::TableViewCell> DLNEditAgeViewController::cellForRow(ui::TableView&, const ui::IndexPath& indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel()->setFont(ui::Font::systemFontOfSize(16));
  cell->textLabel()->setText(indexPath.row == 0 ? "年龄" : "星座");
  cell->detailTextLabel()->setText(indexPath.row == 0 ? strAge_ : strXinZuo_);
  return cell;
}

void DLNEditAgeViewController::datePickValueChanged() {
  const double date = datePicker_->date();
  birthday_ = RKProfileCodes::birthdayText(date);
  strAge_ = getAgeWithDateOfBirth(date);
  strXinZuo_ = getAstroWithMonth(date);
  ageTableView_->reloadData();
}

std::string DLNEditAgeViewController::getAgeWithDateOfBirth(double date) {
  return RKProfileCodes::ageText(date, foundation::now()) + "岁";
}

std::string DLNEditAgeViewController::getAstroWithMonth(double date) {
  return RKProfileCodes::constellationNameOfDate(date);
}

void DLNEditAgeViewController::onReturnBtnClicked() {
  if (ageBlock_) ageBlock_(strAge_, strXinZuo_, birthday_);
  RKBaseController::onReturnBtnClicked();
}
