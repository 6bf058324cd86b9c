#pragma once

#include "platform/sdk/Push.h"

#include <filesystem>
#include <vector>

namespace sdk {

// The push service on a desktop, where no push reaches the machine. The device token is made
// once and kept in "push_device_token" in the data directory; binding answers a channel id
// derived from the API key and the token (19 digits, stable across runs), or an error when no
// token was handed over or the channel was never registered. Received pushes are logged and
// kept; a local notification goes to the notice presenter (the UI's), else to the log.
class DesktopPush : public Push {
 public:
  using NoticePresenter = std::function<void(const LocalNotification&)>;

  void registerForRemoteNotifications(TokenHandler handler) override;
  void registerChannel(const Json& launchOptions, const std::string& apiKey, int pushMode, bool isDebug) override;
  void registerDeviceToken(const std::string& deviceToken) override;
  void bindChannelWithCompleteHandler(BindHandler handler) override;
  void handleNotification(const Json& userInfo) override;
  void showLocalNotificationAtFront(const LocalNotification& notification,
                                    const std::optional<std::string>& identifierKey) override;

  void setNoticePresenter(NoticePresenter presenter) { presenter_ = std::move(presenter); }
  const std::vector<Json>& received() const { return received_; }

  static std::filesystem::path tokenFile();
  static std::string channelIdFor(const std::string& apiKey, const std::string& deviceToken);

 private:
  bool registered_ = false;
  std::string apiKey_;
  std::string deviceToken_;
  std::vector<Json> received_;
  NoticePresenter presenter_;
};

}  // namespace sdk
