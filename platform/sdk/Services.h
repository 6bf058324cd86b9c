#pragma once

#include "platform/sdk/RecordingAnalytics.h"
#include "platform/sdk/RecordingPush.h"
#include "platform/sdk/RecordingShare.h"
#include "platform/sdk/RecordingSystemActions.h"
#include "platform/sdk/ScriptedGeoCodeSearch.h"
#include "platform/sdk/ScriptedLocationService.h"
#include "platform/sdk/ScriptedMapManager.h"
#include "platform/sdk/ScriptedPayment.h"
#include "platform/sdk/ScriptedRouteSearch.h"

#include <memory>

namespace sdk {

// Installs all SDK stand-ins at once. Each SDK also has its own shared()/install(); until
// something is installed each one is its desktop implementation.
class Services {
 public:
  // The test implementations installed by installScripted().
  struct Scripted {
    std::shared_ptr<ScriptedMapManager> mapManager;
    std::shared_ptr<ScriptedLocationService> location;
    std::shared_ptr<ScriptedGeoCodeSearch> geoCode;
    std::shared_ptr<ScriptedRouteSearch> routes;
    std::shared_ptr<RecordingPush> push;
    std::shared_ptr<RecordingAnalytics> analytics;
    std::shared_ptr<ScriptedPayment> payment;
    std::shared_ptr<RecordingShare> share;
    std::shared_ptr<RecordingSystemActions> systemActions;
  };

  // Fresh desktop implementations of every SDK.
  static void installDesktop();
  // Fresh test implementations of every SDK; a test keeps the result to script and read them.
  static Scripted installScripted();
};

}  // namespace sdk
