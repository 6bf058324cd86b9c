#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Label.h"

#include <functional>
#include <string>

namespace ui {

enum class CountingMethod { EaseInOut, EaseIn, EaseOut, Linear };

// A label that counts from one number to another over a duration, on the main-queue scheduler
// (about 30 steps a second); its text is the formatter's text of the current value.
class CountingLabel : public Label {
 public:
  using Formatter = std::function<std::string(double value)>;

  CountingLabel();
  explicit CountingLabel(const Rect& frame);
  ~CountingLabel() override;

  // Shows `start` at once and reaches `end` after `duration` seconds (at once when not positive);
  // `completion` runs then. A new count replaces a running one (whose completion does not run).
  void countFrom(double start, double end, double duration = 2.0, std::function<void()> completion = {});
  void countFromCurrentValueTo(double end, double duration = 2.0, std::function<void()> completion = {});
  double currentValue() const { return current_; }
  bool isCounting() const { return timer_ != 0; }

  // Default: the value rounded to a whole number.
  void setFormatter(Formatter formatter);
  // A formatter with a fixed count of fraction digits ("%.2f" style).
  void setFractionDigits(int digits);
  CountingMethod method() const { return method_; }
  void setMethod(CountingMethod method) { method_ = method; }

 private:
  void step();
  void show(double value);
  double eased(double t) const;
  void stop();

  Formatter formatter_;
  CountingMethod method_ = CountingMethod::EaseInOut;
  double start_ = 0;
  double end_ = 0;
  double current_ = 0;
  double began_ = 0;
  double duration_ = 0;
  foundation::TimerId timer_ = 0;
  std::function<void()> completion_;
};

}  // namespace ui
