#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoHomeRoutes(service);
  installDemoMineRoutes(service);
  installMerchantDemoRoutes(service);
  installDemoProfile(service);
  installDemoAdDetail(service);
  installDemoStoreEdit(service);
  installDemoAdRelease(service);
  installDemoPayment(service);
  installDemoCollectRoutes(service);
  installDemoMall(service);
  installDemoShopOrders(service);
  installDemoUserOrders(service);
}

}  // namespace devservice
