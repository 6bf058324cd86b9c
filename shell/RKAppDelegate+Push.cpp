// Notification registration, the push channel and the launching push of the app delegate.
#include "api/RKLog.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Push.h"
#include "shell/RKAppDelegate.h"

void RKAppDelegate::registerUserNotificationSettings() {
  // Badge, sound and alert, no categories. The desktop confirms the settings at once.
  didRegisterUserNotificationSettings();
}

void RKAppDelegate::didRegisterUserNotificationSettings() {
  std::weak_ptr<RKAppDelegate> weak = weak_from_this();
  sdk::Push::shared().registerForRemoteNotifications([weak](const std::optional<std::string>& deviceToken,
                                                            const std::optional<sdk::Error>& error) {
    auto self = weak.lock();
    if (!self) return;
    if (deviceToken && !error) {
      self->didRegisterForRemoteNotificationsWithDeviceToken(*deviceToken);
    } else {
      self->didFailToRegisterForRemoteNotificationsWithError(error.value_or(sdk::Error{"push", 0, "no device token"}));
    }
  });
}

void RKAppDelegate::didRegisterForRemoteNotificationsWithDeviceToken(const std::string& deviceToken) {
  auto& push = sdk::Push::shared();
  push.registerDeviceToken(deviceToken);
  const void* object = this;  // the notice's object, compared by identity only
  push.bindChannelWithCompleteHandler([object](const Json& result, const std::optional<sdk::Error>&) {
    Json channel = result.is_object() ? result.value("channel_id", Json()) : Json();
    if (channel.is_number()) channel = channel.dump();
    if (channel.is_string()) {
      auto& defaults = foundation::UserDefaults::standardUserDefaults();
      defaults.setObject(kBPushChannelIdKey, channel);
      defaults.synchronize();
    }
    // Also without a channel: the home screen then sends the one it had.
    foundation::NotificationCenter::defaultCenter().postNotification(kChannelIdUpdateNotification, object);
  });
}

void RKAppDelegate::didReceiveRemoteNotification(const Json& userInfo) {
  sdk::Push::shared().handleNotification(userInfo);
}

void RKAppDelegate::didReceiveLocalNotification(const sdk::LocalNotification& notification) {
  sdk::Push::shared().showLocalNotificationAtFront(notification, std::nullopt);
}

void RKAppDelegate::recordLaunchingPush(const Json& userInfo) {
  sdk::Push::shared().handleNotification(userInfo);
  if (!userInfo.is_object()) return;
  auto target = userInfo.find("topage");
  if (target == userInfo.end()) return;
  // Only the two targets a screen opens are kept: any other would stay recorded for good and
  // leave an earlier push's tab in force.
  int tab = 0;
  if (*target == kPushTargetWithdrawal) tab = kWalletTabIndex;
  if (*target == kPushTargetShop) tab = kMineTabIndex;
  if (tab == 0) {
    RKLog::write("a launching push for " + foundation::toJsonExcerpt(*target, 64) + " opens nothing; not recorded");
    return;
  }
  auto& defaults = foundation::UserDefaults::standardUserDefaults();
  defaults.setObject(kHasNotifKey, true);
  defaults.setObject(kNotifTypeKey, *target);
  defaults.setObject(kNotifContentIdKey, userInfo.value("id", Json()));
  defaults.setObject(kResetTabBarKey, tab);
  defaults.synchronize();
}
