#include "platform/sdk/DesktopMapManager.h"

namespace sdk {

bool DesktopMapManager::start(const std::string&) { return true; }

}  // namespace sdk
