#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/Coordinate.h"

#include <optional>
#include <string>
#include <vector>

namespace sdk {

// The three kinds of route, numbered as the route screen numbers its modes.
enum class RouteMode { Walking = 1, Transit = 2, Driving = 3 };

// A start or end of a search: a coordinate (or, unused here, a name in a city).
struct PlanNode {
  std::optional<Coordinate> pt;
  std::string name;
  std::string cityName;
};

struct RoutePlanOption {
  PlanNode from;
  PlanNode to;
  std::string city;  // transit only; may stay empty
};

struct RouteNode {
  Coordinate location;
  std::string title;
};

struct TimeDuration {
  int dates = 0;
  int hours = 0;
  int minutes = 0;
  int seconds = 0;

  // Days, hours, minutes and seconds of a number of seconds.
  static TimeDuration fromSeconds(long long seconds);
  long long totalSeconds() const;
};

// Kinds of a transit step.
enum TransitStepType : int { kTransitBus = 0, kTransitSubway = 1, kTransitWalking = 2 };

struct RouteStep {
  Coordinate entrance;
  Coordinate exit;
  std::string instruction;
  std::string entranceInstruction;  // walking steps
  std::string exitInstruction;      // walking steps
  int distance = 0;                 // whole metres
  int duration = 0;                 // seconds
  int direction = 0;                // walking steps: 0..11, clockwise in steps of 30 degrees
  int stepType = kTransitBus;       // transit steps: TransitStepType
  std::vector<Coordinate> points;   // the step's part of the route line, in order
};

// One route found by a search; `mode` tells which search found it.
struct RouteLine {
  RouteMode mode = RouteMode::Walking;
  std::string title;
  RouteNode starting;
  RouteNode terminal;
  int distance = 0;  // metres
  TimeDuration duration;
  std::vector<RouteStep> steps;

  // From script data (see DesktopRouteSearch); absent when it is not a route. The option gives
  // the starting and terminal nodes that the data leaves out.
  static std::optional<RouteLine> fromJson(const Json& data, RouteMode mode, const RoutePlanOption& option);
};

struct RouteSearchResult {
  std::vector<RouteLine> routes;  // the best route first
};

}  // namespace sdk
