#pragma once

#include "platform/sdk/MapManager.h"

#include <string>
#include <vector>

namespace sdk {

// For tests: answers each start with the scripted result and records the keys it was given.
class ScriptedMapManager : public MapManager {
 public:
  explicit ScriptedMapManager(bool startSucceeds = true) : succeeds_(startSucceeds) {}

  bool start(const std::string& key) override;

  void setStartSucceeds(bool succeeds) { succeeds_ = succeeds; }
  const std::vector<std::string>& startedKeys() const { return keys_; }

 private:
  bool succeeds_;
  std::vector<std::string> keys_;
};

}  // namespace sdk
