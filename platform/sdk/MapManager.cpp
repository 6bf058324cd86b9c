#include "platform/sdk/MapManager.h"

#include "platform/sdk/DesktopMapManager.h"

namespace sdk {

namespace {
std::shared_ptr<MapManager>& installed() {
  static std::shared_ptr<MapManager> manager = std::make_shared<DesktopMapManager>();
  return manager;
}
}  // namespace

MapManager& MapManager::shared() { return *installed(); }

void MapManager::install(std::shared_ptr<MapManager> manager) {
  installed() = manager ? std::move(manager) : std::make_shared<DesktopMapManager>();
}

}  // namespace sdk
