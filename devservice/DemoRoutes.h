#pragma once

namespace devservice {

class LocalService;

// Demo routes whose replies depend on earlier requests (what the demo user saved, paid or
// published), installed over the bundled demo files' fixed replies. One function per area.
void installDemoRoutes(LocalService& service);
// The home feed page by page, its banners and their pictures.
void installDemoHomeRoutes(LocalService& service);

}  // namespace devservice
