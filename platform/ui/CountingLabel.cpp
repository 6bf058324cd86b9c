/*
 * Animates a number in a label. countFrom stores the range and the start time, a repeating timer
 * calls step, and step turns the elapsed fraction into an eased value that show formats as text.
 * The fraction comes from the clock and not from a tick count, so a late tick jumps ahead instead
 * of lengthening the count.
 */
#include "platform/ui/CountingLabel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {
constexpr double kStep = 1.0 / 30;
constexpr double kRate = 3.0;  // the power of the easing curves

// With 2 digits, -0.004 prints as "-0.00" and is returned as "0.00". Digits are clamped to 0 to
// 10, and snprintf cuts text beyond 63 characters.
std::string fixed(double value, int digits) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", std::clamp(digits, 0, 10), value);
  std::string text = buffer;
  // "-0" and "-0.00" read as zero.
  if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
  return text;
}
}  // namespace

// Installing the formatter also shows current_, so a new label reads "0".
CountingLabel::CountingLabel() { setFractionDigits(0); }

CountingLabel::CountingLabel(const Rect& frame) : Label(frame) { setFractionDigits(0); }

CountingLabel::~CountingLabel() { stop(); }

void CountingLabel::setFormatter(Formatter formatter) {
  formatter_ = formatter ? std::move(formatter) : Formatter([](double v) { return fixed(v, 0); });
  show(current_);
}

void CountingLabel::setFractionDigits(int digits) {
  setFormatter([digits](double v) { return fixed(v, digits); });
}

void CountingLabel::stop() {
  if (timer_) foundation::cancel(timer_);
  timer_ = 0;
}

void CountingLabel::show(double value) {
  current_ = value;
  setText(formatter_ ? formatter_(value) : fixed(value, 0));
}

double CountingLabel::eased(double t) const {
  switch (method_) {
    case CountingMethod::Linear: return t;
    case CountingMethod::EaseIn: return std::pow(t, kRate);
    case CountingMethod::EaseOut: return 1 - std::pow(1 - t, kRate);
    // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.5 * 0.5^3 = 0.0625, and t = 0.75
    // gives 1 - 0.0625 = 0.9375.
    case CountingMethod::EaseInOut:
      t *= 2;
      return t < 1 ? 0.5 * std::pow(t, kRate) : 1 - 0.5 * std::pow(2 - t, kRate);
  }
  return t;
}

void CountingLabel::countFrom(double start, double end, double duration, std::function<void()> completion) {
  stop();
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  start_ = start;
  end_ = end;
  completion_ = std::move(completion);
  // Written as a negated comparison so that NaN, which fails every comparison, also ends the count
  // at once.
  if (!(duration > 0) || !std::isfinite(duration)) {
    show(end);
    // Moved out before the call, because the completion may start a new count, which assigns
    // completion_.
    auto done = std::move(completion_);
    if (done) done();
    return;
  }
  duration_ = duration;
  began_ = foundation::now();
  show(start);
  // The label must be owned by a shared_ptr when a count starts; otherwise weak is empty and no
  // tick reaches step.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = foundation::every(kStep, [weak, this] {
    if (!weak.expired()) step();
  });
}

void CountingLabel::countFromCurrentValueTo(double end, double duration, std::function<void()> completion) {
  countFrom(current_, end, duration, std::move(completion));
}

void CountingLabel::step() {
  double t = std::clamp((foundation::now() - began_) / duration_, 0.0, 1.0);
  if (t >= 1) {
    // Stopping first makes isCounting() false inside the completion and lets it start another
    // count.
    stop();
    show(end_);
    auto keep = weak_from_this().lock();
    auto done = std::move(completion_);
    if (done) done();
    return;
  }
  show(start_ + (end_ - start_) * eased(t));
}

}  // namespace ui
