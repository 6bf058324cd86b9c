#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoHomeRoutes(service);
  installDemoMineRoutes(service);
  installMerchantDemoRoutes(service);
  installDemoProfile(service);
  installDemoAdDetail(service);
  installDemoPayment(service);
  installDemoBill(service);
}

}  // namespace devservice
