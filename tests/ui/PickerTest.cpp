// The wheel picker in a province-city-district cascade, the date picker's limits and the
// horizontal year picker, worked as a user would.
#include "platform/foundation/DateFormat.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/HorizontalPicker.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/ui/FacilityShots.h"

#include <gmock/gmock.h>

#include <functional>

namespace {

struct City {
  std::string name;
  std::vector<std::string> districts;
};
struct Province {
  std::string name;
  std::vector<City> cities;
};

const std::vector<Province> kProvinces = {
    {"北京市", {{"北京市", {"东城区", "西城区", "朝阳区"}}}},
    {"广东省", {{"广州市", {"越秀区", "天河区"}}, {"东莞市", {}}, {"深圳市", {"福田区"}}}},
};

// Three wheels chained as the area panel chains them: a province resets its cities and their
// districts, a city its districts.
class AreaPanel : public ui::ViewController, public ui::PickerViewDataSource, public ui::PickerViewDelegate {
 public:
  void viewDidLoad() override {
    picker = std::make_shared<ui::PickerView>(ui::Rect(0, 400, ui::Window::width, 216));
    view()->addSubview(picker);
    picker->setDelegate(selfAs<ui::PickerViewDelegate>());
    picker->setDataSource(selfAs<ui::PickerViewDataSource>());
  }
  int numberOfComponents(ui::PickerView&) override { return 3; }
  int numberOfRowsInComponent(ui::PickerView&, int component) override {
    if (component == 0) return static_cast<int>(kProvinces.size());
    if (component == 1) return static_cast<int>(province().cities.size());
    return static_cast<int>(city().districts.size());
  }
  std::string titleForRow(ui::PickerView&, int row, int component) override {
    if (component == 0) return kProvinces[row].name;
    if (component == 1) return province().cities[row].name;
    return city().districts[row];
  }
  void didSelectRow(ui::PickerView& wheels, int row, int component) override {
    if (component == 0) {
      provinceRow = row;
      cityRow = 0;
      wheels.selectRow(0, 1, true);
      wheels.reloadComponent(1);
      wheels.selectRow(0, 2, true);
      wheels.reloadComponent(2);
    } else if (component == 1) {
      cityRow = row;
      wheels.selectRow(0, 2, true);
      wheels.reloadComponent(2);
    }
    int districtRow = wheels.selectedRowInComponent(2);
    place = province().name + " " + city().name + " " + (districtRow < 0 ? "" : city().districts[districtRow]);
    ++changes;
  }
  const Province& province() const { return kProvinces[provinceRow]; }
  const City& city() const { return province().cities[cityRow]; }

  std::shared_ptr<ui::PickerView> picker;
  int provinceRow = 0;
  int cityRow = 0;
  std::string place;
  int changes = 0;
};

class YearPicker : public ui::HorizontalPickerDataSource, public ui::HorizontalPickerDelegate {
 public:
  int numberOfItems(ui::HorizontalPicker&) override { return 2015 - 1939; }
  std::string titleForItem(ui::HorizontalPicker&, int item) override { return std::to_string(1940 + item); }
  void didSelectItem(ui::HorizontalPicker&, int item) override { chosen.push_back(1940 + item); }
  ui::Size marginForItem(ui::HorizontalPicker&, int) override { return {10, 0}; }
  std::vector<int> chosen;
};

class PickerTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    window = std::make_unique<ui::Window>();
    panel = std::make_shared<AreaPanel>();
    window->setRootViewController(panel);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  void TearDown() override {
    driver.reset();
    panel.reset();
    window.reset();
    AppTest::TearDown();
  }
  // The titles the wheels rest on.
  std::vector<std::string> shown(ui::PickerView& picker) {
    std::vector<std::string> out;
    for (int c = 0; c < picker.numberOfComponents(); ++c) {
      int row = picker.selectedRowInComponent(c);
      out.push_back(row < 0 ? "-" : picker.titleForRow(row, c));
    }
    return out;
  }
  double day(const std::string& text) { return *foundation::DateFormat::parse(text, "yyyy-MM-dd HH:mm"); }
  std::string dayOf(double seconds) { return foundation::DateFormat::format(seconds, "yyyy-MM-dd HH:mm"); }

  std::unique_ptr<ui::Window> window;
  std::shared_ptr<AreaPanel> panel;
  std::unique_ptr<testsupport::ScreenDriver> driver;
};

TEST_F(PickerTest, WheelsCascadeFromProvinceToCityToDistrict) {
  auto picker = driver->find<ui::PickerView>();
  ASSERT_TRUE(picker);
  EXPECT_THAT(shown(*picker), testing::ElementsAre("北京市", "北京市", "东城区"));

  ASSERT_TRUE(picker->spinToRow(2, 2));
  EXPECT_EQ(panel->place, "北京市 北京市 朝阳区");
  ASSERT_TRUE(picker->spinToRow(1, 0));  // 广东省: its first city and that city's first district
  EXPECT_THAT(shown(*picker), testing::ElementsAre("广东省", "广州市", "越秀区"));
  EXPECT_EQ(picker->numberOfRowsInComponent(1), 3);
  EXPECT_EQ(panel->place, "广东省 广州市 越秀区");
  ASSERT_TRUE(picker->spinToRow(1, 1));  // 东莞市 has no districts
  EXPECT_EQ(picker->numberOfRowsInComponent(2), 0);
  EXPECT_EQ(picker->selectedRowInComponent(2), -1);
  EXPECT_EQ(panel->place, "广东省 东莞市 ");
  EXPECT_FALSE(picker->spinToRow(0, 2));  // an empty wheel cannot turn
  ASSERT_TRUE(picker->spinToRow(99, 1));  // past the end: the last city
  EXPECT_THAT(shown(*picker), testing::ElementsAre("广东省", "深圳市", "福田区"));
  EXPECT_EQ(panel->changes, 4);
  // selectRow moves a wheel without telling the delegate.
  picker->selectRow(0, 0);
  EXPECT_EQ(panel->changes, 4);
  EXPECT_EQ(picker->selectedRowInComponent(0), 0);
}

TEST_F(PickerTest, TheDatePickerStaysWithinItsLimitsAndReportsTheUsersPicks) {
  auto date = std::make_shared<ui::DatePicker>(ui::Rect(0, 400, ui::Window::width, 216));
  panel->view()->addSubview(date);
  std::vector<std::string> changes;
  date->addAction(ui::ControlEvent::ValueChanged, [&] { changes.push_back(dayOf(date->date())); });

  date->setDate(day("2015-01-31 09:30"));
  EXPECT_TRUE(changes.empty());  // setting is no pick
  EXPECT_THAT(shown(*date->wheels()), testing::ElementsAre("2015年", "1月", "31日"));

  // Turning the month wheel to February keeps the day within the month and the time of day.
  ASSERT_TRUE(date->wheels()->spinToRow(1, 1));
  EXPECT_THAT(changes, testing::ElementsAre("2015-02-28 09:30"));
  EXPECT_EQ(date->wheels()->numberOfRowsInComponent(2), 28);

  date->setMaximumDate(day("2015-06-14 20:00"));
  date->setMinimumDate(day("2015-02-10 00:00"));
  date->pickDate(day("2016-01-01 00:00"));  // past the maximum: springs back to it
  EXPECT_EQ(dayOf(date->date()), "2015-06-14 20:00");
  date->pickDate(day("2015-02-01 12:00"));  // before the minimum
  EXPECT_EQ(dayOf(date->date()), "2015-02-10 00:00");
  date->pickDate(day("2015-03-15 07:00"));
  EXPECT_EQ(dayOf(date->date()), "2015-03-15 00:00");  // the day changes, the time of day stays
  EXPECT_EQ(changes.size(), 4u);
  // The wheels offer no year past the limits.
  EXPECT_THAT(shown(*date->wheels()), testing::ElementsAre("2015年", "3月", "15日"));
  EXPECT_EQ(date->wheels()->numberOfRowsInComponent(0), 1);
}

TEST_F(PickerTest, TheYearPickerRestsWithTheChosenYearInTheCentre) {
  auto years = std::make_shared<YearPicker>();
  auto picker = std::make_shared<ui::HorizontalPicker>(ui::Rect(0, 200, ui::Window::width, 30));
  panel->view()->addSubview(picker);
  picker->setDelegate(years);
  picker->setDataSource(years);
  picker->setTextColor(ui::Color::rgb255(0xe3, 0x71, 0x75));
  picker->setHighlightedTextColor(ui::Color::rgb255(0xe3, 0x38, 0x3e));
  picker->setFont(ui::Font::systemFontOfSize(15));
  picker->setHighlightedFont(ui::Font::systemFontOfSize(24));
  picker->setInteritemSpacing(20);
  picker->setFisheyeFactor(0.001);
  picker->setPickerViewStyle(ui::HorizontalPickerStyle::ThreeD);
  EXPECT_EQ(picker->numberOfItems(), 76);

  picker->selectItem(50, true);
  EXPECT_THAT(years->chosen, testing::ElementsAre(1990));
  EXPECT_EQ(picker->selectedItem(), 50);
  EXPECT_NEAR(picker->frameOfItem(50).midX(), ui::Window::width / 2, 1e-9);
  EXPECT_LT(picker->frameOfItem(49).maxX(), picker->frameOfItem(50).minX());

  // A drag to the left by one item's width and gap rests on the next year.
  ui::Rect next = picker->frameOfItem(51);
  picker->dragBy(-(next.midX() - ui::Window::width / 2));
  EXPECT_EQ(picker->selectedItem(), 51);
  EXPECT_EQ(years->chosen.back(), 1991);
  ASSERT_TRUE(picker->tapItem(0));
  EXPECT_EQ(years->chosen.back(), 1940);
  picker->dragBy(-1e6);  // far past the end: the last year
  EXPECT_EQ(years->chosen.back(), 2015);
  picker->selectItem(50, false);

  QImage shot = facility::screenshot(*window, "pickers");
  QColor highlighted(0xe3, 0x38, 0x3e);
  // The highlighted year is drawn in the middle of the row, nothing highlighted far left.
  EXPECT_GT(facility::countColour(shot, QRect(150, 200, 75, 30), highlighted, 30), 40);
  EXPECT_EQ(facility::countColour(shot, QRect(0, 200, 60, 30), highlighted, 10), 0);
  EXPECT_GT(facility::countColour(shot, QRect(0, 400, 375, 216), QColor(0, 0, 0), 60), 100);  // wheel titles
}

// The wheel turns the row one item a notch wherever the pointer is on it: notch by notch, several
// notches in one turn, a sideways tilt, and a touchpad's small steps that count once they add up
// to a notch. At either end more notches keep the end item, and the first notch back leaves it.
TEST_F(PickerTest, TheWheelTurnsTheHorizontalPickerOneItemANotch) {
  auto years = std::make_shared<YearPicker>();
  auto picker = std::make_shared<ui::HorizontalPicker>(ui::Rect(0, 200, ui::Window::width, 30));
  panel->view()->addSubview(picker);
  picker->setDataSource(years);
  picker->setDelegate(years);
  picker->selectItem(50, false);
  years->chosen.clear();
  const ui::Point centre = picker->bounds().center();
  const ui::Point nearLeft{picker->bounds().width() / 8, centre.y};
  const double half = ui::View::wheelNotch() / 2;
  // What the delegate hears of a turn: nothing, the year the row rests on, or (pressed against an
  // end) whatever the toolkit tells.
  enum Heard { Nothing, TheYear, Unchecked };
  struct Turn {
    const char* what;
    std::function<bool()> turn;
    int year;  // where the row rests after it
    Heard heard;
  };
  const Turn turns[] = {
      {"a notch down", [&] { return driver->wheelNotches(picker, 1, centre); }, 1991, TheYear},
      {"a notch with the pointer near the left end", [&] { return driver->wheelNotches(picker, 1, nearLeft); }, 1992,
       TheYear},
      {"three notches up in one turn", [&] { return driver->wheelNotches(picker, -3, centre); }, 1989, TheYear},
      {"tilted right by two", [&] { return driver->wheelNotches(picker, 2, centre, true); }, 1991, TheYear},
      {"half a notch on a touchpad", [&] { return driver->wheel(picker, {0, -half}); }, 1991, Nothing},
      {"the other half", [&] { return driver->wheel(picker, {0, -half}); }, 1992, TheYear},
      {"half a notch back", [&] { return driver->wheel(picker, {0, half}); }, 1992, Nothing},
      {"and forward again", [&] { return driver->wheel(picker, {0, -half}); }, 1992, Nothing},
      {"far past the end", [&] { return driver->wheelNotches(picker, 40, centre); }, 2015, TheYear},
      {"on past the end", [&] { return driver->wheelNotches(picker, 3, centre); }, 2015, Unchecked},
      {"a notch back from the end", [&] { return driver->wheelNotches(picker, -1, centre); }, 2014, TheYear},
      {"far past the start", [&] { return driver->wheelNotches(picker, -100, nearLeft); }, 1940, TheYear},
      {"a notch on from the start", [&] { return driver->wheelNotches(picker, 1, centre); }, 1941, TheYear},
  };
  for (const Turn& t : turns) {
    SCOPED_TRACE(t.what);
    const std::vector<int> before = years->chosen;
    ASSERT_TRUE(t.turn());
    EXPECT_EQ(picker->titleForItem(picker->selectedItem()), std::to_string(t.year));
    EXPECT_NEAR(picker->frameOfItem(picker->selectedItem()).midX(), ui::Window::width / 2, 1e-9);
    if (t.heard == Nothing) {
      EXPECT_EQ(years->chosen, before);
    } else if (t.heard == TheYear) {
      ASSERT_EQ(years->chosen.size(), before.size() + 1);
      EXPECT_EQ(years->chosen.back(), t.year);
    }
  }
}

TEST_F(PickerTest, TheDriverPicksByWhatTheUserReads) {
  auto picker = driver->find<ui::PickerView>();
  ASSERT_TRUE(picker);
  EXPECT_TRUE(driver->pickRow(*picker, "广东省"));
  EXPECT_TRUE(driver->pickRow(*picker, "深圳市", 1));
  EXPECT_EQ(panel->place, "广东省 深圳市 福田区");
  EXPECT_FALSE(driver->pickRow(*picker, "朝阳区", 2));  // not a row of this city

  auto date = std::make_shared<ui::DatePicker>(ui::Rect(0, 100, ui::Window::width, 216));
  panel->view()->addSubview(date);
  date->setMaximumDate(day("2015-06-14 20:00"));
  date->setDate(day("2015-01-31 09:30"));
  EXPECT_TRUE(driver->pickDate(*date, day("2015-05-02 00:00")));
  EXPECT_THAT(shown(*date->wheels()), testing::ElementsAre("2015年", "5月", "2日"));
  EXPECT_TRUE(driver->pickDate(*date, day("2016-05-02 00:00")));
  EXPECT_THAT(shown(*date->wheels()), testing::ElementsAre("2015年", "6月", "14日"));

  auto years = std::make_shared<YearPicker>();
  auto row = std::make_shared<ui::HorizontalPicker>(ui::Rect(0, 20, ui::Window::width, 30));
  panel->view()->addSubview(row);
  row->setDataSource(years);
  row->setDelegate(years);
  EXPECT_TRUE(driver->pickItem(*row, "1988"));
  EXPECT_THAT(years->chosen, testing::ElementsAre(1988));
  EXPECT_FALSE(driver->pickItem(*row, "2020"));

  // What the user cannot see cannot be picked.
  row->setHidden(true);
  date->setHidden(true);
  EXPECT_FALSE(driver->pickItem(*row, "1990"));
  EXPECT_FALSE(driver->pickDate(*date, day("2015-03-01 00:00")));
  EXPECT_THAT(years->chosen, testing::ElementsAre(1988));
}

}  // namespace
