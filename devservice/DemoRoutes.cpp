#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoProfile(service);
}

}  // namespace devservice
