#pragma once

#include "platform/ui/Control.h"
#include "platform/ui/PickerView.h"

#include <memory>
#include <optional>

namespace ui {

// Picks a day: wheels of year, month and day ("2015年", "6月", "15日") in the device time zone.
// The date is seconds since 1970; the wheels change its day and keep its time of day. It never
// leaves the minimum and maximum date: a wheel turned past either springs back to it. Every date
// the user turns to is sent as ValueChanged (never for setDate).
class DatePicker : public Control {
 public:
  DatePicker();
  explicit DatePicker(const Rect& frame);
  ~DatePicker() override;

  double date() const { return date_; }
  void setDate(double seconds, bool animated = false);
  const std::optional<double>& minimumDate() const { return minimum_; }
  void setMinimumDate(const std::optional<double>& seconds);
  const std::optional<double>& maximumDate() const { return maximum_; }
  void setMaximumDate(const std::optional<double>& seconds);

  // The user turns the wheels to the day of `seconds`: the date becomes that day (within the
  // limits) and ValueChanged is sent.
  void pickDate(double seconds);

  // The wheels, for the screen driver and screenshots.
  const std::shared_ptr<PickerView>& wheels() const { return wheels_; }

  void layoutSubviews() override;

 private:
  class Wheels;
  void showDate();
  void wheelTurned(int component);
  double limited(double seconds) const;
  int firstYear() const;
  int lastYear() const;

  std::shared_ptr<PickerView> wheels_;
  std::shared_ptr<Wheels> adapter_;
  double date_;
  std::optional<double> minimum_;
  std::optional<double> maximum_;
};

}  // namespace ui
