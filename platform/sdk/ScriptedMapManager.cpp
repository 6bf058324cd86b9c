/*
 * Records each key before answering, so failed starts are kept too.
 */
#include "platform/sdk/ScriptedMapManager.h"

namespace sdk {

bool ScriptedMapManager::start(const std::string& key) {
  keys_.push_back(key);
  return succeeds_;
}

}  // namespace sdk
