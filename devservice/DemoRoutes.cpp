#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoPayment(service);
}

}  // namespace devservice
