/*
 * Lets the user pick a year on a horizontal picker and hands it to the salary screen inside a JSON
 * record. Picker items are indexes counted from kFirstYear, and choose turns an index into the
 * year it puts on the label, in selectedDate_ and in the record. Loading first makes sure there is
 * a record, then builds the fixed views, then adds the picker and chooses a starting year, so the
 * next step has one even if the picker is never moved.
 */
#include "account/JMVChooseAgeViewController.h"

#include "account/JMVSalaryViewController.h"
#include "account/RKAccountForm.h"
#include "api/Utils.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/Analytics.h"

#include <cstdlib>

void JMVChooseAgeViewController::viewDidLoad() {
  sdk::Analytics::shared().event("myinfo_age");
  RKBaseController::viewDidLoad();
  // Without a record from the opener an empty one is made, before p_initUI reads the gender from
  // it and choose writes to it; otherwise the year would not be passed on.
  if (!userInfo_) userInfo_ = std::make_shared<Json>(Json::object());
  // Has to run before p_initUI, which uses these views and places the picker by the pointer's
  // frame.
  buildViews();
  p_initUI();
  // Takes over what the picker itself reports as selected; if that is negative, choose ignores it
  // and the start year from p_initUI stays.
  choose(datePickerView_->selectedItem());
}

// What the nib lays out: the sex picture in a round frame, the year, the pointer above the
// picker and the next button.
void JMVChooseAgeViewController::buildViews() {
  auto root = view();
  root->setBackgroundColor(ui::Color::whiteColor());
  const double width = root->bounds().size.width;
  roundView_ = std::make_shared<ui::View>(ui::Rect{{width / 2 - 60, RKAccountForm::kTop + 40}, {120, 120}});
  roundView_->setBackgroundColor(Utils::colorWithHexString("#fbe9ea"));
  roundView_->setCornerRadius(60);
  root->addSubview(roundView_);
  sexImageView_ = std::make_shared<ui::ImageView>(ui::Rect{{width / 2 - 45, RKAccountForm::kTop + 55}, {90, 90}});
  root->addSubview(sexImageView_);
  AgeLabel_ = std::make_shared<ui::Label>(ui::Rect{{0, RKAccountForm::kTop + 180}, {width, 40}});
  AgeLabel_->setTextAlignment(ui::TextAlignment::Center);
  AgeLabel_->setFont(ui::Font::boldSystemFontOfSize(32));
  AgeLabel_->setTextColor(Utils::colorWithHexString("#e3383e"));
  root->addSubview(AgeLabel_);
  pointingImageView_ = std::make_shared<ui::ImageView>(ui::Rect{{width / 2 - 6, RKAccountForm::kTop + 240}, {12, 8}});
  pointingImageView_->setImage(ui::Image::named("ic_pointing"));
  root->addSubview(pointingImageView_);
  nextButton_ = RKAccountForm::submitButton("下一步", RKAccountForm::kTop + 340);
  // No input has to be waited for, since loading already chooses a year.
  nextButton_->setEnabled(true);
  nextButton_->addAction(ui::ControlEvent::TouchUpInside, [this] { nextStep(); });
  root->addSubview(nextButton_);
}

void JMVChooseAgeViewController::p_initUI() {
  setTitle(kTitle);
  sexImageView_->setClipsToBounds(true);
  roundView_->setClipsToBounds(true);
  nextButton_->setClipsToBounds(true);
  // Only the text "0" gives the boy picture; a missing gender reads as empty and gets the girl
  // picture, like other texts.
  const bool boy = userInfo_ && userInfo_->value("gender", "") == "0";
  sexImageView_->setImage(ui::Image::named(boy ? "ic_boy" : "ic_girl"));

  auto root = view();
  const double width = root->bounds().size.width;
  // The pointer's lower edge, kTop + 248, anchors what follows: the picker spans kTop + 253 to
  // 283, and the marker kTop + 248 to 288, so it sticks out by 5 at both ends.
  const double below = pointingImageView_->frame().origin.y + pointingImageView_->frame().size.height;
  datePickerView_ = std::make_shared<ui::HorizontalPicker>(ui::Rect{{0, below + 5}, {width, 30}});
  datePickerView_->setDelegate(selfAs<ui::HorizontalPickerDelegate>());
  datePickerView_->setDataSource(selfAs<ui::HorizontalPickerDataSource>());
  root->addSubview(datePickerView_);
  datePickerView_->setTextColor(Utils::colorWithHexString("#e37175"));
  datePickerView_->setHighlightedTextColor(Utils::colorWithHexString("#e3383e"));
  datePickerView_->setFont(ui::Font::systemFontOfSize(15));
  datePickerView_->setHighlightedFont(ui::Font::systemFontOfSize(24));
  datePickerView_->setInteritemSpacing(20);
  datePickerView_->setFisheyeFactor(0.001);
  datePickerView_->setPickerViewStyle(ui::HorizontalPickerStyle::ThreeD);
  datePickerView_->setMaskDisabled(false);
  // The items are loaded before one is selected, and the data source had to be set before that.
  datePickerView_->reloadData();
  datePickerView_->selectItem(kStartIndex, true);
  // Called directly, so the label and the record get the start year whether or not selectItem
  // reports back through didSelectItem.
  choose(kStartIndex);

  auto marker = std::make_shared<ui::View>(ui::Rect{{width / 2 - 0.5, below}, {1, 40}});
  marker->setBackgroundColor(Utils::colorWithHexString("#e37175"));
  // A mark drawn over the picker's centre: the pointer there still works the picker.
  marker->setUserInteractionEnabled(false);
  // Added after the picker so that it lies on top of it.
  root->addSubview(marker);
}

// Counts from kFirstYear to the current year, both included: if the first year were 1950 and the
// clock said 2020, 2020 - 1949 gives 71 items, the last being index 70 for 2020. The clock is read
// on each call.
int JMVChooseAgeViewController::numberOfItems(ui::HorizontalPicker&) {
  const int year = std::atoi(foundation::DateFormat::format(foundation::now(), "yyyy").c_str());
  return year - (kFirstYear - 1);
}

std::string JMVChooseAgeViewController::titleForItem(ui::HorizontalPicker&, int item) {
  return std::to_string(item + kFirstYear);
}

void JMVChooseAgeViewController::didSelectItem(ui::HorizontalPicker&, int item) { choose(item); }

// A negative index, meaning no item, leaves the earlier choice alone. The record's "age" holds the
// year as text, not a number of years: with a first year of 1950, item 40 stores "1990".
void JMVChooseAgeViewController::choose(int item) {
  if (item < 0) return;
  selectedDate_ = std::to_string(item + kFirstYear);
  AgeLabel_->setText(selectedDate_);
  if (userInfo_) (*userInfo_)["age"] = selectedDate_;
}

// The record goes on with the year already in it, because choose writes it at each selection;
// nothing is left to collect here.
void JMVChooseAgeViewController::nextStep() {
  auto next = std::make_shared<JMVSalaryViewController>();
  next->setUserInfo(userInfo_);
  navigationController()->pushViewController(next, true);
}
