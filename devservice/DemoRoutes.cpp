#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoHomeRoutes(service);
  installDemoMineRoutes(service);
  installMerchantDemoRoutes(service);
  installDemoAdManager(service);
  installDemoProfile(service);
  installDemoAdDetail(service);
  installDemoStoreEdit(service);
  installDemoRegistration(service);
  installDemoAdRelease(service);
  installDemoPayment(service);
  installDemoCollectRoutes(service);
  installDemoMall(service);
  installDemoShopOrders(service);
  installDemoGoodsOrders(service);
  installDemoLoveCard(service);
  installDemoWallet(service);
  // It wraps the order route the ad detail installs.
  installDemoBill(service);
  // After the bill: it wraps the bill's order, status and cancel routes.
  installDemoUserOrders(service);
}

}  // namespace devservice
