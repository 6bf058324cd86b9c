/*
 * Checks how a chosen row on one wheel refills and resets the wheels after it, and what the panel
 * then reports to its delegate. The fixture puts a plain host screen in the test window; build()
 * shows a panel there and lets its slide end, after which a test spins wheels or taps buttons.
 * Each callback becomes one line of text, so the whole order of events is compared at once. Tests
 * that need another area list point an environment variable at their own folder before they create
 * the panel, and TearDown undoes this.
 */
#include "shell/QPAreaPickerView.h"

#include "tests/shell/ShellTest.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// The area picker on the bundled area list, worked through its wheels and buttons in a window.

namespace {

namespace fs = std::filesystem;

// Joins the three parts with bars so that an empty part still shows: a city without districts
// gives 海南省|三沙市| and an empty area list gives ||. The result of locate() is used without a null
// check, so a place must be returned even when the wheels have no rows.
std::string placeOf(QPAreaPickerView& panel) {
  auto place = panel.locate();
  return place->state + "|" + place->city + "|" + place->district;
}

// Records what the screen hears: each change with the place as it stands then, and the buttons.
class Listener : public QPAreaPickerDelegate {
 public:
  // Reading the place inside the callback checks that the panel has updated it before telling the
  // delegate.
  void pickerDidChaneStatus(QPAreaPickerView& picker) override { heard.push_back("change " + placeOf(picker)); }
  void pickerDidClickDone(QPAreaPickerView& picker) override { heard.push_back("done " + placeOf(picker)); }
  void pickerDidClickCancel(QPAreaPickerView&) override { heard.push_back("cancel"); }
  std::vector<std::string> heard;
};

// A screen that hosts the panel, as the shop registration and address screens do.
class HostScreen : public ui::ViewController {
 public:
  void viewDidLoad() override { view()->setBackgroundColor(ui::Color::rgb255(240, 240, 240)); }
};

class QPAreaPickerViewTest : public shelltest::ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    host = std::make_shared<HostScreen>();
    window->setRootViewController(host);
    window->makeKeyAndVisible();
    driver->settle();
  }
  void TearDown() override {
    // The path is non-empty only after useAreaList(). The variable belongs to the whole process,
    // so leaving it set would send later tests to a folder that no longer exists.
    if (!resources_.empty()) {
      ::unsetenv("ORVALO_RESOURCES");
      fs::remove_all(resources_);
    }
    ShellTest::TearDown();
  }

  std::shared_ptr<QPAreaPickerView> build() {
    auto panel = QPAreaPickerView::initWithStyle(1, listener);
    panel->showInView(*host->view());
    // Advancing by the full slide time leaves the panel at rest before a test taps it.
    clock().advance(QPAreaPickerView::kSlideSeconds);
    return panel;
  }
  // The resources folder holds only this area list ("" for none at all).
  void useAreaList(const std::string& xml) {
    resources_ = dataDir() / "resources";
    fs::create_directories(resources_);
    // The temporary stream is destroyed at the end of the statement, which closes the file, so the
    // list is completely written before a panel reads it.
    if (!xml.empty()) std::ofstream(resources_ / "area.plist") << xml;
    ::setenv("ORVALO_RESOURCES", resources_.c_str(), 1);
  }
  // Reads the titles from the first row to the last; a wheel without rows gives an empty vector.
  static std::vector<std::string> wheel(ui::PickerView& wheels, int component) {
    std::vector<std::string> titles;
    for (int row = 0; row < wheels.numberOfRowsInComponent(component); ++row) {
      titles.push_back(wheels.titleForRow(row, component));
    }
    return titles;
  }
  // Asks for components 0 to 2, so it fits only panels with three wheels.
  static std::vector<int> selection(ui::PickerView& wheels) {
    return {wheels.selectedRowInComponent(0), wheels.selectedRowInComponent(1), wheels.selectedRowInComponent(2)};
  }

  std::shared_ptr<HostScreen> host;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  fs::path resources_;
};

TEST_F(QPAreaPickerViewTest, AFreshPanelStandsOnTheFirstProvinceItsFirstCityAndThatCitysFirstDistrict) {
  auto panel = build();
  auto& wheels = *panel->locatePicker();
  EXPECT_EQ(placeOf(*panel), "北京市|北京市|东城区");
  EXPECT_EQ(wheels.numberOfComponents(), 3);
  EXPECT_EQ(wheels.numberOfRowsInComponent(0), 34);
  EXPECT_EQ(wheel(wheels, 1), std::vector<std::string>{"北京市"});
  EXPECT_EQ(wheel(wheels, 2).size(), 16u);
  EXPECT_EQ(selection(wheels), (std::vector<int>{0, 0, 0}));
  // Building and showing the panel sets a place but is no change, so the delegate stays silent.
  EXPECT_TRUE(listener->heard.empty());
  // Shown at the bottom of the screen.
  EXPECT_EQ(panel->frame().y(), ui::Window::height - QPAreaPickerView::kPanelHeight);
}

TEST_F(QPAreaPickerViewTest, TheWheelsCascadeAndTheDelegateHearsEachMoveOnceWithTheWholePlace) {
  auto panel = build();
  auto& wheels = *panel->locatePicker();
  const auto provinces = wheel(wheels, 0);
  // A missing name makes find() return the end, which gives the number of rows, 34. The assertion
  // below stops the test before that is used as a row.
  const int guangdong = static_cast<int>(std::find(provinces.begin(), provinces.end(), "广东省") - provinces.begin());
  ASSERT_LT(guangdong, 34);

  // One spin of the province wheel refills two others, yet it must be heard as a single change.
  ASSERT_TRUE(wheels.spinToRow(guangdong, 0));
  EXPECT_EQ(wheel(wheels, 1).front(), "广州市");
  EXPECT_EQ(wheel(wheels, 2).front(), "荔湾区");

  ASSERT_TRUE(wheels.spinToRow(2, 1));  // 深圳市
  ASSERT_TRUE(wheels.spinToRow(3, 2));
  EXPECT_EQ(selection(wheels), (std::vector<int>{guangdong, 2, 3}));
  // Taken now, because the next province spin refills the district wheel while the expected text
  // is built only at the end.
  const std::string shenzhenDistrict = wheel(wheels, 2)[3];

  // Another province puts the city and district wheels back on their first rows.
  ASSERT_TRUE(wheels.spinToRow(0, 0));
  EXPECT_EQ(selection(wheels), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(wheel(wheels, 1), std::vector<std::string>{"北京市"});

  // 嘉峪关市 has no districts: an empty wheel and an empty district.
  const int gansu = static_cast<int>(std::find(provinces.begin(), provinces.end(), "甘肃省") - provinces.begin());
  // The new province first stands on its first city, 兰州市, which accounts for the change heard
  // before the one for 嘉峪关市.
  ASSERT_TRUE(wheels.spinToRow(gansu, 0));
  ASSERT_EQ(wheel(wheels, 1).at(1), "嘉峪关市");
  ASSERT_TRUE(wheels.spinToRow(1, 1));
  EXPECT_EQ(wheels.numberOfRowsInComponent(2), 0);
  // With no rows there is no selection, which the wheel reports as -1 and not as row 0.
  EXPECT_EQ(wheels.selectedRowInComponent(2), -1);

  EXPECT_EQ(listener->heard, (std::vector<std::string>{
                                 "change 广东省|广州市|荔湾区",
                                 "change 广东省|深圳市|罗湖区",
                                 "change 广东省|深圳市|" + shenzhenDistrict,
                                 "change 北京市|北京市|东城区",
                                 "change 甘肃省|兰州市|城关区",
                                 "change 甘肃省|嘉峪关市|",
                             }));
}

TEST_F(QPAreaPickerViewTest, ACityWithoutDistrictsLeavesTheDistrictWheelEmptyAndTheDistrictEmptyText) {
  // The first city has no districts, so a fresh panel starts on an empty wheel. The second city
  // has two, which lets the test go from empty to filled and back to empty.
  useAreaList(R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
  <dict><key>state</key><string>海南省</string><key>cities</key><array>
    <dict><key>city</key><string>三沙市</string><key>areas</key><array/></dict>
    <dict><key>city</key><string>海口市</string><key>areas</key><array><string>秀英区</string><string>龙华区</string></array></dict>
  </array></dict>
  <dict><key>state</key><string>甘肃省</string><key>cities</key><array>
    <dict><key>city</key><string>嘉峪关市</string><key>areas</key><array/></dict>
  </array></dict>
</array></plist>)");
  auto panel = build();
  auto& wheels = *panel->locatePicker();
  EXPECT_EQ(placeOf(*panel), "海南省|三沙市|");
  EXPECT_EQ(wheels.numberOfRowsInComponent(2), 0);
  EXPECT_EQ(wheels.selectedRowInComponent(2), -1);

  ASSERT_TRUE(wheels.spinToRow(1, 1));
  ASSERT_TRUE(wheels.spinToRow(1, 2));
  // The district wheel stands on row 1 here and loses all its rows, so the old selection must not
  // survive into the new place.
  ASSERT_TRUE(wheels.spinToRow(1, 0));
  EXPECT_EQ(wheels.numberOfRowsInComponent(2), 0);
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"change 海南省|海口市|秀英区", "change 海南省|海口市|龙华区",
                                                       "change 甘肃省|嘉峪关市|"}));
}

TEST_F(QPAreaPickerViewTest, AMissingOrMalformedAreaListGivesEmptyWheelsNotACrash) {
  // Three ways to have no list: no file, XML that breaks off, and a well-formed plist whose root
  // is a dictionary instead of an array.
  for (const std::string& xml : {std::string(), std::string("<plist><array><dict>"),
                                std::string("<plist version=\"1.0\"><dict/></plist>")}) {
    SCOPED_TRACE(xml);
    useAreaList(xml);
    auto panel = QPAreaPickerView::initWithStyle(1, listener);
    auto& wheels = *panel->locatePicker();
    EXPECT_EQ(placeOf(*panel), "||");
    EXPECT_EQ(wheels.numberOfRowsInComponent(0), 0);
    EXPECT_FALSE(wheels.spinToRow(0, 0));
    // Each round starts without a file from the round before.
    fs::remove_all(resources_);
  }
}

TEST_F(QPAreaPickerViewTest, TheButtonsOnlyTellTheDelegate) {
  auto panel = build();
  ASSERT_TRUE(panel->locatePicker()->spinToRow(1, 0));
  ASSERT_TRUE(driver->tap(QPAreaPickerView::kDoneTitle));
  ASSERT_TRUE(driver->tap(QPAreaPickerView::kCancelTitle));
  EXPECT_EQ(listener->heard, (std::vector<std::string>{"change 天津市|天津市|和平区", "done 天津市|天津市|和平区",
                                                       "cancel"}));
  // Neither hides the panel nor changes the place.
  EXPECT_TRUE(panel->isVisibleOnScreen());
  EXPECT_EQ(placeOf(*panel), "天津市|天津市|和平区");

  // A delegate without the operations, or none at all: nothing happens.
  auto silent = std::make_shared<QPAreaPickerDelegate>();
  // The base delegate can be created by itself, so its operations have bodies that do nothing; the
  // local pointer keeps it alive during the tap.
  panel->setDelegate(silent);
  EXPECT_TRUE(driver->tap(QPAreaPickerView::kDoneTitle));
  listener.reset();
  panel->setDelegate({});
  EXPECT_TRUE(driver->tap(QPAreaPickerView::kCancelTitle));
  EXPECT_TRUE(panel->locatePicker()->spinToRow(2, 0));
}

TEST_F(QPAreaPickerViewTest, ShowSlidesInFromBelowAndCancelSlidesOutThenRemoves) {
  auto panel = QPAreaPickerView::initWithStyle(1, listener);
  auto& screen = *host->view();
  const double height = screen.frame().height();
  panel->showInView(screen);
  EXPECT_EQ(panel->superview(), &screen);
  // The frame has its final value before the clock moves. Cancelling works the same way: the
  // target is set at once, and only the removal waits for the slide.
  EXPECT_EQ(panel->frame(), ui::Rect(0, height - QPAreaPickerView::kPanelHeight, ui::Window::width,
                                     QPAreaPickerView::kPanelHeight));

  panel->cancelPicker();
  EXPECT_EQ(panel->frame().y(), height);
  // Stops 0.01 s before the end to show that the panel is still attached, then takes the last
  // step.
  clock().advance(QPAreaPickerView::kSlideSeconds - 0.01);
  EXPECT_EQ(panel->superview(), &screen);
  clock().advance(0.01);
  EXPECT_EQ(panel->superview(), nullptr);
}

TEST_F(QPAreaPickerViewTest, OtherStylesShowDistrictRecordsOnTwoWheels) {
  // One id is a number and the other is text; both must appear on the wheel as text.
  const Json districts = {{{"id", 310101}, {"name", "黄浦区"}}, {{"id", "310104"}, {"name", "徐汇区"}}};
  auto panel = QPAreaPickerView::initWithStyle(2, listener, districts);
  auto& wheels = *panel->locatePicker();
  EXPECT_EQ(wheels.numberOfComponents(), 2);
  EXPECT_EQ(wheel(wheels, 0), (std::vector<std::string>{"310101", "310104"}));
  EXPECT_EQ(wheel(wheels, 1), (std::vector<std::string>{"黄浦区", "徐汇区"}));
  EXPECT_EQ(placeOf(*panel), "310101|黄浦区|");
  // These wheels don't cascade: moving the names to row 1 leaves the ids on row 0, so the place
  // pairs 310101 with 徐汇区.
  ASSERT_TRUE(wheels.spinToRow(1, 1));
  EXPECT_EQ(listener->heard, std::vector<std::string>{"change 310101|徐汇区|"});
}

TEST_F(QPAreaPickerViewTest, Screenshot) {
  auto panel = build();
  auto& wheels = *panel->locatePicker();
  const auto provinces = wheel(wheels, 0);
  const int xinjiang =
      static_cast<int>(std::find(provinces.begin(), provinces.end(), "新疆维吾尔自治区") - provinces.begin());
  wheels.spinToRow(xinjiang, 0);
  wheels.spinToRow(2, 1);
  wheels.spinToRow(2, 2);
  const auto path = fs::temp_directory_path() / "orvalo-shell-area-picker.png";
  // Only the saving is asserted; the picture itself is not compared.
  ASSERT_TRUE(driver->saveScreenshot(path.string()));
}

}  // namespace
