// Routes planned on a street grid, as the desktop route search answers a demo run.
#include "platform/sdk/DesktopRouteSearch.h"
#include "platform/sdk/GridRoute.h"
#include "tests/sdk/SdkTest.h"

#include <string>
#include <vector>

namespace grid_route_test {

using sdk::Coordinate;
using sdk::RouteMode;

// From here kNorthEast lies about 510 m north and 600 m east, and kSouthWest lies both south and
// west, so each route needs corners.
const Coordinate kPhone{31.2304, 121.4737};
const Coordinate kNorthEast{31.2350, 121.4800};
const Coordinate kSouthWest{31.2200, 121.4600};

std::vector<std::string> instructions(const sdk::RouteLine& line) {
  std::vector<std::string> out;
  for (const auto& step : line.steps) out.push_back(step.instruction);
  return out;
}

TEST(GridRouteTest, WalkingAndDrivingTurnAtTheCorners) {
  auto walk = sdk::planGridRoute(RouteMode::Walking, kPhone, kNorthEast);
  ASSERT_TRUE(walk);
  // The northward way is split in two around the eastward leg, which gives three steps.
  ASSERT_EQ(walk->steps.size(), 3u);
  // North, right turn to the east, left turn to the north again.
  EXPECT_EQ(walk->steps[0].direction, 0);
  EXPECT_EQ(walk->steps[1].direction, 3);
  EXPECT_EQ(walk->steps[2].direction, 0);
  auto texts = instructions(*walk);
  // rfind with position 0 can match only at the beginning, so this tests the prefix and leaves the
  // rest of the text open.
  EXPECT_EQ(texts[0].rfind("从起点向北步行", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("右转，向东步行", 0), 0u) << texts[1];
  EXPECT_EQ(texts[2].rfind("左转，向北步行", 0), 0u) << texts[2];
  EXPECT_NE(texts[2].find("到达终点"), std::string::npos);
  EXPECT_EQ(walk->steps[0].entrance, kPhone);
  EXPECT_EQ(walk->steps[2].exit, kNorthEast);
  EXPECT_EQ(walk->starting.location, kPhone);
  EXPECT_EQ(walk->terminal.location, kNorthEast);
  int metres = 0;
  for (const auto& s : walk->steps) {
    metres += s.distance;
    // Each step is a straight leg, so its two ends describe it fully.
    EXPECT_EQ(s.points.size(), 2u);
  }
  // The total must equal the sum of the whole metres shown for the steps, with no rounding
  // difference.
  EXPECT_EQ(walk->distance, metres);
  // Some 510 m and 600 m along the legs make about 1110 m, against roughly 790 m in a straight
  // line.
  EXPECT_GT(metres, sdk::distanceBetween(kPhone, kNorthEast));  // along the streets

  auto drive = sdk::planGridRoute(RouteMode::Driving, kPhone, kSouthWest);
  ASSERT_TRUE(drive);
  texts = instructions(*drive);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_EQ(texts[0].rfind("从起点向南行驶", 0), 0u) << texts[0];
  EXPECT_EQ(texts[1].rfind("右转，向西行驶", 0), 0u) << texts[1];  // south, then west: a right turn
  EXPECT_EQ(texts[2].rfind("左转，向南行驶", 0), 0u) << texts[2];
  // Driving is faster than walking the same way.
  auto walkBack = sdk::planGridRoute(RouteMode::Walking, kPhone, kSouthWest);
  EXPECT_LT(drive->duration.totalSeconds(), walkBack->duration.totalSeconds());
}

TEST(GridRouteTest, TransitRidesTheLongestLeg) {
  // The eastward leg of about 600 m is longer than either part of the 510 m northward way, so the
  // bus takes the middle step and the ends are walked.
  auto transit = sdk::planGridRoute(RouteMode::Transit, kPhone, kNorthEast);
  ASSERT_TRUE(transit);
  ASSERT_EQ(transit->steps.size(), 3u);
  EXPECT_EQ(transit->steps[0].stepType, sdk::kTransitWalking);
  EXPECT_EQ(transit->steps[1].stepType, sdk::kTransitBus);
  EXPECT_EQ(transit->steps[2].stepType, sdk::kTransitWalking);
  EXPECT_NE(transit->steps[1].instruction.find("公交"), std::string::npos);

  // Due north: one leg, ridden.
  auto north = sdk::planGridRoute(RouteMode::Transit, kPhone, {31.2404, 121.4737});
  ASSERT_TRUE(north);
  ASSERT_EQ(north->steps.size(), 1u);
  EXPECT_EQ(north->steps[0].stepType, sdk::kTransitBus);
}

TEST(GridRouteTest, TooNearOrInvalidGivesNoRoute) {
  EXPECT_FALSE(sdk::planGridRoute(RouteMode::Walking, kPhone, kPhone));
  // The points differ by 0.00001 degrees each way, less than two metres, which is too near for a
  // route.
  EXPECT_FALSE(sdk::planGridRoute(RouteMode::Driving, kPhone, {31.23041, 121.47371}));
  EXPECT_FALSE(sdk::planGridRoute(RouteMode::Transit, kPhone, {91, 0}));
}

class DesktopGridRouteTest : public sdktest::SdkTest {};

TEST_F(DesktopGridRouteTest, AGridScriptPlansBetweenTheSearchedPoints) {
  // Transit has no entry, so its search is accepted but answered with not found.
  configuration().setValue("route.script", Json{{"walking", "grid"}, {"driving", "grid"}});
  sdk::DesktopRouteSearch routes;
  std::vector<std::pair<int, sdk::RouteSearchResult>> answers;
  // Captures answers by reference, so the pending searches have to run before the test returns.
  auto handler = [&](const sdk::RouteSearchResult& r, int code) { answers.push_back({code, r}); };
  sdk::RoutePlanOption option;
  option.from.pt = kPhone;
  option.to.pt = kNorthEast;
  EXPECT_TRUE(routes.walkingSearch(option, handler));
  EXPECT_TRUE(routes.transitSearch(option, handler));  // not scripted
  // The option changes while the walking search is still unanswered. That answer must still end at
  // kNorthEast, so a search may not depend on the caller's option after it returns.
  option.to.pt = kPhone;
  EXPECT_TRUE(routes.drivingSearch(option, handler));
  clock().runPending();
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].first, sdk::kSearchNoError);
  ASSERT_EQ(answers[0].second.routes.size(), 1u);
  EXPECT_EQ(answers[0].second.routes[0].mode, RouteMode::Walking);
  EXPECT_EQ(answers[0].second.routes[0].terminal.location, kNorthEast);
  EXPECT_EQ(answers[1].first, sdk::kSearchResultNotFound);
  // Start and end are the same point, which the search reports as too near, a different code from
  // the missing script.
  EXPECT_EQ(answers[2].first, sdk::kSearchStartEndTooNear);
  EXPECT_TRUE(answers[2].second.routes.empty());
}

}  // namespace grid_route_test
