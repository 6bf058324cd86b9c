// The route to a shop as the consumer sees it: the three searches, the map, the mode buttons,
// the step list and the hand-off to navigation, with the map SDK's searches scripted.
#include "browse/RKRouteStoryboard.h"
#include "browse/route/RKCustomPaopaoView.h"
#include "browse/route/RKGoToShopController.h"
#include "browse/route/RKGoToShopTitleView.h"
#include "browse/route/RKPathPlanCell.h"
#include "browse/route/RouteAnnotation.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/DesktopRouteSearch.h"
#include "platform/ui/Button.h"
#include "platform/ui/MapView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace go_to_shop_test {

using sdk::RouteMode;
using sdk::ScriptedRouteSearch;

// The shop lies 0.0046 degrees north and 0.0063 degrees east of the phone; the region test expects
// spans of twice these differences.
const sdk::Coordinate kPhone{31.2304, 121.4737};
const sdk::Coordinate kShop{31.2350, 121.4800};
constexpr double kScreenHeight = ui::Window::height;

// The part of a route step that tests vary. The defaults let named() give an instruction alone;
// route() fills in the geometry, the entrance text and the heading.
struct Step {
  std::string instruction;
  int distance = 100;
  int type = sdk::kTransitBus;
};

// A route whose steps lead from the phone towards the shop, one point further each.
ScriptedRouteSearch::Answer route(RouteMode mode, const std::vector<Step>& steps, sdk::TimeDuration duration = {0, 0, 10, 0}) {
  std::vector<sdk::RouteStep> out;
  for (size_t i = 0; i < steps.size(); ++i) {
    sdk::RouteStep s;
    // f and g are the fractions of the way at which the step begins and ends. With two steps the
    // first runs from 0 to 0.5 and the second from 0.5 to 1, so each exit is the next entrance.
    const double f = static_cast<double>(i) / static_cast<double>(steps.size());
    const double g = static_cast<double>(i + 1) / static_cast<double>(steps.size());
    s.entrance = {kPhone.latitude + f * (kShop.latitude - kPhone.latitude), kPhone.longitude + f * (kShop.longitude - kPhone.longitude)};
    s.exit = {kPhone.latitude + g * (kShop.latitude - kPhone.latitude), kPhone.longitude + g * (kShop.longitude - kPhone.longitude)};
    // Two points per step, with the shared ones repeated, so a drawn line has twice as many points
    // as the route has steps: 6 for three steps, 10 for five.
    s.points = {s.entrance, s.exit};
    s.instruction = steps[i].instruction;
    // Kept different from the instruction so a test can tell which of the two texts a marker uses
    // as its title.
    s.entranceInstruction = "entrance " + steps[i].instruction;
    s.distance = steps[i].distance;
    s.stepType = steps[i].type;
    // Stays within 0 to 11. The second step gets 1, which the walking arrow shows as 30 degrees.
    s.direction = static_cast<int>(i % 12);
    out.push_back(s);
  }
  return ScriptedRouteSearch::found(mode, out, duration);
}

// For tests that care about the wording or the number of steps; distance and type keep their
// defaults.
std::vector<Step> named(const std::vector<std::string>& instructions) {
  std::vector<Step> steps;
  for (const auto& text : instructions) steps.push_back({text});
  return steps;
}

// The launch arguments the screen is opened with. The distance is text and is independent of the
// two coordinates, so a test can pair any distance with any position.
Json arguments(const sdk::Coordinate& from = kPhone, const std::string& distance = "850") {
  return Json{{"locPt", {{"latitude", from.latitude}, {"longitude", from.longitude}}},
              {"shopCoordinate", {{"latitude", kShop.latitude}, {"longitude", kShop.longitude}}},
              {"shopName", "川味坊"},
              {"adress", "南京路88号"},
              {"distance", distance}};
}

// Shared helpers for opening the screen, scripting its searches and reading what it shows. Answers
// scripted with scriptAll() have to be in place before open(), which sends the searches; without a
// script, the requests wait until a test releases them.
class GoToShopTest : public testsupport::ScreenTest {
 protected:
  ui::NavigationController& nav() {
    // Needs the selected tab to be a navigation controller, since the result of the cast is
    // dereferenced at once.
    return *dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
  }

  // Opens the screen from the factory, as the ad detail does, and lets the push finish.
  std::shared_ptr<RKGoToShopController> open(const Json& args = arguments()) {
    auto screen = std::dynamic_pointer_cast<RKGoToShopController>(
        ui::ScreenFactory::instantiate(RKRouteStoryboard::kStoryboard, RKRouteStoryboard::kGoToShopIdentifier, args));
    // A fatal assertion can't be used in a function that returns a value, so this records the
    // failure and returns null; callers assert on the result.
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    nav().pushViewController(screen, true);
    driver->settle();
    return screen;
  }

  // The parameters go walking, transit, driving, the same order in which the screen sends its
  // requests.
  void scriptAll(const ScriptedRouteSearch::Answer& walk, const ScriptedRouteSearch::Answer& bus,
                 const ScriptedRouteSearch::Answer& car) {
    sdks.routes->script(RouteMode::Walking, walk);
    sdks.routes->script(RouteMode::Transit, bus);
    sdks.routes->script(RouteMode::Driving, car);
  }

  void leave() {
    // A failure here ends this helper alone, not the calling test, as gtest's fatal assertions
    // just return from the current function.
    ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
    driver->settle();
  }

  // Looked up afresh on each call, so it follows the screen now on show. markerTitles() and
  // marker() allow for there being no map.
  std::shared_ptr<ui::MapView> map() { return driver->find<ui::MapView>(); }

  // Titles come in the order the map holds its annotations, and tests compare that order to tell
  // which marker was added first.
  std::vector<std::string> markerTitles() {
    std::vector<std::string> titles;
    if (auto m = map()) {
      for (const auto& a : m->annotations()) titles.push_back(a->title());
    }
    return titles;
  }

  std::shared_ptr<RouteAnnotation> marker(const std::string& title) {
    if (auto m = map()) {
      for (const auto& a : m->annotations()) {
        // The first annotation with the title decides. The result is null if it isn't a
        // RouteAnnotation, as well as when no title matches.
        if (a->title() == title) return std::dynamic_pointer_cast<RouteAnnotation>(a);
      }
    }
    return nullptr;
  }

  // A row as the list shows it once scrolled into view.
  std::shared_ptr<RKPathPlanCell> row(RKGoToShopController& screen, int index) {
    // The scroll is not animated and the layout is forced, so the cell is in place by the time it
    // is asked for.
    ui::TableView& table = *screen.planTableView();
    table.scrollToRow(ui::IndexPath::forRow(index, 0), ui::TableViewScrollPosition::Top, false);
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<RKPathPlanCell>(table.cellForRow(ui::IndexPath::forRow(index, 0)));
  }

  // Finds the button that pulls the list up and down: the first button directly inside the header
  // of section 0. Null if there is no header or it holds no button.
  std::shared_ptr<ui::Button> headerButton(RKGoToShopController& screen) {
    auto header = screen.planTableView()->headerViewForSection(0);
    if (!header) return nullptr;
    for (const auto& v : header->subviews()) {
      if (auto b = std::dynamic_pointer_cast<ui::Button>(v)) return b;
    }
    return nullptr;
  }

  bool tapMode(const std::shared_ptr<ui::Button>& button) { return driver->tap(button); }
};

// ---- durations on the mode buttons ----

TEST_F(GoToShopTest, DurationsAreWrittenOnTheModeButtons) {
  // Durations are given as days, hours, minutes and seconds. Seconds are dropped, so 40 seconds of
  // walking reads as 0 minutes and 1:00:59 by bus as 1 hour 0 minutes. A ride by car is the
  // exception: under a minute, even zero, it reads as 1 minute.
  struct Case {
    sdk::TimeDuration walk, bus, car;
    const char* walkText;
    const char* busText;
    const char* carText;
  } cases[] = {
      {{0, 1, 5, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, "步行1小时5分钟", "公交0分钟", "打车1分钟"},
      {{0, 0, 0, 40}, {0, 0, 12, 0}, {0, 2, 0, 0}, "步行0分钟", "公交12分钟", "打车2小时0分钟"},
      {{0, 0, 1, 0}, {0, 1, 0, 59}, {0, 0, 3, 0}, "步行1分钟", "公交1小时0分钟", "打车3分钟"},
      // A day and an hour is 25 hours, not one.
      {{1, 1, 0, 0}, {0, 0, 59, 0}, {0, 0, 0, 59}, "步行25小时0分钟", "公交59分钟", "打车1分钟"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.walkText);
    // Each mode has its own duration, so a text written on the wrong button would fail.
    scriptAll(route(RouteMode::Walking, named({"a", "b"}), c.walk), route(RouteMode::Transit, named({"a", "b"}), c.bus),
              route(RouteMode::Driving, named({"a", "b"}), c.car));
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(driver->hasText(c.walkText)) << driver->describe();
    EXPECT_TRUE(driver->hasText(c.busText)) << driver->describe();
    EXPECT_TRUE(driver->hasText(c.carText)) << driver->describe();
    // Every case needs a new screen, because the searches go out when it opens.
    leave();
  }
}

TEST_F(GoToShopTest, ButtonsKeepTheirTitlesUntilAnswersArriveAndWalkingIsDrawnFirst) {
  // Nothing is scripted, so all three requests stay open and the screen can be checked before any
  // answer.
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(sdks.routes->requests().size(), 3u);
  for (const char* title : {"步行", "公交", "打车"}) EXPECT_TRUE(driver->hasText(title)) << title;
  EXPECT_EQ(screen->titleView()->walkBtn()->alpha(), 1.0);
  EXPECT_EQ(screen->titleView()->busBtn()->alpha(), RKGoToShopTitleView::kDimmedAlpha);
  EXPECT_EQ(screen->planTableView()->numberOfRows(0), 0);
  EXPECT_TRUE(map()->overlays().empty());
  // The bar keeps the title view over it, beside the back button.
  EXPECT_EQ(screen->titleView()->frame(), (ui::Rect{60, 20, ui::Window::width - 80, 44}));

  auto requests = sdks.routes->requests();
  EXPECT_EQ(requests[0].mode, RouteMode::Walking);
  EXPECT_EQ(requests[1].mode, RouteMode::Transit);
  EXPECT_EQ(requests[2].mode, RouteMode::Driving);
  // All three searches share the same ends, and the city is left empty.
  for (const auto& r : requests) {
    EXPECT_EQ(r.option.from.pt, kPhone);
    EXPECT_EQ(r.option.to.pt, kShop);
    EXPECT_TRUE(r.option.city.empty());
  }

  // Transit is answered before walking on purpose: its duration goes on the button, yet the map
  // has to stay empty.
  ASSERT_TRUE(sdks.routes->release(RouteMode::Transit, route(RouteMode::Transit, named({"a", "b"}), {0, 0, 20, 0})));
  clock().runPending();
  EXPECT_TRUE(driver->hasText("公交20分钟"));
  EXPECT_TRUE(map()->overlays().empty());  // transit is drawn only when picked

  // No duration is passed, so the 10 minutes expected below come from the default in route().
  ASSERT_TRUE(sdks.routes->release(RouteMode::Walking, route(RouteMode::Walking, named({"出发", "右转", "到达"}))));
  clock().runPending();
  EXPECT_TRUE(driver->hasText("步行10分钟"));
  ASSERT_EQ(map()->overlays().size(), 1u);
  EXPECT_EQ(screen->planTableView()->numberOfRows(0), 3);
  // No step markers for the walking route drawn on arrival.
  EXPECT_EQ(markerTitles(), (std::vector<std::string>{"终点", "起点"}));
  // The line joins the points of all three steps, two each, hence six.
  auto line = std::dynamic_pointer_cast<ui::MapPolyline>(map()->overlays()[0]);
  ASSERT_TRUE(line);
  EXPECT_EQ(line->points().size(), 6u);
  auto look = map()->viewForOverlay(line.get());
  ASSERT_TRUE(look);
  EXPECT_EQ(look->lineWidth(), 3.5);
  EXPECT_EQ(look->strokeColor(), ui::Color::rgb255(0xe3, 0x38, 0x3e));
}

// ---- markers and region ----

TEST_F(GoToShopTest, EndMarkerStandsAtTheRouteEndOrAtTheShop) {
  // Walking answer before the screen shows: the end marker is the route's terminal.
  auto before = route(RouteMode::Walking, named({"a", "b"}));
  // Moved 0.0001 degrees off the shop in both directions, so the checks can tell the route's
  // terminal from the shop's own coordinate.
  before.result.routes[0].terminal.location = {31.2351, 121.4801};
  scriptAll(before, ScriptedRouteSearch::failed(), ScriptedRouteSearch::failed());
  auto screen = open();
  ASSERT_TRUE(screen && screen->endPointItem());
  EXPECT_EQ(screen->endPointItem()->coordinate(), (ui::MapCoordinate{31.2351, 121.4801}));
  leave();

  // After it: at the shop.
  sdks.routes->script(RouteMode::Walking, before, 2.0);
  sdks.routes->script(RouteMode::Transit, ScriptedRouteSearch::failed());
  sdks.routes->script(RouteMode::Driving, ScriptedRouteSearch::failed());
  screen = open();
  ASSERT_TRUE(screen && screen->endPointItem());
  // The same route now arrives two seconds after opening, when the end marker already stands at
  // the shop. It has to stay there although the terminal differs; the single overlay proves that
  // the answer was used.
  clock().advance(2.0);
  EXPECT_EQ(screen->endPointItem()->coordinate(), (ui::MapCoordinate{kShop.latitude, kShop.longitude}));
  EXPECT_EQ(map()->overlays().size(), 1u);
  leave();

  // A route of one step: a start marker only; the end marker comes with the appearance.
  scriptAll(route(RouteMode::Walking, named({"一直走"})), ScriptedRouteSearch::failed(), ScriptedRouteSearch::failed());
  screen = open();
  ASSERT_TRUE(screen && screen->endPointItem());
  EXPECT_EQ(screen->endPointItem()->coordinate(), (ui::MapCoordinate{kShop.latitude, kShop.longitude}));
  // The start marker comes first here because the answer arrived before the screen appeared. With
  // a late answer the order is the reverse.
  EXPECT_EQ(markerTitles(), (std::vector<std::string>{"起点", "终点"}));
}

TEST_F(GoToShopTest, RegionFollowsTheDistance) {
  // The distance text picks the span. From 101000 metres it is a fixed 0.05 degrees; at 100999, or
  // with text that is empty or no number, it is twice the difference between phone and shop, here
  // 0.0092 by 0.0126. A phone at (0, 0) gives 62.47 by 242.96.
  struct Case {
    sdk::Coordinate from;
    const char* distance;
    double latitudeSpan;
    double longitudeSpan;
  } cases[] = {
      {kPhone, "101000", 0.05, 0.05},
      {kPhone, "100999", 2 * (kShop.latitude - kPhone.latitude), 2 * (kShop.longitude - kPhone.longitude)},
      {kPhone, "", 2 * (kShop.latitude - kPhone.latitude), 2 * (kShop.longitude - kPhone.longitude)},
      {kPhone, "远", 2 * (kShop.latitude - kPhone.latitude), 2 * (kShop.longitude - kPhone.longitude)},
      // No position yet: the region reaches from the shop to (0, 0).
      {{0, 0}, "320", 2 * kShop.latitude, 2 * kShop.longitude},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.distance);
    auto screen = open(arguments(c.from, c.distance));
    ASSERT_TRUE(screen);
    // The map moves to its region with an animation, so the region is read after that has run.
    clock().advance(ui::MapView::animationDuration);
    const ui::CoordinateRegion region = map()->region();
    // The centre is the shop in every case, which is why the span has to be twice the difference
    // to reach the phone.
    EXPECT_EQ(region.center, (ui::MapCoordinate{kShop.latitude, kShop.longitude}));
    EXPECT_NEAR(region.span.latitudeDelta, c.latitudeSpan, 1e-9);
    EXPECT_NEAR(region.span.longitudeDelta, c.longitudeSpan, 1e-9);
    leave();
  }
}

TEST_F(GoToShopTest, ShopCalloutOpensOnTheEndMarker) {
  scriptAll(route(RouteMode::Walking, named({"a", "b"})), ScriptedRouteSearch::failed(), ScriptedRouteSearch::failed());
  auto screen = open();
  ASSERT_TRUE(screen);
  // Nothing was tapped: the callout opens by itself once the screen has appeared.
  auto callout = std::dynamic_pointer_cast<RKCustomPaopaoView>(driver->callout());
  ASSERT_TRUE(callout);
  EXPECT_TRUE(driver->hasText("川味坊"));
  EXPECT_TRUE(driver->hasText("南京路88号"));
  auto pin = map()->viewForAnnotation(screen->endPointItem().get());
  ASSERT_TRUE(pin);
  EXPECT_EQ(pin->image().name(), "ic_local_end");
  // Views are placed by their centre, so moving the pin up by half its height puts its bottom edge
  // on the coordinate.
  EXPECT_EQ(pin->centerOffset().y, -pin->frame().height() / 2);
}

// ---- picking a mode ----

TEST_F(GoToShopTest, PickingAModeWithoutARouteKeepsTheListAsItWas) {
  scriptAll(route(RouteMode::Walking, named({"从起点出发", "右转", "到达终点"})),
            ScriptedRouteSearch::failed(sdk::kSearchNetworkError), route(RouteMode::Driving, named({"a", "b"})));
  auto screen = open();
  ASSERT_TRUE(screen);
  // Kept to compare by identity below: the walking line must be the same object, not an equal one
  // drawn again.
  auto overlay = map()->overlays().at(0);
  // The second tap hits a mode that is already highlighted and has to fail in the same way as the
  // first.
  for (int tap = 0; tap < 2; ++tap) {
    SCOPED_TRACE(tap);
    ASSERT_TRUE(tapMode(screen->titleView()->busBtn()));
    EXPECT_EQ(driver->toast(), "路径规划失败");
    EXPECT_TRUE(screen->planTableView()->isHidden());
    // Still 1, walking, even though the transit button is highlighted: the plan type changes only
    // when there is a route to show.
    EXPECT_EQ(screen->planType(), 1);
    EXPECT_EQ(screen->titleView()->busBtn()->alpha(), 1.0);  // the highlight moves all the same
    EXPECT_EQ(screen->titleView()->walkBtn()->alpha(), RKGoToShopTitleView::kDimmedAlpha);
    EXPECT_EQ(map()->overlays().at(0), overlay);
    // Lets the toast run out, so that the second round can't pass on the message left by the
    // first.
    clock().advance(RKBaseController::kToastSeconds + 1);
  }
  // Back to walking: the list shows again with its rows.
  ASSERT_TRUE(tapMode(screen->titleView()->walkBtn()));
  // The failed pick hid the table but left its rows alone, so picking walking brings back all
  // three.
  EXPECT_FALSE(screen->planTableView()->isHidden());
  EXPECT_EQ(screen->planTableView()->numberOfRows(0), 3);
  EXPECT_EQ(row(*screen, 1)->titleLab()->text(), "右转");
}

TEST_F(GoToShopTest, PickingAModeDrawsItsRouteAndSteps) {
  // The transit steps mix the three types, with a walking one at each end, so the rows between
  // them cover every type's picture.
  scriptAll(route(RouteMode::Walking, named({"a", "b"})),
            route(RouteMode::Transit, {{"步行200米", 200, sdk::kTransitWalking}, {"乘坐地铁2号线", 3000, sdk::kTransitSubway},
                                       {"乘坐71路", 800, sdk::kTransitBus}, {"步行到达", 50, sdk::kTransitWalking},
                                       {"到达终点", 10, sdk::kTransitWalking}}),
            route(RouteMode::Driving, named({"a", "b", "c"})));
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(tapMode(screen->titleView()->busBtn()));
  EXPECT_EQ(screen->planType(), 2);
  ASSERT_EQ(map()->overlays().size(), 1u);
  auto line = std::dynamic_pointer_cast<ui::MapPolyline>(map()->overlays()[0]);
  // Five steps with two points each.
  EXPECT_EQ(line->points().size(), 10u);
  auto subway = marker("乘坐地铁2号线");
  ASSERT_TRUE(subway);
  // Transit markers take the step's instruction as their title, unlike the walking ones, which
  // take the entrance text.
  EXPECT_EQ(subway->type(), RouteAnnotation::kRideStep);
  EXPECT_TRUE(map()->viewForAnnotation(subway.get())->image());  // the bundle's rail picture
  ASSERT_EQ(screen->planTableView()->numberOfRows(0), 5);
  // Indexed by row. Rows 1 to 3 are compared, where the picture follows from the step's type:
  // subway, bus, walking.
  const char* icons[] = {"ic_start", "map_metro01", "ic_bus", "ic_walkman", "ic_start"};
  for (int i = 1; i < 4; ++i) EXPECT_EQ(row(*screen, i)->directionImg()->image().name(), icons[i]) << i;

  // Walking: one arrow marker per step, turned to the step's heading.
  ASSERT_TRUE(tapMode(screen->titleView()->walkBtn()));
  // The second step has direction 1, which becomes 30 degrees. This marker exists because walking
  // was picked by hand; a walking route drawn on arrival gets no step markers.
  auto arrow = marker("entrance b");
  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->type(), RouteAnnotation::kWalkStep);
  EXPECT_EQ(arrow->degree(), 30);
  EXPECT_TRUE(map()->viewForAnnotation(arrow.get())->image());
  EXPECT_EQ(map()->overlays().size(), 1u);  // the transit line is gone
  // Start and end stay; the step markers of the routes drawn stay too.
  EXPECT_TRUE(marker("起点") && marker("终点") && marker("乘坐71路"));
}

TEST_F(GoToShopTest, HeaderPullsTheListUpAndDown) {
  scriptAll(route(RouteMode::Walking, named({"a", "b", "c", "d"})), ScriptedRouteSearch::failed(),
            route(RouteMode::Driving, named({"a", "b"})));
  auto screen = open();
  ASSERT_TRUE(screen);
  auto list = screen->planTableView();
  // At rest the list shows its top 104 points. Its height is the screen height less 250, so when
  // its top moves up to 250 its bottom edge meets the bottom of the screen.
  EXPECT_EQ(list->frame(), (ui::Rect{0, kScreenHeight - 104, ui::Window::width, kScreenHeight - 250}));

  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  EXPECT_TRUE(screen->isExpand());
  // The frame has its final value as soon as the tap is handled; the clock is moved afterwards to
  // let the animation end.
  EXPECT_EQ(list->frame().minY(), 250);
  clock().advance(0.25);

  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  EXPECT_FALSE(screen->isExpand());
  // Going down has two stages: first 50 points below the resting place, at height - 54, then back
  // up to height - 104 after a quarter of a second.
  EXPECT_EQ(list->frame().minY(), kScreenHeight - 54);
  clock().advance(0.25);
  EXPECT_EQ(list->frame().minY(), kScreenHeight - 104);

  // A successful mode switch pulls it down too.
  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  ASSERT_TRUE(tapMode(screen->titleView()->carBtn()));
  EXPECT_FALSE(screen->isExpand());
  clock().advance(0.25);
  EXPECT_EQ(list->frame().minY(), kScreenHeight - 104);
  EXPECT_EQ(list->frame().height(), kScreenHeight - 250);

  // Pulled up again while it is still going down: it stays up.
  ASSERT_TRUE(tapMode(screen->titleView()->walkBtn()));
  // 0.1 seconds falls inside the quarter second before the second stage of going down. The 0.5
  // seconds after the tap run past that moment, so a leftover second stage would move the list
  // away from 250 and fail the test.
  clock().advance(0.1);
  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  clock().advance(0.5);
  EXPECT_TRUE(screen->isExpand());
  EXPECT_EQ(list->frame().minY(), 250);
}

// ---- the step list ----

TEST_F(GoToShopTest, RowsShowTitlesDistancesAndTurnIcons) {
  // One step as given to the search, with what its row must show. markShown refers to the small
  // point image, which is hidden on the end row.
  struct Row {
    std::string instruction;
    int distance;
    const char* title;
    const char* subtitle;
    const char* image;  // "" none
    bool markShown;
  };
  // The first and last rows have fixed titles and move the instruction to the subtitle. The others
  // show the distance: up to 1000 in metres, above that in kilometres with two decimals, so 1000
  // gives 1000m and 1001 gives 1.00km. When an instruction names both a left and a right turn,
  // right wins. A middle row whose text mentions the end point also loses its mark.
  const std::vector<Row> walking = {
      {"从起点出发", 10, "起点(我的位置)", "从起点出发", "ic_start", true},
      {"右转进入中山路", 1000, "右转进入中山路", "1000m", "map90", true},
      {"沿人民路直走", 1001, "沿人民路直走", "1.00km", "map0", true},
      {"左转", 1500, "左转", "1.50km", "map270", true},
      {"向左前方行走", 0, "向左前方行走", "0m", "map300", true},
      {"右前方", 999, "右前方", "999m", "map60", true},
      {"左后方", 12340, "左后方", "12.34km", "map210", true},
      {"右后方", 5, "右后方", "5m", "map120", true},
      {"左转后右转", 5, "左转后右转", "5m", "map90", true},
      {"直行100米", 100, "直行100米", "100m", "", true},
      {"调头", 100, "调头", "100m", "", true},
      {"经过终点旁的路口", 100, "经过终点旁的路口", "100m", "", false},
      {"到达目的地", 20, "终点", "到达目的地", "ic_start", false},
  };
  // Driving matches other words than walking: 直行 has a picture here but 直走 has none, the opposite
  // of walking, and 调头 has one here alone. A turn beats keeping to a side, so 靠左后左转 gets the
  // left-turn picture.
  const std::vector<Row> driving = {
      {"出发", 10, "起点(我的位置)", "出发", "ic_start", true},
      {"直行", 10, "直行", "10m", "map0", true},
      {"直走", 10, "直走", "10m", "", true},
      {"调头", 10, "调头", "10m", "mapturn", true},
      {"靠左行驶", 10, "靠左行驶", "10m", "fork_left", true},
      {"靠右", 10, "靠右", "10m", "fork_right", true},
      {"靠中间车道", 10, "靠中间车道", "10m", "fork_m", true},
      {"靠左后左转", 10, "靠左后左转", "10m", "map270", true},
      {"到达", 10, "终点", "到达", "ic_start", false},
  };
  auto steps = [](const std::vector<Row>& rows) {
    std::vector<Step> out;
    // The step type keeps its default, since the pictures for walking and driving are expected to
    // follow from the instruction text.
    for (const Row& r : rows) out.push_back({r.instruction, r.distance});
    return out;
  };
  scriptAll(route(RouteMode::Walking, steps(walking)), ScriptedRouteSearch::failed(),
            route(RouteMode::Driving, steps(driving)));
  auto screen = open();
  ASSERT_TRUE(screen);
  // Pulls the list up before its rows are read, so they are checked in the expanded list.
  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  clock().advance(0.25);
  auto check = [&](const std::vector<Row>& rows) {
    // Checked first, so the loop asks for no row beyond the end of the table. A fatal failure
    // leaves just this lambda, and the test goes on.
    ASSERT_EQ(screen->planTableView()->numberOfRows(0), static_cast<int>(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(rows[i].instruction);
      auto cell = row(*screen, static_cast<int>(i));
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->titleLab()->text(), rows[i].title);
      EXPECT_EQ(cell->subTitleLab()->text(), rows[i].subtitle);
      EXPECT_EQ(cell->directionImg()->image().name(), rows[i].image);
      EXPECT_EQ(!cell->pointImg()->isHidden(), rows[i].markShown);
      EXPECT_EQ(cell->selectionStyle(), ui::TableViewCellSelectionStyle::None);
      EXPECT_EQ(cell->frame().height(), RKGoToShopController::kRowHeight);
    }
  };
  check(walking);
  // The table is reused for the other mode, so this also checks that nothing from the walking rows
  // is left in the cells.
  ASSERT_TRUE(tapMode(screen->titleView()->carBtn()));
  check(driving);
}

TEST_F(GoToShopTest, ShortRoutesShowOnlyTheStartAndEndRows) {
  // Covers the two smallest routes: one step, where the row is first and last at once, and two
  // steps, with no turn between the ends.
  scriptAll(route(RouteMode::Walking, named({"一直走"})), ScriptedRouteSearch::failed(),
            route(RouteMode::Driving, named({"出发", "到达"})));
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->planTableView()->numberOfRows(0), 1);
  // For a single step the start row takes precedence over the end row.
  EXPECT_EQ(row(*screen, 0)->titleLab()->text(), "起点(我的位置)");
  EXPECT_EQ(row(*screen, 0)->subTitleLab()->text(), "一直走");

  ASSERT_TRUE(tapMode(screen->titleView()->carBtn()));
  ASSERT_EQ(screen->planTableView()->numberOfRows(0), 2);
  EXPECT_EQ(row(*screen, 1)->titleLab()->text(), "终点");
  EXPECT_EQ(row(*screen, 1)->directionImg()->image().name(), "ic_start");
  // The mark is hidden on the end row and shown on the start row, even when these are the only
  // two.
  EXPECT_TRUE(row(*screen, 1)->pointImg()->isHidden());
  EXPECT_FALSE(row(*screen, 0)->pointImg()->isHidden());
}

// ---- failures and leaving ----

TEST_F(GoToShopTest, AWalkingRequestNotSentHidesTheListAndMarksTheShop) {
  // The search turns requests down at once, so no answer will ever follow. This is the case that
  // gives a message and hides the list; an error answer to a request that was sent does neither.
  sdks.routes->setRefusesRequests(true);
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(driver->toast(), "路径规划失败");
  EXPECT_TRUE(screen->planTableView()->isHidden());
  // No start marker, because that one comes with a walking route; the end marker is added at the
  // shop regardless.
  EXPECT_EQ(markerTitles(), (std::vector<std::string>{"终点"}));
  EXPECT_EQ(screen->endPointItem()->coordinate(), (ui::MapCoordinate{kShop.latitude, kShop.longitude}));
  EXPECT_TRUE(map()->overlays().empty());
  for (const char* title : {"步行", "公交", "打车"}) EXPECT_TRUE(driver->hasText(title)) << title;
}

TEST_F(GoToShopTest, AWalkingSearchErrorLeavesTheListEmptyWithoutAMessage) {
  // Walking was sent and answered with an error. Transit does have a route, but it must not be
  // drawn in place of the walking one.
  scriptAll(ScriptedRouteSearch::failed(), route(RouteMode::Transit, named({"a", "b"})), ScriptedRouteSearch::failed());
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_FALSE(driver->toast());
  // The table stays visible but empty, unlike when the request is refused.
  EXPECT_FALSE(screen->planTableView()->isHidden());
  EXPECT_EQ(screen->planTableView()->numberOfRows(0), 0);
  EXPECT_TRUE(driver->hasText("步行"));
  EXPECT_TRUE(map()->overlays().empty());
}

TEST_F(GoToShopTest, AnswersAfterLeavingAreDropped) {
  // Popped: the answers find no screen to change.
  auto screen = open();
  ASSERT_TRUE(screen);
  // Nothing is scripted, so all three answers are still owed when the screen is left.
  ASSERT_EQ(sdks.routes->requests().size(), 3u);
  leave();
  EXPECT_NE(driver->topScreen(), screen.get());
  EXPECT_FALSE(driver->hasText("步行"));  // the title view went with the screen
  // A true result shows that the request was still open after the screen was popped, so an answer
  // really was delivered.
  EXPECT_TRUE(sdks.routes->release(RouteMode::Walking, route(RouteMode::Walking, named({"a", "b"}))));
  EXPECT_TRUE(sdks.routes->release(RouteMode::Transit, route(RouteMode::Transit, named({"a", "b"}))));
  clock().runPending();
  // The local pointer keeps the popped screen alive, which makes it possible to look inside and
  // see that the answers changed nothing.
  EXPECT_FALSE(screen->walkPlan());
  EXPECT_FALSE(screen->busPlan());
  EXPECT_TRUE(screen->walkTime().empty());

  // Gone altogether: nothing is left to answer to.
  std::weak_ptr<RKGoToShopController> weak = screen;
  screen.reset();
  // Queued work runs before the check, then the weak pointer shows that neither the open driving
  // request nor anything else holds the screen.
  clock().runPending();
  EXPECT_TRUE(weak.expired());
  // The driving request was held back for this point: its answer arrives when the screen no longer
  // exists.
  EXPECT_TRUE(sdks.routes->release(RouteMode::Driving, route(RouteMode::Driving, named({"a", "b"}))));
  clock().runPending();

  // Left before its searches went out: none is sent.
  auto quick = std::dynamic_pointer_cast<RKGoToShopController>(
      ui::ScreenFactory::instantiate(RKRouteStoryboard::kStoryboard, RKRouteStoryboard::kGoToShopIdentifier, arguments()));
  // Pushed and popped without animation and with no clock time between, so the screen is gone
  // before its searches are due. The total stays at the three requests of the first screen.
  nav().pushViewController(quick, false);
  nav().popViewController(false);
  driver->settle();
  EXPECT_EQ(sdks.routes->requests().size(), 3u);
}

TEST_F(GoToShopTest, OnlyTheBackButtonLeaves) {
  auto screen = open();
  ASSERT_TRUE(screen);
  // False means that the edge swipe was refused, so the screen on top must be the same one.
  EXPECT_FALSE(driver->swipeBack());
  driver->settle();
  EXPECT_EQ(driver->topScreen(), screen.get());
  leave();
  EXPECT_NE(driver->topScreen(), screen.get());
}

// ---- hand-off ----

TEST_F(GoToShopTest, NavigateHandsTheRouteToTheMapAppOrTheWeb) {
  // With the map app installed the hand-off goes to it without a start point. Otherwise it goes to
  // the web with the phone's position as start, even when that is still (0, 0).
  struct Case {
    bool appInstalled;
    sdk::Coordinate from;
  } cases[] = {{false, kPhone}, {true, kPhone}, {false, {0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.appInstalled);
    if (c.appInstalled) {
      // The app counts as installed when its scheme, baidumap, can be opened; the other schemes
      // are the same in both branches.
      sdks.systemActions->setOpenableSchemes({"http", "https", "tel", "mailto", "baidumap"});
    } else {
      sdks.systemActions->setOpenableSchemes({"http", "https", "tel", "mailto"});
    }
    auto screen = open(arguments(c.from));
    ASSERT_TRUE(screen);
    auto callout = std::dynamic_pointer_cast<RKCustomPaopaoView>(driver->callout());
    ASSERT_TRUE(callout);
    // The list of hand-offs grows across the cases, so each one is counted from where the last
    // ended.
    const size_t before = sdks.routes->handOffs().size();
    ASSERT_TRUE(driver->tap(RKCustomPaopaoView::kNavigateTitle));
    // A local variable on purpose: para below refers to an element of it, so it has to outlive the
    // checks.
    auto handOffs = sdks.routes->handOffs();
    ASSERT_EQ(handOffs.size(), before + 1);
    const sdk::NaviPara& para = handOffs.back();
    EXPECT_EQ(para.endPoint.pt, kShop);
    if (c.appInstalled) {
      EXPECT_EQ(para.naviType, sdk::NaviType::NavigationApp);
      EXPECT_FALSE(para.startPoint);
      EXPECT_EQ(para.appScheme, RKGoToShopController::kNavigationCallback);
    } else {
      EXPECT_EQ(para.naviType, sdk::NaviType::WebNavigation);
      ASSERT_TRUE(para.startPoint);
      EXPECT_EQ(para.startPoint->pt, c.from);
      EXPECT_EQ(para.appName, "testAppName");
    }
    // Handing over the route doesn't close the screen, so leave() has to do that before the next
    // case.
    EXPECT_EQ(driver->topScreen(), screen.get());
    leave();
  }
}

// ---- the desktop search, as a demo run has it ----

class GoToShopDemoTest : public GoToShopTest {
 protected:
  void SetUp() override {
    // The base fixture comes first; then the desktop search is installed as the one the screen
    // will use. The scripted answers in sdks.routes play no part in these tests.
    GoToShopTest::SetUp();
    sdk::RouteSearch::install(std::make_shared<sdk::DesktopRouteSearch>());
    const char* grid = sdk::DesktopRouteSearch::kGridScript;
    // The configuration is shared by the whole process, which is why TearDown() has to clear this
    // key. All three modes use the same grid script.
    foundation::Configuration::shared().setValue("route.script",
                                                  Json{{"walking", grid}, {"transit", grid}, {"driving", grid}});
  }
  void TearDown() override {
    // Cleared before the base fixture goes, so later tests don't find the demo script.
    foundation::Configuration::shared().setValue("route.script", nullptr);
    GoToShopTest::TearDown();
  }
};

TEST_F(GoToShopDemoTest, DemoShopsGetARouteOfEveryMode) {
  // The second shop lies south-west of the first, so routes are tried towards different places.
  struct Shop {
    sdk::Coordinate at;
    const char* distance;
  } shops[] = {{{31.2350, 121.4800}, "850"}, {{31.2200, 121.4600}, "1200"}};
  for (const Shop& shop : shops) {
    Json args = arguments(kDemoPosition, shop.distance);
    // Replaces the object with named fields from arguments() by a pair of latitude and longitude.
    // The end marker check below shows that the screen reads this form as well.
    args["shopCoordinate"] = {shop.at.latitude, shop.at.longitude};
    auto screen = open(args);
    ASSERT_TRUE(screen);
    // open() lets the screen settle, and by then all three searches must have answered.
    ASSERT_TRUE(screen->walkPlan() && screen->busPlan() && screen->drivePlan());
    EXPECT_EQ(map()->overlays().size(), 1u);
    EXPECT_EQ(screen->planTableView()->numberOfRows(0), 3);
    EXPECT_EQ(screen->endPointItem()->coordinate(), (ui::MapCoordinate{shop.at.latitude, shop.at.longitude}));
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // text begins with the walking title.
    EXPECT_EQ(screen->walkTime().rfind("步行", 0), 0u);
    leave();
  }
}

// Walks through the looks of the screen and saves a picture of each. Just the taps and a non-empty
// result are checked, not the pictures' content.
TEST_F(GoToShopDemoTest, Screenshots) {
  auto screen = open();
  ASSERT_TRUE(screen);
  // A second is enough for the list's quarter-second movement to end; the same wait is repeated
  // before the later pictures that follow a tap.
  clock().advance(1);
  EXPECT_FALSE(screenshot("route-map").empty());
  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  clock().advance(1);
  EXPECT_FALSE(screenshot("route-steps").empty());
  ASSERT_TRUE(tapMode(screen->titleView()->busBtn()));
  // Picking transit pulled the list down, so the header is tapped again to show its steps. For
  // driving below the list is left down, which keeps the map in view.
  ASSERT_TRUE(driver->tap(headerButton(*screen)));
  clock().advance(1);
  EXPECT_FALSE(screenshot("route-transit").empty());
  ASSERT_TRUE(tapMode(screen->titleView()->carBtn()));
  clock().advance(1);
  EXPECT_FALSE(screenshot("route-driving").empty());
  // Walking again, the map zoomed out by a finger: the step arrows and both ends.
  ASSERT_TRUE(tapMode(screen->titleView()->walkBtn()));
  clock().advance(1);
  map()->zoomBy(0.6);
  EXPECT_FALSE(screenshot("route-walking-zoomed").empty());
}

}  // namespace go_to_shop_test
