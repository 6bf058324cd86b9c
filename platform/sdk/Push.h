#pragma once

#include "platform/foundation/Json.h"
#include "platform/sdk/Error.h"
#include "platform/sdk/LocalNotification.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace sdk {

inline constexpr int kPushModeDevelopment = 0;
inline constexpr int kPushModeProduction = 1;

// The push service's SDK, and the system's remote-notification registration that hands it the
// device token. Answers (device token, channel binding) arrive on the main thread.
class Push {
 public:
  using TokenHandler = std::function<void(const std::optional<std::string>& deviceToken,
                                          const std::optional<Error>& error)>;
  // The binding result holds "channel_id" on success; error is set on failure.
  using BindHandler = std::function<void(const Json& result, const std::optional<Error>& error)>;

  virtual ~Push() = default;

  // The system's registration for remote notifications: answers with this device's token.
  virtual void registerForRemoteNotifications(TokenHandler handler) = 0;

  virtual void registerChannel(const Json& launchOptions, const std::string& apiKey, int pushMode,
                               bool isDebug) = 0;
  virtual void registerDeviceToken(const std::string& deviceToken) = 0;
  virtual void bindChannelWithCompleteHandler(BindHandler handler) = 0;
  // A push received (or one that launched the app).
  virtual void handleNotification(const Json& userInfo) = 0;
  // Shows a local notification while the app is in the foreground.
  virtual void showLocalNotificationAtFront(const LocalNotification& notification,
                                            const std::optional<std::string>& identifierKey) = 0;

  // The push in force: the desktop one unless another was installed.
  static Push& shared();
  // Installs a push (null restores the desktop one).
  static void install(std::shared_ptr<Push> push);
};

}  // namespace sdk
