/*
 * Keeps three picker wheels and one stored timestamp in step. showDate writes date_ to the wheels;
 * a turned wheel comes back through the adapter to wheelTurned, which builds a day and passes it
 * to pickDate to be limited, shown and sent as ValueChanged. The setters limit and show in the
 * same way but send nothing. Year rows are counted from firstYear(), which itself depends on
 * date_, so a row has meaning only together with the date it was shown for.
 */
#include "platform/ui/DatePicker.h"

#include "platform/foundation/Saturating.h"
#include "platform/foundation/Scheduler.h"

#include <QDate>
#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

QDateTime localTime(double seconds) {
  // floor rounds towards the past before 1970 too: -1.5 ms becomes -2, where a cast would give -1.
  // Qt reads the result in local time, so the days and years taken from it are the device's.
  return QDateTime::fromMSecsSinceEpoch(foundation::saturatingInteger<qint64>(std::floor(seconds * 1000)));
}

double secondsOf(const QDateTime& time) { return time.toMSecsSinceEpoch() / 1000.0; }

}  // namespace

// Rows of the three wheels: years from the first to the last year, 12 months, the days of the
// month shown.
class DatePicker::Wheels : public PickerViewDataSource, public PickerViewDelegate {
 public:
  explicit Wheels(DatePicker* owner) : owner_(owner) {}
  int numberOfComponents(PickerView&) override { return 3; }
  int numberOfRowsInComponent(PickerView&, int component) override {
    // Both end years count: 1900 to 2100 makes 201 rows.
    if (component == 0) return owner_->lastYear() - owner_->firstYear() + 1;
    if (component == 1) return 12;
    // Follows date_ and not the month wheel, so the day wheel has to be reloaded once date_ has
    // changed.
    return localTime(owner_->date_).date().daysInMonth();
  }
  std::string titleForRow(PickerView&, int row, int component) override {
    if (component == 0) return std::to_string(owner_->firstYear() + row) + "年";
    if (component == 1) return std::to_string(row + 1) + "月";
    return std::to_string(row + 1) + "日";
  }
  double widthForComponent(PickerView& picker, int component) override {
    return component == 0 ? picker.bounds().width() * 0.4 : picker.bounds().width() * 0.3;
  }
  void didSelectRow(PickerView&, int, int component) override { owner_->wheelTurned(component); }

 private:
  DatePicker* owner_;
};

DatePicker::DatePicker() : DatePicker(Rect(0, 0, 320, 216)) {}

// The adapter only stores the pointer while members are still being built; it is attached in the
// body, when date_ is ready for its row counts.
DatePicker::DatePicker(const Rect& frame)
    : Control(frame), wheels_(std::make_shared<PickerView>(Rect(0, 0, frame.width(), frame.height()))),
      adapter_(std::make_shared<Wheels>(this)), date_(foundation::now()) {
  setBackgroundColor(Color::whiteColor());
  addSubview(wheels_);
  wheels_->setDelegate(adapter_);
  wheels_->setDataSource(adapter_);
  showDate();
}

// wheels() shares the picker view, which may outlive this object, while the adapter holds a raw
// pointer to it; detaching stops later calls through that pointer.
DatePicker::~DatePicker() {
  wheels_->setDataSource({});
  wheels_->setDelegate({});
}

void DatePicker::layoutSubviews() { wheels_->setFrame(bounds()); }

int DatePicker::firstYear() const {
  int year = minimum_ ? localTime(*minimum_).date().year() : 1900;
  // Widens the range to include the date's own year, so the row computed in showDate is never
  // negative: a date in 1850 without a minimum starts the wheel at 1850.
  return std::min(year, localTime(date_).date().year());
}

int DatePicker::lastYear() const {
  int year = maximum_ ? localTime(*maximum_).date().year() : 2100;
  return std::max(year, localTime(date_).date().year());
}

double DatePicker::limited(double seconds) const {
  if (minimum_ && seconds < *minimum_) seconds = *minimum_;
  if (maximum_ && seconds > *maximum_) seconds = *maximum_;
  return seconds;
}

// With 1900 as first year, 15 June 2015 selects rows 115, 5 and 14.
void DatePicker::showDate() {
  QDate day = localTime(date_).date();
  wheels_->reloadAllComponents();
  wheels_->selectRow(day.year() - firstYear(), 0);
  wheels_->selectRow(day.month() - 1, 1);
  wheels_->reloadComponent(2);
  wheels_->selectRow(day.day() - 1, 2);
}

void DatePicker::setDate(double seconds, bool) {
  if (!std::isfinite(seconds)) return;
  date_ = limited(seconds);
  showDate();
}

void DatePicker::setMinimumDate(const std::optional<double>& seconds) {
  minimum_ = seconds && std::isfinite(*seconds) ? seconds : std::nullopt;
  // The limit set last wins: a minimum above the maximum pulls the maximum up to it, which keeps
  // the pair ordered as limited() needs.
  if (minimum_ && maximum_ && *maximum_ < *minimum_) maximum_ = minimum_;
  date_ = limited(date_);
  showDate();
}

void DatePicker::setMaximumDate(const std::optional<double>& seconds) {
  maximum_ = seconds && std::isfinite(*seconds) ? seconds : std::nullopt;
  if (minimum_ && maximum_ && *minimum_ > *maximum_) minimum_ = maximum_;
  date_ = limited(date_);
  showDate();
}

void DatePicker::pickDate(double seconds) {
  if (!std::isfinite(seconds)) return;
  QDateTime now = localTime(date_);
  // Takes only the day from the argument: with date_ at 09:30, any moment of 15 June gives 15 June
  // 09:30. Limiting comes afterwards and may still change the time.
  QDateTime picked(localTime(seconds).date(), now.time());
  date_ = limited(secondsOf(picked));
  // Needed even if limiting left date_ unchanged, since the wheels may stand on a day outside the
  // limits.
  showDate();
  auto keep = weak_from_this().lock();
  sendActions(ControlEvent::ValueChanged);
}

void DatePicker::wheelTurned(int) {
  // All three wheels are read whichever one turned, and before date_ changes, because firstYear()
  // could then give another base.
  int year = firstYear() + wheels_->selectedRowInComponent(0);
  int month = wheels_->selectedRowInComponent(1) + 1;
  QDate first(year, month, 1);
  // A day beyond the end of the new month becomes its last day.
  int day = std::min(wheels_->selectedRowInComponent(2) + 1, first.daysInMonth());
  pickDate(secondsOf(QDateTime(QDate(year, month, day), localTime(date_).time())));
}

}  // namespace ui
