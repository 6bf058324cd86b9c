#pragma once

// Keeps the stored network flag that the main client reads before every request. It has no
// instances; `load` runs once, before the app delegate's launch sequence.
class RKThirdService {
 public:
  static constexpr const char* kNetworkStatusKey = "USERDEFAULTS_NETWORK_STATUS";

  // Starts the shared reachability monitor, sets the flag from what the monitor knows now (an
  // undetermined state counts as reachable) and keeps it current with every later report:
  // reachable by Wi-Fi or mobile data stores true, not reachable false, undetermined nothing.
  static void load();

  RKThirdService() = delete;
};
