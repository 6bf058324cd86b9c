#pragma once

namespace devservice {

class LocalService;

// Demo routes whose replies depend on earlier requests (what the demo user saved, paid or
// published), installed over the bundled demo files' fixed replies. One function per area.
void installDemoRoutes(LocalService& service);

// The ad detail: ads with what the demo user answered, liked, followed and ordered.
void installDemoAdDetail(LocalService& service);

}  // namespace devservice
