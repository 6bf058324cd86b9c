// The bar chart's model for the wallet's data sets, its no-data text and grow-in animation, and
// the counting label.
#include "platform/ui/BarChartView.h"
#include "platform/ui/CountingLabel.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/FacilityShots.h"

#include <gmock/gmock.h>

namespace {

// The order counts: the tests compare the chart's labels with this list, and the bar at index i
// with the colour at index i.
const std::vector<std::string> kLevels = {"维度一", "维度二", "维度三", "维度四", "维度五", "维度六"};
const std::vector<ui::Color> kColours = {ui::Color::rgb255(0xf1, 0x5c, 0x18), ui::Color::rgb255(0xff, 0x73, 0x33),
                                         ui::Color::rgb255(0xfc, 0x88, 0x27), ui::Color::rgb255(0xfc, 0xa1, 0x3d),
                                         ui::Color::rgb255(0xf9, 0xb2, 0x35), ui::Color::rgb255(0xf9, 0xbf, 0x35)};

// The labels stay six however many values are passed, so a test can have fewer bars than labels,
// or more. A barSpace of 0.5 leaves half of each slot empty, and the digit limits turn 0.5 into
// "0.5" and 1234.5678 into "1234.568".
ui::BarChartData walletData(std::vector<double> values) {
  ui::BarChartData data;
  data.xLabels = kLevels;
  data.dataSet.values = std::move(values);
  data.dataSet.colors = kColours;
  data.dataSet.barSpace = 0.5;
  data.dataSet.valueFont = ui::Font::systemFontOfSize(12);
  data.dataSet.maximumFractionDigits = 3;
  data.dataSet.minimumIntegerDigits = 1;
  return data;
}

// Shows one chart without data in a visible window; each test gives it the values it needs.
// Animations run on the virtual clock of AppTest, so they move only when a test advances it.
class BarChartTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    chart = std::make_shared<ui::BarChartView>(ui::Rect(0, 100, ui::Window::width, 240));
    chart->setDescriptionText("");
    chart->setNoDataText("");
    chart->setNoDataTextDescription("数据载入中...");
    // Six bars still show their value texts; a seventh hides them.
    chart->setMaxVisibleValueCount(6);
    chart->setDrawBarShadowEnabled(false);
    chart->setDrawGridBackgroundEnabled(false);
    chart->setDrawValueAboveBarEnabled(true);
    chart->xAxis().spaceBetweenLabels = 0;
    chart->xAxis().drawGridLines = false;
    chart->xAxis().labelFont = ui::Font::systemFontOfSize(13);
    for (ui::ChartYAxis* axis : {&chart->leftAxis(), &chart->rightAxis()}) {
      axis->drawGridLines = false;
      axis->drawAxisLine = false;
      axis->drawLabels = false;
    }
    chart->setLegendEnabled(false);
    screen->view()->addSubview(chart);
  }
  void TearDown() override {
    // The driver was given the window by reference, so it goes before the window, and the base
    // class clears up last.
    driver.reset();
    chart.reset();
    screen.reset();
    window.reset();
    AppTest::TearDown();
  }
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<ui::BarChartView> chart;
};

TEST_F(BarChartTest, SixLevelsShowAsColouredBarsWithValuesAndLabels) {
  // The values cover a plain fraction, rounding at the third digit, a zero and a bar far taller
  // than the rest. That tallest one, at index 2, is the measure for the others.
  chart->setData(walletData({12.34, 0.5, 1234.5678, 0, 8, 0.0025}));
  auto bars = chart->bars();
  ASSERT_EQ(bars.size(), 6u);
  std::vector<std::string> texts;
  for (size_t i = 0; i < bars.size(); ++i) {
    texts.push_back(bars[i].valueText);
    EXPECT_EQ(bars[i].color, kColours[i]);
    EXPECT_TRUE(bars[i].valueShown);
  }
  // Zeros at the end are dropped, so 8 is not "8.000", and 0.0025 rounds up to "0.003".
  EXPECT_THAT(texts, testing::ElementsAre("12.34", "0.5", "1234.568", "0", "8", "0.003"));
  // Heights follow the values, the highest bar leaving room for its value above it.
  EXPECT_NEAR(bars[0].frame.height() / bars[2].frame.height(), 12.34 / 1234.5678, 1e-9);
  // A zero still has its bar and its text "0", only without height.
  EXPECT_EQ(bars[3].frame.height(), 0);
  // The value text is set in size 12, so the bar's top must lie more than 12 below the top of the
  // chart.
  EXPECT_GT(bars[2].frame.minY(), 12.0);
  // y grows downwards, so equal maxY means that a short bar and the tallest one stand on the same
  // base line.
  EXPECT_DOUBLE_EQ(bars[0].frame.maxY(), bars[2].frame.maxY());
  // Bars take half their slot, side by side in order.
  double slot = bars[1].frame.midX() - bars[0].frame.midX();
  // The distance between the middles of two neighbours is one whole slot, gap included.
  EXPECT_NEAR(bars[0].frame.width(), slot / 2, 1e-9);
  std::vector<std::string> labels;
  for (auto& label : chart->xLabels()) {
    labels.push_back(label.text);
    EXPECT_GE(label.frame.minY(), bars[0].frame.maxY());
  }
  EXPECT_EQ(labels, kLevels);

  QImage shot = facility::screenshot(*window, "chart");
  // Bar frames are in the chart's own coordinates, and the chart starts at y = 100, so the frame
  // is converted before it is used on a picture of the window.
  ui::Rect tallest = chart->convertRect(bars[2].frame, nullptr);
  // The patch starts 2 inside the left edge and is 4 narrower than the bar, which keeps it off
  // both edges. The colour is that of index 2.
  EXPECT_GT(facility::countColour(shot, QRect(int(tallest.x()) + 2, int(tallest.midY()), int(tallest.width()) - 4, 10),
                                  QColor(0xfc, 0x88, 0x27), 10), 100);
  EXPECT_GT(facility::countColour(shot, QRect(0, int(tallest.maxY()) + 2, 375, 20), QColor(0, 0, 0), 80), 50);  // labels
}

TEST_F(BarChartTest, FewerValuesKeepTheSixLabelsAndManyHideTheValueTexts) {
  chart->setData(walletData({3, 1}));
  EXPECT_EQ(chart->bars().size(), 2u);
  EXPECT_EQ(chart->xLabels().size(), 6u);
  // The slot is measured on the labels and compared with the bars: two values must not spread over
  // the room of six.
  double slot = chart->xLabels()[1].frame.midX() - chart->xLabels()[0].frame.midX();
  EXPECT_NEAR(chart->bars()[1].frame.midX() - chart->bars()[0].frame.midX(), slot, 1e-9);
  chart->setData(walletData({1, 2, 3, 4, 5, 6, 7}));
  EXPECT_FALSE(chart->bars()[0].valueShown);  // more bars than visible values
  chart->xAxis().spaceBetweenLabels = 1;
  // One label is left out after each one shown, so of six the first, third and fifth remain. The
  // change shows without setting the data again.
  EXPECT_EQ(chart->xLabels().size(), 3u);
}

TEST_F(BarChartTest, WithoutDataTheChartSaysSo) {
  EXPECT_TRUE(chart->showsNoData());
  EXPECT_TRUE(chart->bars().empty());
  QImage shot = facility::screenshot(*window, "chart-no-data");
  // The patch lies around the chart's middle, y = 220, where the description text set in SetUp is
  // drawn; the main no-data text is empty there.
  EXPECT_GT(facility::countColour(shot, QRect(100, 200, 175, 40), QColor(247, 189, 51), 40), 20);
  // Labels alone do not count as data: this set has six of them and no values.
  chart->setData(walletData({}));
  EXPECT_TRUE(chart->showsNoData());
  chart->setData(walletData({1}));
  EXPECT_FALSE(chart->showsNoData());
}

TEST_F(BarChartTest, BarsGrowInOverTheAnimation) {
  chart->setData(walletData({10, 20}));
  // Read before the animation starts, as the measure for the heights during and after it.
  double full = chart->bars()[1].frame.height();
  chart->animate(1.0);
  // The clock has not moved yet, so the phase is 0 and the bar has no height.
  EXPECT_EQ(chart->bars()[1].frame.height(), 0);
  clock().advance(0.5);
  // The phase moves in steps of a timer, so at half time it may be a little off 0.5. The height is
  // then checked against the phase itself, where no such room is needed.
  EXPECT_NEAR(chart->phaseY(), 0.5, 0.04);
  EXPECT_NEAR(chart->bars()[1].frame.height(), full * chart->phaseY(), 1e-9);
  // Counted while the animation still runs, so its timer is included. The next advance brings the
  // time to 1.1 s, past the end at 1.0.
  size_t pending = clock().pendingCount();
  clock().advance(0.6);
  EXPECT_EQ(chart->phaseY(), 1);
  EXPECT_EQ(chart->bars()[1].frame.height(), full);
  EXPECT_EQ(clock().pendingCount(), pending - 1);  // its timer has stopped
  // New data stops a running animation and shows at full height.
  chart->animate(1.0);
  chart->setData(walletData({5}));
  EXPECT_EQ(chart->phaseY(), 1);
}

TEST(BarChartFormat, ValuesHaveAtMostTheFractionDigitsAndAtLeastTheIntegerDigits) {
  struct Case {
    double value;
    int fraction;
    int integer;
    const char* text;
  };
  // The less plain rows: no integer digits drop the leading zero (".5"), three of them pad 7 to
  // "007", a negative value that rounds to zero loses its sign, -2.25 lies exactly between two
  // results and goes to the even digit, NAN shows as "0", and 99.9999 carries over to "100".
  for (const Case& c : std::vector<Case>{{12.34, 3, 1, "12.34"},
                                         {0.5, 3, 1, "0.5"},
                                         {0.5, 3, 0, ".5"},
                                         {1234.5678, 3, 1, "1234.568"},
                                         {7, 3, 3, "007"},
                                         {-0.0001, 3, 1, "0"},
                                         {-2.25, 1, 1, "-2.2"},
                                         {NAN, 3, 1, "0"},
                                         {99.9999, 3, 1, "100"}}) {
    EXPECT_EQ(ui::BarChartView::formatValue(c.value, c.fraction, c.integer), c.text) << c.value;
  }
}

TEST_F(BarChartTest, ACountingLabelCountsOnTheClock) {
  auto label = std::make_shared<ui::CountingLabel>(ui::Rect(20, 20, 200, 30));
  // The label must be in the window, as the driver looks for its text there.
  screen->view()->addSubview(label);
  label->setMethod(ui::CountingMethod::Linear);
  bool done = false;
  label->countFrom(0, 100, 1.0, [&] { done = true; });
  // The start value shows at once, before the clock has moved.
  EXPECT_TRUE(driver->hasText("0"));
  clock().advance(0.5);
  EXPECT_NEAR(label->currentValue(), 50, 4);
  EXPECT_FALSE(done);
  clock().advance(0.6);
  EXPECT_TRUE(driver->hasText("100"));
  EXPECT_TRUE(done);
  EXPECT_FALSE(label->isCounting());

  label->setFractionDigits(2);
  label->setMethod(ui::CountingMethod::EaseInOut);
  label->countFromCurrentValueTo(99.5, 2.0);
  clock().advance(1.0);
  // The count runs from 100, where the last one ended, down to 99.5. The range of 0.2 around 99.75
  // shuts out both ends, so a label that had not moved, or had already finished, would fail.
  EXPECT_NEAR(label->currentValue(), 99.75, 0.2);  // half way in time is half way on an even curve
  label->countFrom(1, 2, 0);  // no duration: at once
  // The two digits come from setFractionDigits above, which still holds for a new count.
  EXPECT_EQ(label->text(), "2.00");
  EXPECT_FALSE(label->isCounting());
}

}  // namespace
