#pragma once

namespace devservice {

class LocalService;

// Demo routes whose replies depend on earlier requests (what the demo user saved, paid or
// published), installed over the bundled demo files' fixed replies. One function per area.
void installDemoRoutes(LocalService& service);

// Merchant deposits: trade orders, the payment notice that marks one paid, deposit history and
// detail, the trade order's state.
void installDemoPayment(LocalService& service);

}  // namespace devservice
