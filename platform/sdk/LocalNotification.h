#pragma once

#include "platform/foundation/Json.h"

#include <string>

namespace sdk {

// A notice the app shows itself (a local notification).
struct LocalNotification {
  std::string alertTitle;
  std::string alertBody;
  std::string soundName;
  Json userInfo;  // null when none
};

}  // namespace sdk
