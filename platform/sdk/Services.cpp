/*
 * Switches all nine SDK services together, either to their desktop implementations or to a fresh
 * set of test ones. It keeps no state: each service holds its own installed object, and the test
 * set is also handed back to the caller.
 */
#include "platform/sdk/Services.h"

#include "platform/sdk/Analytics.h"
#include "platform/sdk/GeoCodeSearch.h"
#include "platform/sdk/LocationService.h"
#include "platform/sdk/MapManager.h"
#include "platform/sdk/Payment.h"
#include "platform/sdk/Push.h"
#include "platform/sdk/RouteSearch.h"
#include "platform/sdk/Share.h"
#include "platform/sdk/SystemActions.h"

namespace sdk {

void Services::installDesktop() {
  // Null installs each SDK's desktop implementation.
  MapManager::install(nullptr);
  LocationService::install(nullptr);
  GeoCodeSearch::install(nullptr);
  RouteSearch::install(nullptr);
  Push::install(nullptr);
  Analytics::install(nullptr);
  Payment::install(nullptr);
  Share::install(nullptr);
  SystemActions::install(nullptr);
}

Services::Scripted Services::installScripted() {
  // The braces fill Scripted by position, so this order must follow the member order in the
  // struct.
  Scripted s{std::make_shared<ScriptedMapManager>(), std::make_shared<ScriptedLocationService>(),
             std::make_shared<ScriptedGeoCodeSearch>(), std::make_shared<ScriptedRouteSearch>(),
             std::make_shared<RecordingPush>(),         std::make_shared<RecordingAnalytics>(),
             std::make_shared<ScriptedPayment>(),       std::make_shared<RecordingShare>(),
             std::make_shared<RecordingSystemActions>()};
  // Each install gets a copy of the pointer, so the caller and the service share one object and
  // scripting it afterwards takes effect.
  MapManager::install(s.mapManager);
  LocationService::install(s.location);
  GeoCodeSearch::install(s.geoCode);
  RouteSearch::install(s.routes);
  Push::install(s.push);
  Analytics::install(s.analytics);
  Payment::install(s.payment);
  Share::install(s.share);
  SystemActions::install(s.systemActions);
  return s;
}

}  // namespace sdk
