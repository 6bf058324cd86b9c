#include "shell/RKThirdService.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"

namespace {

void storeReachable(bool reachable) {
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject(RKThirdService::kNetworkStatusKey, reachable);
  defaults.synchronize();
}

}  // namespace

void RKThirdService::load() {
  using Status = net::Reachability::Status;
  auto& monitor = net::Reachability::sharedManager();
  monitor.startMonitoring();
  // A false left by a run that ended offline must not outlive this start: the launch's own
  // requests go out before the monitor's first report and would fail with the network up.
  storeReachable(monitor.status() != Status::notReachable);
  monitor.setStatusChangeHandler([](Status status) {
    switch (status) {
      case Status::reachableViaWiFi:
      case Status::reachableViaWWAN:
        storeReachable(true);
        break;
      case Status::notReachable:
        storeReachable(false);
        break;
      case Status::unknown:
        break;  // a guess would be worse than the last known state
    }
  });
}
