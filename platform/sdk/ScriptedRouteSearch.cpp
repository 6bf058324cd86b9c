/*
 * Plays route searches from scripts, with one answer queue for each travel mode. The three public
 * searches differ only in the mode they pass to search(), which checks, records and queues the
 * request. One mutex guards the queues, the records and the settings, so each public call sees a
 * consistent state.
 */
#include "platform/sdk/ScriptedRouteSearch.h"

namespace sdk {

bool ScriptedRouteSearch::walkingSearch(const RoutePlanOption& option, Handler handler) {
  return search(RouteMode::Walking, option, std::move(handler));
}
bool ScriptedRouteSearch::transitSearch(const RoutePlanOption& option, Handler handler) {
  return search(RouteMode::Transit, option, std::move(handler));
}
bool ScriptedRouteSearch::drivingSearch(const RoutePlanOption& option, Handler handler) {
  return search(RouteMode::Driving, option, std::move(handler));
}

bool ScriptedRouteSearch::search(RouteMode mode, const RoutePlanOption& option, Handler handler) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Refused and invalid requests leave before anything is recorded or queued, so they use up no
  // scripted answer.
  if (refuses_ || !isValidOption(option)) return false;
  requests_.push_back({mode, option});
  // The request is queued with mutex_ held, and that mutex is not recursive: a handler run inside
  // this call would deadlock if it used this object again.
  answers_[mode].request([handler = std::move(handler)](const Answer& answer) {
    if (handler) handler(answer.result, answer.errorCode);
  });
  return true;
}

NaviResult ScriptedRouteSearch::openBaiduMapNavigation(const NaviPara& para) {
  std::lock_guard<std::mutex> lock(mutex_);
  handOffs_.push_back(para);
  return navigationResult_;
}

void ScriptedRouteSearch::script(RouteMode mode, const Answer& answer, double delay) {
  std::lock_guard<std::mutex> lock(mutex_);
  answers_[mode].script(answer, delay);
}

bool ScriptedRouteSearch::release(RouteMode mode, const Answer& answer, size_t index) {
  std::lock_guard<std::mutex> lock(mutex_);
  return answers_[mode].release(answer, index);
}

size_t ScriptedRouteSearch::heldCount(RouteMode mode) const {
  std::lock_guard<std::mutex> lock(mutex_);
  // find() rather than [], which would insert a queue and cannot be used in a const method.
  auto it = answers_.find(mode);
  return it == answers_.end() ? 0 : it->second.heldCount();
}

void ScriptedRouteSearch::setRefusesRequests(bool refuses) {
  std::lock_guard<std::mutex> lock(mutex_);
  refuses_ = refuses;
}

std::vector<ScriptedRouteSearch::Request> ScriptedRouteSearch::requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // Returned as a copy, since a reference would be read after the lock is released.
  return requests_;
}

std::vector<NaviPara> ScriptedRouteSearch::handOffs() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return handOffs_;
}

void ScriptedRouteSearch::setNavigationResult(NaviResult result) {
  std::lock_guard<std::mutex> lock(mutex_);
  navigationResult_ = result;
}

ScriptedRouteSearch::Answer ScriptedRouteSearch::found(RouteMode mode, std::vector<RouteStep> steps,
                                                       TimeDuration duration) {
  RouteLine line;
  line.mode = mode;
  line.duration = duration;
  // With no steps, front() and back() would be undefined, so both ends keep their defaults.
  if (!steps.empty()) {
    line.starting.location = steps.front().entrance;
    line.terminal.location = steps.back().exit;
  }
  // Steps of 100 and 250 add 350 to the distance. This has to run before the steps are moved into
  // the line.
  for (const RouteStep& step : steps) line.distance += step.distance;
  line.steps = std::move(steps);
  return {{{line}}, kSearchNoError};
}

}  // namespace sdk
