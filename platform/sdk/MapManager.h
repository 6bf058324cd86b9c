#pragma once

#include <memory>
#include <string>

namespace sdk {

// The map SDK's manager: started once with the access key before the location service may run.
class MapManager {
 public:
  virtual ~MapManager() = default;

  // True when the SDK accepted the key and the map services may be used.
  virtual bool start(const std::string& key) = 0;

  // The manager in force: the desktop one unless another was installed.
  static MapManager& shared();
  // Installs a manager (null restores the desktop one).
  static void install(std::shared_ptr<MapManager> manager);
};

}  // namespace sdk
