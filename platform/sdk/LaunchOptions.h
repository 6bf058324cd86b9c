#pragma once

#include "platform/foundation/Json.h"

#include <optional>
#include <string>

namespace sdk {

// What the app was launched with: a JSON object; a push that launched the app is under
// kRemoteNotificationKey. On a desktop the push comes from the command line (--push JSON).
class LaunchOptions {
 public:
  static constexpr const char* kRemoteNotificationKey = "remoteNotification";

  // Launch options carrying the push given as JSON text. Absent, with a readable reason in
  // `error` when given, unless the text is a JSON object (nesting at most
  // foundation::kMaxJsonDepth deep).
  static std::optional<Json> fromPushArgument(const std::string& jsonText, std::string* error = nullptr);
  // The launching push of launch options; null when there is none.
  static Json remoteNotification(const Json& launchOptions);
};

}  // namespace sdk
