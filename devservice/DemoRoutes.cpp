#include "devservice/DemoRoutes.h"

#include "devservice/LocalService.h"

namespace devservice {

void installDemoRoutes(LocalService& service) {
  installDemoAdDetail(service);
}

}  // namespace devservice
