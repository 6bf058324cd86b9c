#pragma once

#include <string>

// What log-in and registration tell the service about the device, so that it can list the
// account's common devices: a stable device name and "ios " followed by the system version.
// The configuration may fix either ("device.name", "device.systemVersion").
class UJDeviceInfo {
 public:
  static std::string phoneModel();
  static std::string phoneOs();
};
