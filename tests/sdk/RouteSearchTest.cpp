/*
 * Checks walking, transit and driving searches, which return at once whether the request was
 * accepted and answer later through a handler on the main thread. The scripted service answers
 * each mode from its own script or holds the request; the desktop service builds routes from the
 * route.script setting and also hands navigation over to an app or a web address. A shared helper
 * sends a search and stores the answer with its mode, so tests can follow several searches at
 * once. A refused request gets no answer at all.
 */
#include "platform/sdk/DesktopRouteSearch.h"
#include "platform/sdk/ScriptedRouteSearch.h"
#include "tests/sdk/SdkTest.h"

#include <QCoreApplication>
#include <QThread>

#include <thread>
#include <vector>

namespace route_search_test {

using sdk::Coordinate;
using sdk::RouteMode;
using sdk::RouteSearchResult;

const Coordinate kPhone{31.2304, 121.4737};
const Coordinate kShop{31.2400, 121.4900};

// Defaults to a valid pair of end points, so a test spells out a coordinate only when it matters.
sdk::RoutePlanOption option(Coordinate from = kPhone, Coordinate to = kShop) {
  sdk::RoutePlanOption o;
  o.from.pt = from;
  o.to.pt = to;
  return o;
}

// The mode is stored beside the result because a failed answer may hold no route to read it from.
struct Answer {
  RouteMode mode;
  RouteSearchResult result;
  int errorCode;
};

class RouteSearchTest : public sdktest::SdkTest {
 protected:
  // Returns the service's own verdict on whether the request was accepted. The handler runs later
  // and adds the answer with the mode it was asked for.
  bool search(sdk::RouteSearch& routes, RouteMode mode, const sdk::RoutePlanOption& o = option()) {
    auto handler = [this, mode](const RouteSearchResult& r, int code) { answers.push_back({mode, r, code}); };
    switch (mode) {
      case RouteMode::Walking: return routes.walkingSearch(o, handler);
      case RouteMode::Transit: return routes.transitSearch(o, handler);
      case RouteMode::Driving: return routes.drivingSearch(o, handler);
    }
    // Reached only for a value outside the three modes; it counts as a refused search.
    return false;
  }
  std::vector<Answer> answers;
};

TEST_F(RouteSearchTest, ScriptedModesAnswerIndependently) {
  sdk::ScriptedRouteSearch routes;
  sdk::RouteStep step;
  step.instruction = "向东步行200米";
  step.entrance = kPhone;
  step.exit = kShop;
  step.distance = 200;
  // The duration reads days, hours, minutes, seconds, so this is 1 hour 5 minutes. The line's
  // distance is added up from its steps: 200 + 200 = 400.
  routes.script(RouteMode::Walking, sdk::ScriptedRouteSearch::found(RouteMode::Walking, {step, step}, {0, 1, 5, 0}), 1.0);
  routes.script(RouteMode::Transit, sdk::ScriptedRouteSearch::failed());
  // Driving is not scripted: it waits.

  for (RouteMode mode : {RouteMode::Walking, RouteMode::Transit, RouteMode::Driving}) {
    EXPECT_TRUE(search(routes, mode));
  }
  // Transit has no delay and is due now, walking is due after 1.0 second, and driving is held. The
  // answers thus arrive in another order than the requests.
  clock().runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].mode, RouteMode::Transit);
  EXPECT_EQ(answers[0].errorCode, sdk::kSearchResultNotFound);

  clock().advance(1.0);
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_EQ(answers[1].result.routes.size(), 1u);
  const sdk::RouteLine& line = answers[1].result.routes[0];
  EXPECT_EQ(line.mode, RouteMode::Walking);
  EXPECT_EQ(line.steps.size(), 2u);
  EXPECT_EQ(line.distance, 400);
  EXPECT_EQ(line.duration.hours, 1);
  EXPECT_EQ(line.duration.minutes, 5);

  EXPECT_EQ(routes.heldCount(RouteMode::Driving), 1u);
  // Releasing a held request only queues its answer, so the clock has to run once more.
  EXPECT_TRUE(routes.release(RouteMode::Driving, sdk::ScriptedRouteSearch::failed(sdk::kSearchNetworkError)));
  clock().runPending();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[2].errorCode, sdk::kSearchNetworkError);

  auto requests = routes.requests();
  // All three requests are recorded in the order sent, including the one that was held.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].option.from.pt, kPhone);
  EXPECT_EQ(requests[0].option.to.pt, kShop);
}

TEST_F(RouteSearchTest, AnOptionWithoutCoordinatesIsNotSent) {
  sdk::ScriptedRouteSearch routes;
  // Only the start is set; the end keeps its default, which must not count as a usable coordinate.
  sdk::RoutePlanOption noEnd;
  noEnd.from.pt = kPhone;
  EXPECT_FALSE(search(routes, RouteMode::Walking, noEnd));
  // Latitude 91 lies beyond the pole, so an end point that is set can still be refused.
  EXPECT_FALSE(search(routes, RouteMode::Walking, option(kPhone, {91, 0})));
  routes.setRefusesRequests(true);
  EXPECT_FALSE(search(routes, RouteMode::Walking));
  // Neither invalid options nor requests turned away by the refusal switch are recorded.
  EXPECT_TRUE(routes.requests().empty());

  sdk::DesktopRouteSearch desktop;
  EXPECT_FALSE(search(desktop, RouteMode::Driving, noEnd));
  // Gives a wrongly queued answer time to arrive: a refused search must not call its handler later
  // either.
  clock().advance(1);
  EXPECT_TRUE(answers.empty());
}

TEST_F(RouteSearchTest, SearchesFromAWorkerThreadAreAnsweredOnTheMainThread) {
  sdk::ScriptedRouteSearch routes;
  routes.script(RouteMode::Transit, sdk::ScriptedRouteSearch::failed());
  QThread* answeredOn = nullptr;
  bool sent = false;
  std::thread worker([&] {
    sent = routes.transitSearch(option(), [&](const RouteSearchResult&, int) { answeredOn = QThread::currentThread(); });
  });
  // Joining first makes the worker's write to sent visible here before it is read.
  worker.join();
  EXPECT_TRUE(sent);
  // The answer has to cross from the worker to the main thread, so the test waits for it with a
  // limit instead of expecting it after a single run of the clock.
  ASSERT_TRUE(testsupport::waitUntil([&] { return answeredOn != nullptr; }, 5.0));
  EXPECT_EQ(answeredOn, QCoreApplication::instance()->thread());
}

// Reuses the search helper and the answer list, with a desktop service in place of a scripted one.
class DesktopRouteTest : public RouteSearchTest {
 protected:
  sdk::DesktopRouteSearch routes;
};

TEST_F(DesktopRouteTest, AnswersFromTheConfiguredScript) {
  // A mode may hold a single route object, a list of routes, or an error code; walking, transit
  // and driving show one form each. Numbers and objects are both accepted as durations, and points
  // can be pairs or objects with latitude and longitude.
  configuration().setValue("route.script", Json::parse(R"({
    "walking": {
      "steps": [
        {"instruction": "从起点向东步行300米", "entranceInstruction": "起点", "distance": 300, "duration": 240,
         "direction": 3, "points": [[31.2304, 121.4737], [31.2304, 121.4768]]},
        {"instruction": "右转进入南京东路", "distance": 1000, "duration": 800, "direction": 6,
         "entrance": [31.2304, 121.4768], "exit": [31.2400, 121.4900]}
      ]
    },
    "transit": [
      {"title": "2号线", "distance": 5000, "duration": {"hours": 0, "minutes": 25},
       "starting": {"latitude": 31.23, "longitude": 121.47, "title": "人民广场站"},
       "steps": [{"instruction": "乘坐地铁2号线", "type": 1, "entrance": [31.23, 121.47]}]},
      {"steps": "unreadable"}
    ],
    "driving": {"error": 2}
  })"));
  for (RouteMode mode : {RouteMode::Walking, RouteMode::Transit, RouteMode::Driving}) {
    EXPECT_TRUE(search(routes, mode));
  }
  EXPECT_TRUE(answers.empty());
  clock().runPending();
  // None of the three has a delay, so one run delivers them all, in the order of the requests.
  ASSERT_EQ(answers.size(), 3u);

  ASSERT_EQ(answers[0].errorCode, sdk::kSearchNoError);
  const sdk::RouteLine& walk = answers[0].result.routes.at(0);
  EXPECT_EQ(walk.mode, RouteMode::Walking);
  ASSERT_EQ(walk.steps.size(), 2u);
  EXPECT_EQ(walk.steps[0].entrance, kPhone);  // from the first point
  EXPECT_EQ(walk.steps[0].direction, 3);
  EXPECT_EQ(walk.steps[0].entranceInstruction, "起点");
  EXPECT_EQ(walk.steps[1].points.size(), 2u);  // entrance and exit
  EXPECT_EQ(walk.distance, 1300);              // sums of the steps
  // 240 + 800 = 1040 seconds, which is 17 minutes and 20 seconds. The script gives no total for
  // this route.
  EXPECT_EQ(walk.duration.totalSeconds(), 1040);
  EXPECT_EQ(walk.duration.minutes, 17);
  EXPECT_EQ(walk.starting.location, kPhone);  // from the option
  EXPECT_EQ(walk.terminal.location, kShop);

  ASSERT_EQ(answers[1].errorCode, sdk::kSearchNoError);
  ASSERT_EQ(answers[1].result.routes.size(), 1u);  // the unreadable one skipped
  const sdk::RouteLine& transit = answers[1].result.routes[0];
  EXPECT_EQ(transit.steps[0].stepType, sdk::kTransitSubway);
  // This route states its own duration, and its only step has none, so the given value must be
  // kept rather than replaced by a sum.
  EXPECT_EQ(transit.duration.minutes, 25);
  EXPECT_EQ(transit.starting.title, "人民广场站");
  EXPECT_EQ(transit.starting.location, (Coordinate{31.23, 121.47}));

  // The number from the script is passed on unchanged, with an empty list of routes.
  EXPECT_EQ(answers[2].errorCode, 2);
  EXPECT_TRUE(answers[2].result.routes.empty());
}

TEST_F(DesktopRouteTest, WithoutAScriptThereIsNoRoute) {
  search(routes, RouteMode::Walking);
  // An empty list is treated like a missing script: the search is accepted and then answered with
  // not found.
  configuration().setValue("route.script", Json{{"walking", Json::array()}});
  search(routes, RouteMode::Walking);
  clock().runPending();
  ASSERT_EQ(answers.size(), 2u);
  for (const Answer& a : answers) {
    EXPECT_EQ(a.errorCode, sdk::kSearchResultNotFound);
    EXPECT_TRUE(a.result.routes.empty());
  }
}

TEST_F(DesktopRouteTest, NavigationHandOff) {
  sdk::NaviPara app;
  app.naviType = sdk::NaviType::NavigationApp;
  app.endPoint.pt = kShop;
  // The desktop has no navigation app to open, so this type is turned away even with a valid end
  // point.
  EXPECT_EQ(routes.openBaiduMapNavigation(app), sdk::NaviResult::AppNotInstalled);

  sdk::NaviPara web = app;
  web.naviType = sdk::NaviType::WebNavigation;
  EXPECT_EQ(routes.openBaiduMapNavigation(web), sdk::NaviResult::BadParameters);  // web needs a start
  web.startPoint = sdk::PlanNode{kPhone, "", ""};
  web.appName = "testAppName";
  EXPECT_EQ(sdk::DesktopRouteSearch::webNavigationAddress(web), "");  // none configured: nothing opens
  // The result is Opened even though no address is configured, so callers cannot take it as proof
  // that a page was shown.
  EXPECT_EQ(routes.openBaiduMapNavigation(web), sdk::NaviResult::Opened);

  // The four placeholders are filled with coordinates printed to six decimals, so 31.2304 becomes
  // 31.230400.
  configuration().setValue("route.webNavigationURL", "https://maps.example/dir?from={startLat},{startLon}&to={endLat},{endLon}");
  EXPECT_EQ(sdk::DesktopRouteSearch::webNavigationAddress(web),
            "https://maps.example/dir?from=31.230400,121.473700&to=31.240000,121.490000");

  auto handOffs = routes.handOffs();
  // All three calls to openBaiduMapNavigation are kept, the two rejected ones included. Asking for
  // the address alone adds nothing.
  ASSERT_EQ(handOffs.size(), 3u);
  EXPECT_EQ(handOffs[2].appName, "testAppName");
}

TEST(TimeDurationTest, SplitsSeconds) {
  // 90061 = 86400 + 3600 + 60 + 1, so each unit gets exactly 1 and a mix-up between units would
  // show.
  sdk::TimeDuration d = sdk::TimeDuration::fromSeconds(90061);
  EXPECT_EQ(d.dates, 1);
  EXPECT_EQ(d.hours, 1);
  EXPECT_EQ(d.minutes, 1);
  EXPECT_EQ(d.seconds, 1);
  EXPECT_EQ(d.totalSeconds(), 90061);
  // Negative input is clamped to zero instead of giving negative parts.
  EXPECT_EQ(sdk::TimeDuration::fromSeconds(-5).totalSeconds(), 0);
}

}  // namespace route_search_test
