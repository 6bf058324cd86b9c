/*
 * Draws a single-set bar chart, with an optional growing animation and a text in place of missing
 * data. setData() cleans the numbers first, so the geometry code can count on finite values.
 * plotArea() and slotCount() fix the space and the columns, bars() and xLabels() turn data into
 * frames, and draw() paints those. animate() moves phase_ from 0 to 1 on a timer, and bars()
 * multiplies each height by it.
 */
#include "platform/ui/BarChartView.h"

#include "platform/ui/QtBridge.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace ui {

namespace {
constexpr double kSide = 8;
constexpr double kFrameInterval = 1.0 / 30;
}  // namespace

BarChartView::BarChartView() : BarChartView(Rect(0, 0, 320, 200)) {}

BarChartView::BarChartView(const Rect& frame) : View(frame) { setBackgroundColor(Color::whiteColor()); }

// The timer's callback holds a raw this, so it must not outlast the view.
BarChartView::~BarChartView() { stopAnimation(); }

void BarChartView::setData(std::optional<BarChartData> data) {
  if (data) {
    auto& set = data->dataSet;
    // The upper limit leaves a bar at least 5% of its slot; a spacing that is no number becomes
    // 0.15.
    set.barSpace = std::clamp(std::isfinite(set.barSpace) ? set.barSpace : 0.15, 0.0, 0.95);
    set.maximumFractionDigits = std::clamp(set.maximumFractionDigits, 0, 10);
    set.minimumIntegerDigits = std::clamp(set.minimumIntegerDigits, 0, 20);
    // A value that is no number stands as zero.
    for (double& v : set.values) {
      if (!std::isfinite(v)) v = 0;
    }
  }
  data_ = std::move(data);
  // New data ends a running animation and appears at full height.
  stopAnimation();
  phase_ = 1;
  setNeedsDisplay();
}

void BarChartView::setDescriptionText(const std::string& text) {
  description_ = text;
  setNeedsDisplay();
}

void BarChartView::setNoDataText(const std::string& text) {
  noData_ = text;
  setNeedsDisplay();
}

void BarChartView::setNoDataTextDescription(const std::string& text) {
  noDataDescription_ = text;
  setNeedsDisplay();
}

void BarChartView::setMaxVisibleValueCount(int count) {
  maxVisible_ = count;
  setNeedsDisplay();
}

void BarChartView::setDrawBarShadowEnabled(bool enabled) {
  barShadow_ = enabled;
  setNeedsDisplay();
}

void BarChartView::setDrawGridBackgroundEnabled(bool enabled) {
  gridBackground_ = enabled;
  setNeedsDisplay();
}

void BarChartView::setDrawValueAboveBarEnabled(bool enabled) {
  valueAbove_ = enabled;
  setNeedsDisplay();
}

void BarChartView::setLegendEnabled(bool enabled) {
  legend_ = enabled;
  setNeedsDisplay();
}

void BarChartView::stopAnimation() {
  if (timer_) foundation::cancel(timer_);
  // Zero means no timer, which makes a repeated call harmless.
  timer_ = 0;
}

void BarChartView::animate(double yAxisDuration) {
  stopAnimation();
  // Written as a negation so that NaN, for which every comparison is false, also goes straight to
  // the full height.
  if (!(yAxisDuration > 0) || !std::isfinite(yAxisDuration)) {
    phase_ = 1;
    setNeedsDisplay();
    return;
  }
  phase_ = 0;
  animationStart_ = foundation::now();
  animationDuration_ = yAxisDuration;
  // The view must already be owned by a shared_ptr: otherwise this pointer is expired from the
  // start, each tick returns early and phase_ stays at 0.
  std::weak_ptr<View> weak = weak_from_this();
  timer_ = foundation::every(kFrameInterval, [weak, this] {
    if (weak.expired()) return;
    // Taken from elapsed time, not from a count of ticks, so late ticks do not stretch the
    // animation: 1.5 s into 2 s gives 0.75.
    phase_ = std::clamp((foundation::now() - animationStart_) / animationDuration_, 0.0, 1.0);
    if (phase_ >= 1) stopAnimation();
    setNeedsDisplay();
  });
  setNeedsDisplay();
}

bool BarChartView::showsNoData() const { return !data_ || data_->dataSet.values.empty(); }

int BarChartView::slotCount() const {
  if (!data_) return 0;
  // The longer list decides: 12 labels with 10 values give 12 columns, the last two without bars.
  return static_cast<int>(std::max(data_->xLabels.size(), data_->dataSet.values.size()));
}

Rect BarChartView::plotArea() const {
  double labelHeight = xAxis_.labelFont.lineHeight() + 6;
  double top = 6, bottom = 4;
  if (xAxis_.labelPosition == XAxisLabelPosition::Bottom) bottom += labelHeight; else top += labelHeight;
  // The description shares the bottom margin with the labels instead of adding to it. With a line
  // height of 12, bottom labels make it 4 + 18 = 22, already enough; with top labels it rises from
  // 4 to 18.
  if (!description_.empty()) bottom = std::max(bottom, 18.0);
  return bounds().inset({top, kSide, bottom, kSide});
}

std::string BarChartView::formatValue(double value, int maximumFractionDigits, int minimumIntegerDigits) {
  if (!std::isfinite(value)) return "0";
  maximumFractionDigits = std::clamp(maximumFractionDigits, 0, 10);
  // Room for the largest double's 309 digits and the fraction.
  char buffer[400];
  // The sign is left off here and put back at the end, so trimming and padding deal with digits
  // only.
  std::snprintf(buffer, sizeof buffer, "%.*f", maximumFractionDigits, std::abs(value));
  std::string text = buffer;
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    // "12.50" ends as "12.5", and "3.00" loses its point as well.
    if (text.back() == '.') text.pop_back();
  }
  std::string integer = text.substr(0, text.find('.'));
  std::string fraction = text.size() > integer.size() ? text.substr(integer.size()) : "";
  // Leading zeros are dropped, then padded back to the minimum count of integer digits.
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size()));
  // With a minimum of 0, 0.5 becomes ".5"; with 1 it is "0.5"; with 2, 7 becomes "07".
  if (integer.size() < static_cast<size_t>(std::max(minimumIntegerDigits, 0))) {
    integer = std::string(minimumIntegerDigits - integer.size(), '0') + integer;
  }
  std::string out = integer + fraction;
  if (out.empty()) return std::string(1, '0');
  // A value rounded away gets no minus: -0.004 at two digits gives "0", not "-0".
  bool zero = out.find_first_not_of("0.") == std::string::npos;
  return value < 0 && !zero ? "-" + out : out;
}

std::vector<BarChartView::Bar> BarChartView::bars() const {
  std::vector<Bar> out;
  if (showsNoData()) return out;
  const auto& set = data_->dataSet;
  Rect plot = plotArea();
  int columns = slotCount();
  // Both start at 0, so the zero line stays within the plot even when the values share one sign.
  double lo = 0, hi = 0;
  for (double v : set.values) {
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  // Values that are all zero would otherwise divide by zero in the scale.
  if (hi == lo) hi = lo + 1;
  // Past the limit all value labels go at once, and with them the room kept for them.
  bool valuesShown = set.drawValues && static_cast<int>(set.values.size()) <= maxVisible_;
  // Room for the value labels beyond the longest bars.
  double room = valuesShown && valueAbove_ ? set.valueFont.lineHeight() + 2 : 0;
  double top = plot.minY() + (hi > 0 ? room : 0);
  double bottom = plot.maxY() - (lo < 0 ? room : 0);
  double scale = (bottom - top) / (hi - lo);
  double zeroY = top + hi * scale;
  double slot = plot.width() / std::max(columns, 1);
  for (size_t i = 0; i < set.values.size(); ++i) {
    double v = set.values[i];
    // The phase shrinks the bar but not the scale, so bars grow out of a fixed zero line;
    // valueText shows the final value throughout.
    double y = zeroY - v * phase_ * scale;
    Bar bar;
    // Half of the spacing goes on each side: a slot of 50 with barSpace 0.2 gives an offset of 5
    // and a width of 40.
    bar.frame = {plot.x() + slot * i + slot * set.barSpace / 2, std::min(y, zeroY), slot * (1 - set.barSpace),
                 std::abs(zeroY - y)};
    // Colors repeat in order: with three, the fourth bar takes the first again.
    bar.color = set.colors.empty() ? Color::grayColor() : set.colors[i % set.colors.size()];
    bar.value = v;
    bar.valueText = formatValue(v, set.maximumFractionDigits, set.minimumIntegerDigits);
    bar.valueShown = valuesShown;
    out.push_back(bar);
  }
  return out;
}

std::vector<BarChartView::AxisLabel> BarChartView::xLabels() const {
  std::vector<AxisLabel> out;
  if (showsNoData()) return out;
  Rect plot = plotArea();
  int columns = slotCount();
  double slot = plot.width() / std::max(columns, 1);
  double h = xAxis_.labelFont.lineHeight();
  double y = xAxis_.labelPosition == XAxisLabelPosition::Bottom ? plot.maxY() + 4 : plot.minY() - 4 - h;
  // At least 1, or the loop below would not advance; a spacing of 2 labels columns 0, 3, 6 and so
  // on.
  int step = std::max(0, xAxis_.spaceBetweenLabels) + 1;
  for (size_t i = 0; i < data_->xLabels.size(); i += step) {
    out.push_back({data_->xLabels[i], {plot.x() + slot * i, y, slot, h}});
  }
  return out;
}

void BarChartView::draw(QPainter& painter, const Rect& rect) {
  painter.save();
  if (showsNoData()) {
    qt::TextStyle style;
    style.font = Font::systemFontOfSize(12);
    style.color = Color::rgb255(247, 189, 51);
    style.alignment = TextAlignment::Center;
    double line = style.font.lineHeight();
    bool both = !noData_.empty() && !noDataDescription_.empty();
    // Two lines start a full line above the middle, a single one half a line above, to centre the
    // text.
    double y = rect.midY() - (both ? line : line / 2);
    if (!noData_.empty()) {
      qt::drawText(painter, noData_, style, {0, y, rect.width(), line});
      y += line + (both ? 2 : 0);
    }
    if (!noDataDescription_.empty()) qt::drawText(painter, noDataDescription_, style, {0, y, rect.width(), line});
    painter.restore();
    return;
  }
  Rect plot = plotArea();
  if (gridBackground_) painter.fillRect(qt::rect(plot), QColor(240, 240, 240));
  QPen gridPen(QColor(210, 210, 210));
  gridPen.setWidthF(0.5);
  painter.setPen(gridPen);
  int columns = slotCount();
  double slot = plot.width() / std::max(columns, 1);
  if (xAxis_.drawGridLines) {
    for (int i = 0; i <= columns; ++i) painter.drawLine(QPointF(plot.x() + slot * i, plot.minY()), QPointF(plot.x() + slot * i, plot.maxY()));
  }
  if (leftAxis_.drawGridLines || rightAxis_.drawGridLines) {
    // Five lines at even quarters of the height, not tied to round values; either axis is enough
    // to ask for them.
    for (int i = 0; i <= 4; ++i) {
      double y = plot.minY() + plot.height() * i / 4;
      painter.drawLine(QPointF(plot.minX(), y), QPointF(plot.maxX(), y));
    }
  }
  auto all = bars();
  const auto& set = data_->dataSet;
  for (const Bar& bar : all) {
    if (barShadow_) {
      painter.fillRect(QRectF(bar.frame.x(), plot.minY(), bar.frame.width(), plot.height()), QColor(215, 215, 215, 120));
    }
    painter.fillRect(qt::rect(bar.frame), qt::color(bar.color));
  }
  qt::TextStyle valueStyle;
  valueStyle.font = set.valueFont;
  valueStyle.color = set.valueTextColor;
  valueStyle.alignment = TextAlignment::Center;
  double valueHeight = set.valueFont.lineHeight();
  // A second pass, so that no later bar or shadow covers a label drawn before it.
  for (const Bar& bar : all) {
    if (!bar.valueShown) continue;
    bool up = bar.value >= 0;
    // "Above" means beyond the bar's end, thus below a negative bar; otherwise the label sits just
    // inside that end.
    double y = valueAbove_ ? (up ? bar.frame.minY() - valueHeight - 1 : bar.frame.maxY() + 1)
                           : (up ? bar.frame.minY() + 1 : bar.frame.maxY() - valueHeight - 1);
    // Ten points wider on both sides, to give text room beyond a narrow bar.
    qt::drawText(painter, bar.valueText, valueStyle, {bar.frame.x() - 10, y, bar.frame.width() + 20, valueHeight});
  }
  if (leftAxis_.drawAxisLine || rightAxis_.drawAxisLine) {
    QPen axis(QColor(120, 120, 120));
    axis.setWidthF(1);
    painter.setPen(axis);
    if (leftAxis_.drawAxisLine) painter.drawLine(QPointF(plot.minX(), plot.minY()), QPointF(plot.minX(), plot.maxY()));
    if (rightAxis_.drawAxisLine) painter.drawLine(QPointF(plot.maxX(), plot.minY()), QPointF(plot.maxX(), plot.maxY()));
  }
  if (xAxis_.drawAxisLine) {
    QPen axis(QColor(120, 120, 120));
    axis.setWidthF(1);
    painter.setPen(axis);
    double y = xAxis_.labelPosition == XAxisLabelPosition::Bottom ? plot.maxY() : plot.minY();
    painter.drawLine(QPointF(plot.minX(), y), QPointF(plot.maxX(), y));
  }
  qt::TextStyle labelStyle;
  labelStyle.font = xAxis_.labelFont;
  labelStyle.color = xAxis_.labelTextColor;
  labelStyle.alignment = TextAlignment::Center;
  for (const AxisLabel& label : xLabels()) qt::drawText(painter, label.text, labelStyle, label.frame);
  if (!description_.empty()) {
    qt::TextStyle style;
    style.font = Font::systemFontOfSize(9);
    style.color = Color::darkGrayColor();
    style.alignment = TextAlignment::Right;
    // Takes the strip from 14 to 2 above the bottom edge, within the 18 that plotArea() keeps
    // free.
    qt::drawText(painter, description_, style, {0, rect.height() - 14, rect.width() - kSide, 12});
  }
  painter.restore();
}

}  // namespace ui
