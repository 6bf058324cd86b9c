/*
 * Holds the map manager in force, created as the desktop one on first use; a reference from
 * shared() does not follow a later install().
 */
#include "platform/sdk/MapManager.h"

#include "platform/sdk/DesktopMapManager.h"

namespace sdk {

namespace {
std::shared_ptr<MapManager>& installedMapManager() {
  static std::shared_ptr<MapManager> manager = std::make_shared<DesktopMapManager>();
  return manager;
}
}  // namespace

MapManager& MapManager::shared() { return *installedMapManager(); }

void MapManager::install(std::shared_ptr<MapManager> manager) {
  installedMapManager() = manager ? std::move(manager) : std::make_shared<DesktopMapManager>();
}

}  // namespace sdk
