#pragma once

#include "platform/sdk/MapManager.h"

namespace sdk {

// On a desktop there is no vendor to check the key against: every start succeeds, so that the
// location service, which runs only after a successful start, works without a key.
class DesktopMapManager : public MapManager {
 public:
  bool start(const std::string& key) override;
};

}  // namespace sdk
