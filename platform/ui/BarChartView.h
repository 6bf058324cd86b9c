#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

// The bars of a chart: one value per bar, in order, and one colour per bar (repeated when there
// are fewer colours than bars).
struct BarChartDataSet {
  std::vector<double> values;
  std::vector<Color> colors = {Color::rgb255(140, 234, 255)};
  // The gap between neighbouring bars, as a share of a bar's slot (0 to 0.95).
  double barSpace = 0.15;
  bool drawValues = true;
  Font valueFont = Font::systemFontOfSize(9);
  Color valueTextColor = Color::blackColor();
  int maximumFractionDigits = 1;
  int minimumIntegerDigits = 1;
};

struct BarChartData {
  // The labels under the slots; the chart has as many slots as labels or values, whichever is more.
  std::vector<std::string> xLabels;
  BarChartDataSet dataSet;
};

enum class XAxisLabelPosition { Bottom, Top };

struct ChartXAxis {
  XAxisLabelPosition labelPosition = XAxisLabelPosition::Bottom;
  // Slots left without a label between two labelled ones (0: every slot is labelled).
  int spaceBetweenLabels = 0;
  bool drawGridLines = true;
  bool drawAxisLine = true;
  Font labelFont = Font::systemFontOfSize(10);
  Color labelTextColor = Color::blackColor();
};

// The value axes show grid lines and an axis line; this canvas writes no value labels beside
// them, so `drawLabels` is kept only as the setting screens make.
struct ChartYAxis {
  bool drawGridLines = true;
  bool drawAxisLine = true;
  bool drawLabels = true;
};

// A bar chart drawn on its own canvas. Bars stand on zero and grow to their values; the highest
// bar (or the lowest, for negative values) leaves room for its value label. Without data, or with
// no values, it shows the no-data text and its description. What is drawn can be read back as a
// model (bars, value texts, labels), at the animation's current phase.
class BarChartView : public View {
 public:
  struct Bar {
    Rect frame;           // the bar as drawn now
    Color color;
    double value = 0;     // the data value
    std::string valueText;
    bool valueShown = false;
  };
  struct AxisLabel {
    std::string text;
    Rect frame;
  };

  BarChartView();
  explicit BarChartView(const Rect& frame);
  ~BarChartView() override;

  const std::optional<BarChartData>& data() const { return data_; }
  // Replaces the data (the bars show at full height until animated).
  void setData(std::optional<BarChartData> data);

  const std::string& descriptionText() const { return description_; }
  void setDescriptionText(const std::string& text);
  const std::string& noDataText() const { return noData_; }
  void setNoDataText(const std::string& text);
  const std::string& noDataTextDescription() const { return noDataDescription_; }
  void setNoDataTextDescription(const std::string& text);
  // Value labels are drawn only while there are at most this many bars.
  int maxVisibleValueCount() const { return maxVisible_; }
  void setMaxVisibleValueCount(int count);
  bool pinchZoomEnabled() const { return pinchZoom_; }
  void setPinchZoomEnabled(bool enabled) { pinchZoom_ = enabled; }
  bool drawBarShadowEnabled() const { return barShadow_; }
  void setDrawBarShadowEnabled(bool enabled);
  bool drawGridBackgroundEnabled() const { return gridBackground_; }
  void setDrawGridBackgroundEnabled(bool enabled);
  bool drawValueAboveBarEnabled() const { return valueAbove_; }
  void setDrawValueAboveBarEnabled(bool enabled);
  bool legendEnabled() const { return legend_; }
  void setLegendEnabled(bool enabled);
  // Changes to the axes show at the next drawing.
  ChartXAxis& xAxis() { return xAxis_; }
  ChartYAxis& leftAxis() { return leftAxis_; }
  ChartYAxis& rightAxis() { return rightAxis_; }

  // Bars grow from zero to their values over `yAxisDuration` seconds on the main-queue scheduler.
  void animate(double yAxisDuration);
  // 0 to 1: how far the bars have grown.
  double phaseY() const { return phase_; }

  // ---- the model ----
  bool showsNoData() const;
  std::vector<Bar> bars() const;
  // The x labels as drawn (slots skipped by spaceBetweenLabels have none).
  std::vector<AxisLabel> xLabels() const;

  // A value as the value labels write it: rounded to at most `maximumFractionDigits`, trailing
  // zeros dropped, at least `minimumIntegerDigits` before the point.
  static std::string formatValue(double value, int maximumFractionDigits, int minimumIntegerDigits);

 protected:
  void draw(QPainter& painter, const Rect& rect) override;

 private:
  Rect plotArea() const;
  int slotCount() const;
  void stopAnimation();

  std::optional<BarChartData> data_;
  std::string description_;
  std::string noData_ = "No chart data available.";
  std::string noDataDescription_;
  int maxVisible_ = 100;
  bool pinchZoom_ = false;
  bool barShadow_ = false;
  bool gridBackground_ = true;
  bool valueAbove_ = true;
  bool legend_ = true;
  ChartXAxis xAxis_;
  ChartYAxis leftAxis_;
  ChartYAxis rightAxis_;
  double phase_ = 1;
  double animationStart_ = 0;
  double animationDuration_ = 0;
  foundation::TimerId timer_ = 0;
};

}  // namespace ui
