#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoMineRoutes(service);
}

}  // namespace devservice
