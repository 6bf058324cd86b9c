/*
 * Holds the push service in force, created as the desktop one on first use and replaced as a whole
 * by install().
 */
#include "platform/sdk/Push.h"

#include "platform/sdk/DesktopPush.h"

namespace sdk {

namespace {
std::shared_ptr<Push>& installedPush() {
  static std::shared_ptr<Push> push = std::make_shared<DesktopPush>();
  return push;
}
}  // namespace

Push& Push::shared() { return *installedPush(); }

void Push::install(std::shared_ptr<Push> push) {
  installedPush() = push ? std::move(push) : std::make_shared<DesktopPush>();
}

}  // namespace sdk
