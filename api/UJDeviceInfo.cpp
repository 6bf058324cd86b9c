/*
 * Reads the device name and system version from the configuration, else from the operating system,
 * else falls back to a fixed text.
 */
#include "api/UJDeviceInfo.h"

#include "platform/foundation/Configuration.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <climits>

std::string UJDeviceInfo::phoneModel() {
  std::string configured = foundation::Configuration::shared().text("device.name");
  if (!configured.empty()) return configured;
  // Zero-filled with one byte held back, so a cut name still ends.
  char name[HOST_NAME_MAX + 1] = {};
  if (gethostname(name, sizeof name - 1) == 0 && name[0] != '\0') return name;
  return "Orvalo desktop";
}

std::string UJDeviceInfo::phoneOs() {
  std::string version = foundation::Configuration::shared().text("device.systemVersion");
  if (version.empty()) {
    utsname system{};
    version = uname(&system) == 0 ? system.release : "0";
  }
  return "ios " + version;
}
