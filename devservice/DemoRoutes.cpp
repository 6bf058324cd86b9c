#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoHomeRoutes(service);
}

}  // namespace devservice
