/*
 * Keeps the one route search in force behind a mutex, creating the desktop search on first use and
 * replacing it on install.
 */
#include "platform/sdk/RouteSearch.h"

#include "platform/sdk/DesktopRouteSearch.h"

#include <mutex>

namespace sdk {

namespace {
std::mutex mutex;
std::shared_ptr<RouteSearch>& installedRouteSearch() {
  static std::shared_ptr<RouteSearch> search = std::make_shared<DesktopRouteSearch>();
  return search;
}
}  // namespace

bool RouteSearch::isValidOption(const RoutePlanOption& option) {
  return option.from.pt && option.to.pt && isValidCoordinate(*option.from.pt) && isValidCoordinate(*option.to.pt);
}

RouteSearch& RouteSearch::shared() {
  std::lock_guard<std::mutex> lock(mutex);
  // The lock covers the pointer only: the returned reference stays good until install() drops the
  // search it names.
  return *installedRouteSearch();
}

void RouteSearch::install(std::shared_ptr<RouteSearch> search) {
  std::lock_guard<std::mutex> lock(mutex);
  installedRouteSearch() = search ? std::move(search) : std::make_shared<DesktopRouteSearch>();
}

}  // namespace sdk
