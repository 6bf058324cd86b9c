/*
 * Wraps a push given as JSON text into launch options and takes it out again, both under the same
 * key.
 */
#include "platform/sdk/LaunchOptions.h"

namespace sdk {

std::optional<Json> LaunchOptions::fromPushArgument(const std::string& jsonText, std::string* error) {
  auto payload = foundation::parseJson(jsonText);
  // Valid JSON that is no object, such as [1], is refused too; `payload` then tells which reason
  // to give.
  if (!payload || !payload->is_object()) {
    if (error) {
      *error = payload ? "the push must be a JSON object, such as {\"topage\":\"shop\",\"id\":\"12\"}"
               : foundation::nestsTooDeeply(jsonText) ? "the push nests too deeply"
                                                      : "the push is not valid JSON";
    }
    return std::nullopt;
  }
  return Json{{kRemoteNotificationKey, *payload}};
}

// Launch options that are not an object count as holding no push.
Json LaunchOptions::remoteNotification(const Json& launchOptions) {
  if (!launchOptions.is_object()) return Json();
  auto it = launchOptions.find(kRemoteNotificationKey);
  return it == launchOptions.end() ? Json() : *it;
}

}  // namespace sdk
