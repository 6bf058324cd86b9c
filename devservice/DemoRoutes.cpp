/*
 * Installs the demo's store in a service and then each area's routes, one call after another. The
 * store goes first because shared helpers such as the shop lookups fetch it from the service.
 */
#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoStore(service);
  installDemoHomeRoutes(service);
  installDemoMineRoutes(service);
  installDemoAdManager(service);
  installDemoProfile(service);
  installDemoDevices(service);
  installDemoAdDetail(service);
  installDemoAdRelease(service);
  installDemoPayment(service);
  installDemoStoreEdit(service);
  installDemoRegistration(service);
  installDemoMall(service);
  installDemoGoodsOrders(service);
  installDemoLoveCard(service);
  installDemoWallet(service);
  installDemoVisitOrders(service);
}

}  // namespace devservice
