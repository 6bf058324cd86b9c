/*
 * Builds route lines from JSON and converts durations to and from seconds. RouteLine::fromJson()
 * reads the steps first, since their sums stand in for a missing distance or duration, and takes
 * missing end nodes from the search option. Absent numbers and texts become 0 and empty, but one
 * unusable step rejects the whole route.
 */
#include "platform/sdk/RouteResult.h"

#include "platform/foundation/Saturating.h"

namespace sdk {

// Splits by remainders: 93784 gives 1 day, 2 hours, 3 minutes and 4 seconds. Negative input counts
// as 0, and a day count too large for int is capped.
TimeDuration TimeDuration::fromSeconds(long long seconds) {
  if (seconds < 0) seconds = 0;
  TimeDuration d;
  d.dates = foundation::saturatingInteger<int>(seconds / 86400);
  d.hours = static_cast<int>(seconds % 86400 / 3600);
  d.minutes = static_cast<int>(seconds % 3600 / 60);
  d.seconds = static_cast<int>(seconds % 60);
  return d;
}

long long TimeDuration::totalSeconds() const {
  // The widening comes before the first multiplication, so the arithmetic runs in long long.
  return ((static_cast<long long>(dates) * 24 + hours) * 60 + minutes) * 60 + seconds;
}

namespace {

int routeNumber(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? 0 : foundation::saturatingInteger<int>(foundation::integerValue(*it));
}

std::string text(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? std::string() : foundation::stringValue(*it).value_or("");
}

std::optional<Coordinate> point(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? std::nullopt : coordinateFromJson(*it);
}

std::optional<RouteStep> stepFromJson(const Json& data) {
  if (!data.is_object()) return std::nullopt;
  RouteStep step;
  step.instruction = text(data, "instruction");
  step.entranceInstruction = text(data, "entranceInstruction");
  step.exitInstruction = text(data, "exitInstruction");
  step.distance = routeNumber(data, "distance");
  step.duration = routeNumber(data, "duration");
  step.direction = routeNumber(data, "direction");
  step.stepType = routeNumber(data, "type");
  if (auto points = data.find("points"); points != data.end()) {
    if (!points->is_array()) return std::nullopt;
    for (const Json& p : *points) {
      auto c = coordinateFromJson(p);
      // One unreadable point refuses the step, rather than leaving a gap in its line.
      if (!c) return std::nullopt;
      step.points.push_back(*c);
    }
  }
  auto entrance = point(data, "entrance");
  auto exit = point(data, "exit");
  // Missing ends are taken from the line: its first point is the entrance and its last the exit.
  if (!entrance && !step.points.empty()) entrance = step.points.front();
  if (!exit && !step.points.empty()) exit = step.points.back();
  if (!entrance) return std::nullopt;  // a step must be somewhere
  step.entrance = *entrance;
  step.exit = exit.value_or(*entrance);
  // Every accepted step thus has points to draw, even if entrance and exit coincide.
  if (step.points.empty()) step.points = {step.entrance, step.exit};
  return step;
}

// Location and title fall back separately, so data with only a title keeps the option's
// coordinate. A title that is present wins even when empty.
RouteNode node(const Json& data, const char* key, const PlanNode& fallback) {
  RouteNode result{fallback.pt.value_or(Coordinate{}), fallback.name};
  auto it = data.find(key);
  if (it == data.end()) return result;
  if (auto c = coordinateFromJson(*it)) result.location = *c;
  if (it->is_object() && it->contains("title")) result.title = text(*it, "title");
  return result;
}

}  // namespace

std::optional<RouteLine> RouteLine::fromJson(const Json& data, RouteMode mode, const RoutePlanOption& option) {
  if (!data.is_object()) return std::nullopt;
  auto steps = data.find("steps");
  if (steps == data.end() || !steps->is_array() || steps->empty()) return std::nullopt;
  RouteLine line;
  line.mode = mode;
  line.title = text(data, "title");
  for (const Json& s : *steps) {
    auto step = stepFromJson(s);
    if (!step) return std::nullopt;
    line.steps.push_back(std::move(*step));
  }
  line.starting = node(data, "starting", option.from);
  line.terminal = node(data, "terminal", option.to);
  // Distance and duration default to the sums of the steps.
  line.distance = 0;
  long long seconds = 0;
  for (const RouteStep& step : line.steps) {
    line.distance += step.distance;
    seconds += step.duration;
  }
  if (data.contains("distance")) line.distance = routeNumber(data, "distance");
  if (auto d = data.find("duration"); d != data.end()) {
    // Parts given as an object are kept without carrying: 90 minutes stay 90 minutes, while the
    // plain number 5400 becomes 1 hour 30 minutes.
    if (d->is_object()) {
      line.duration.dates = routeNumber(*d, "dates");
      line.duration.hours = routeNumber(*d, "hours");
      line.duration.minutes = routeNumber(*d, "minutes");
      line.duration.seconds = routeNumber(*d, "seconds");
      return line;
    }
    seconds = foundation::integerValue(*d);
  }
  line.duration = TimeDuration::fromSeconds(seconds);
  return line;
}

}  // namespace sdk
