/*
 * Plans a route from two coordinates alone. planGridRoute() checks the points, has legs() cut the
 * way into straight north-south and east-west pieces, and turns these into steps with
 * walkingOrDriving() or transit(). The line's distance and duration are then summed from the
 * steps, so they follow the grid and not the direct line between the points.
 */
#include "platform/sdk/GridRoute.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace sdk {

// Names of this file only (the folder compiles in batches).
namespace grid_route {

// Metres per second.
constexpr double kWalkingSpeed = 1.2;
constexpr double kDrivingSpeed = 8.0;
constexpr double kBusSpeed = 5.0;
// Seconds a bus is waited for.
constexpr int kBusWait = 180;
// Metres between bus stops.
constexpr double kStopSpacing = 600;

// One straight piece of the way, in whole metres. Headings are clock hours, which lets turn() work
// out a change of direction modulo 12.
struct Leg {
  Coordinate from;
  Coordinate to;
  int metres = 0;
  int heading = 0;  // 0 north, 3 east, 6 south, 9 west (steps of 30 degrees, clockwise)
};

const char* headingName(int heading) {
  switch (heading) {
    case 0: return "北";
    case 3: return "东";
    case 6: return "南";
    default: return "西";
  }
}

// The turn from one heading to the next: 右转, 左转, or going on straight.
std::string turn(int before, int after, const char* straight) {
  // Adding 12 keeps the difference from going negative: west (9) to north (0) gives 3, a right
  // turn, and north to west gives 9, a left turn.
  const int change = (after - before + 12) % 12;
  if (change == 3) return "右转";
  if (change == 9) return "左转";
  return straight;
}

// From (30.00, 120.00) to (30.02, 120.03) the corners are (30.01, 120.00) and (30.01, 120.03):
// north, east, north.
std::vector<Leg> legs(const Coordinate& from, const Coordinate& to) {
  const double middle = (from.latitude + to.latitude) / 2;
  const Coordinate corners[] = {from, {middle, from.longitude}, {middle, to.longitude}, to};
  std::vector<Leg> out;
  for (int i = 0; i < 3; ++i) {
    Leg leg{corners[i], corners[i + 1], static_cast<int>(std::lround(distanceBetween(corners[i], corners[i + 1]))), 0};
    // Pieces that round to zero metres are dropped. Points on the same latitude keep only the
    // middle leg, and points on the same longitude lose it.
    if (leg.metres < 1) continue;
    // The middle leg alone runs east or west; the other two keep their longitude.
    if (i == 1) {
      leg.heading = leg.to.longitude > leg.from.longitude ? 3 : 9;
    } else {
      leg.heading = leg.to.latitude > leg.from.latitude ? 0 : 6;
    }
    if (!out.empty() && out.back().heading == leg.heading) {
      // Straight on across a corner that is no turn: one leg.
      out.back().to = leg.to;
      // Measured again from end to end, because adding two rounded lengths could be a metre off.
      out.back().metres = static_cast<int>(std::lround(distanceBetween(out.back().from, leg.to)));
      continue;
    }
    out.push_back(leg);
  }
  return out;
}

RouteStep step(const Leg& leg, std::string instruction, int seconds) {
  RouteStep s;
  s.entrance = leg.from;
  s.exit = leg.to;
  s.instruction = std::move(instruction);
  s.distance = leg.metres;
  s.duration = seconds;
  s.direction = leg.heading;
  s.points = {leg.from, leg.to};
  return s;
}

// Rounds to the nearest second: 100 metres at 1.2 metres per second take 83.
int seconds(int metres, double speed) { return static_cast<int>(std::lround(metres / speed)); }

std::vector<RouteStep> walkingOrDriving(const std::vector<Leg>& route, bool walking) {
  const char* verb = walking ? "步行" : "行驶";
  const double speed = walking ? kWalkingSpeed : kDrivingSpeed;
  std::vector<RouteStep> steps;
  for (size_t i = 0; i < route.size(); ++i) {
    const Leg& leg = route[i];
    std::string way = std::string("向") + headingName(leg.heading) + verb + std::to_string(leg.metres) + "米";
    // The comma belongs to the turn only, so the texts read "从起点向北步行…" and then "右转，向东步行…".
    std::string start = i == 0 ? std::string("从起点") : turn(route[i - 1].heading, leg.heading, walking ? "直走" : "直行") + "，";
    std::string instruction = start + way;
    if (i + 1 == route.size()) instruction += "，到达终点";
    RouteStep s = step(leg, instruction, seconds(leg.metres, speed));
    // Only walking steps carry separate entrance and exit texts; a driving step has just its
    // instruction.
    if (walking) {
      s.entranceInstruction = i == 0 ? std::string("从起点出发") : turn(route[i - 1].heading, leg.heading, "直走");
      s.exitInstruction = i + 1 == route.size() ? "到达终点" : "";
    }
    steps.push_back(std::move(s));
  }
  return steps;
}

std::vector<RouteStep> transit(const std::vector<Leg>& route) {
  // The bus rides the longest leg; the others are walked.
  size_t ride = 0;
  for (size_t i = 1; i < route.size(); ++i) {
    // On a tie the earlier leg keeps the bus. A route of a single leg is ridden whole, with no
    // walking step.
    if (route[i].metres > route[ride].metres) ride = i;
  }
  std::vector<RouteStep> steps;
  for (size_t i = 0; i < route.size(); ++i) {
    const Leg& leg = route[i];
    if (i == ride) {
      // At least one stop is named, however short the ride: 200 metres give 1 and 1500 give 3. The
      // 1500 metres take 180 seconds of waiting and 300 of riding, 480 in all.
      const long stops = std::max(1L, std::lround(leg.metres / kStopSpacing));
      RouteStep s = step(leg, "乘坐1路公交车，向" + std::string(headingName(leg.heading)) + "经过" +
                                  std::to_string(stops) + "站",
                         kBusWait + seconds(leg.metres, kBusSpeed));
      s.stepType = kTransitBus;
      steps.push_back(std::move(s));
      continue;
    }
    std::string instruction = "步行" + std::to_string(leg.metres) + "米" + (i < ride ? "到达公交站" : "到达终点");
    RouteStep s = step(leg, instruction, seconds(leg.metres, kWalkingSpeed));
    s.stepType = kTransitWalking;
    steps.push_back(std::move(s));
  }
  return steps;
}

}  // namespace grid_route

// Absent also when either point is not a valid coordinate, not only when the two are too close.
std::optional<RouteLine> planGridRoute(RouteMode mode, const Coordinate& from, const Coordinate& to) {
  if (!isValidCoordinate(from) || !isValidCoordinate(to) || distanceBetween(from, to) < kGridRouteNearest) {
    return std::nullopt;
  }
  const std::vector<grid_route::Leg> route = grid_route::legs(from, to);
  // The steps below need at least one leg, and legs() drops those that round to zero.
  if (route.empty()) return std::nullopt;
  RouteLine line;
  line.mode = mode;
  line.starting.location = from;
  line.terminal.location = to;
  switch (mode) {
    case RouteMode::Walking: line.steps = grid_route::walkingOrDriving(route, true); break;
    case RouteMode::Driving: line.steps = grid_route::walkingOrDriving(route, false); break;
    case RouteMode::Transit: line.steps = grid_route::transit(route); break;
  }
  long long total = 0;
  for (const RouteStep& s : line.steps) {
    line.distance += s.distance;
    total += s.duration;
  }
  line.duration = TimeDuration::fromSeconds(total);
  return line;
}

}  // namespace sdk
