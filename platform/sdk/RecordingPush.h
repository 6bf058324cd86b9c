/*
 * A push service for tests that stores what it is told and lets the test decide what it answers.
 * Calls that expect no answer are appended to vectors, while token and binding requests go through
 * two separate answer queues, fed by the script and release methods. The readers then show what
 * the app did.
 */
#pragma once

#include "platform/sdk/AnswerQueue.h"
#include "platform/sdk/Push.h"

#include <vector>

namespace sdk {

// For tests: records every call. The device token and channel binding answer with scripted
// answers (at once or after a delay), or are held until the test releases them.
class RecordingPush : public Push {
 public:
  struct Registration {
    Json launchOptions;
    std::string apiKey;
    int pushMode = 0;
    bool isDebug = false;
  };
  // Both fields go to the handler as they stand; nothing here makes a token and an error exclude
  // each other.
  struct TokenAnswer {
    std::optional<std::string> deviceToken;
    std::optional<Error> error;
  };
  struct BindAnswer {
    // Starts as an empty object, so a failure scripted with only an error still hands the handler
    // an object rather than null.
    Json result = Json::object();
    std::optional<Error> error;
  };
  struct Notice {
    LocalNotification notification;
    std::optional<std::string> identifierKey;
  };

  void registerForRemoteNotifications(TokenHandler handler) override;
  void registerChannel(const Json& launchOptions, const std::string& apiKey, int pushMode, bool isDebug) override;
  void registerDeviceToken(const std::string& deviceToken) override { tokens_.push_back(deviceToken); }
  void bindChannelWithCompleteHandler(BindHandler handler) override;
  void handleNotification(const Json& userInfo) override { handled_.push_back(userInfo); }
  void showLocalNotificationAtFront(const LocalNotification& notification,
                                    const std::optional<std::string>& identifierKey) override {
    notices_.push_back({notification, identifierKey});
  }

  void scriptToken(const TokenAnswer& answer, double delay = 0) { tokenAnswers_.script(answer, delay); }
  bool releaseToken(const TokenAnswer& answer) { return tokenAnswers_.release(answer); }
  void scriptBind(const BindAnswer& answer, double delay = 0) { bindAnswers_.script(answer, delay); }
  bool releaseBind(const BindAnswer& answer) { return bindAnswers_.release(answer); }
  size_t heldBinds() const { return bindAnswers_.heldCount(); }
  // A successful binding that answers this channel id.
  static BindAnswer channel(const std::string& channelId) { return {{{"channel_id", channelId}}, std::nullopt}; }

  // These readers return references to the live vectors: later calls show up in them, but a
  // reference to a single element may not outlast the next append.
  const std::vector<Registration>& registrations() const { return registrations_; }
  const std::vector<std::string>& deviceTokens() const { return tokens_; }
  const std::vector<Json>& handledNotifications() const { return handled_; }
  const std::vector<Notice>& localNotices() const { return notices_; }
  int tokenRequests() const { return tokenRequests_; }
  int bindRequests() const { return bindRequests_; }

 private:
  // With a queue for each kind of request, a scripted token answer cannot be used up by a binding
  // request.
  AnswerQueue<TokenAnswer> tokenAnswers_;
  AnswerQueue<BindAnswer> bindAnswers_;
  std::vector<Registration> registrations_;
  std::vector<std::string> tokens_;
  std::vector<Json> handled_;
  std::vector<Notice> notices_;
  int tokenRequests_ = 0;
  int bindRequests_ = 0;
};

}  // namespace sdk
