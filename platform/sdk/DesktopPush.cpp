/*
 * Stands in for a push service by making its own device token and deriving a channel id from it.
 * registerForRemoteNotifications() only hands the token to its handler; the caller passes it back
 * through registerDeviceToken(), and registerChannel() must also have run before a bind can
 * succeed. Both handlers are answered through MainQueue, while incoming payloads and local notices
 * are dealt with in the call itself.
 */
#include "platform/sdk/DesktopPush.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/MainQueue.h"

#include <QDebug>
#include <QRandomGenerator>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace sdk {

namespace {

constexpr const char* kDomain = "push";
// How much of a received payload the log shows.
constexpr size_t kLoggedPayloadBytes = 256;

// Each of the 32 rounds draws 0 to 255 and prints two hex digits, so 10 becomes "0a" and the token
// has the 64 characters isToken() asks for.
std::string newToken() {
  std::string token;
  char hex[3];
  for (int i = 0; i < 32; ++i) {
    std::snprintf(hex, sizeof hex, "%02x", QRandomGenerator::system()->bounded(256));
    token += hex;
  }
  return token;
}

bool isToken(const std::string& text) {
  if (text.size() != 64) return false;
  for (char c : text) {
    // The cast matters because isxdigit is undefined for a negative char, which a damaged file
    // could hold.
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

}  // namespace

std::filesystem::path DesktopPush::tokenFile() {
  return foundation::UserDefaults::dataDirectory() / "push_device_token";
}

std::string DesktopPush::channelIdFor(const std::string& apiKey, const std::string& deviceToken) {
  // FNV-1a: the same key and token give the same channel on every run.
  std::uint64_t hash = 1469598103934665603ULL;
  // The newline keeps pairs apart that would otherwise join to the same text, such as "ab" with
  // "c" and "a" with "bc".
  for (unsigned char c : apiKey + "\n" + deviceToken) {
    hash ^= c;
    hash *= 1099511628211ULL;
  }
  char digits[24];
  // The remainder has at most 19 digits and is padded with zeros to exactly 19.
  std::snprintf(digits, sizeof digits, "%019llu",
                static_cast<unsigned long long>(hash % 10000000000000000000ULL));
  return digits;
}

void DesktopPush::registerForRemoteNotifications(TokenHandler handler) {
  std::filesystem::path file = tokenFile();
  std::string token;
  {
    std::ifstream in(file);
    std::getline(in, token);
  }
  // A missing, empty or damaged file fails this test and gets a fresh token, which also changes
  // the channel id.
  if (!isToken(token)) {
    token = newToken();
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::trunc);
    out << token << '\n';
    // A directory that could not be created shows up here too. The new token is still handed out,
    // but the next run will not find it.
    if (!out.flush()) {
      qWarning("push: cannot keep the device token in %s", file.string().c_str());
    }
  }
  MainQueue::post([handler = std::move(handler), token] {
    if (handler) handler(token, std::nullopt);
  });
}

void DesktopPush::registerChannel(const Json& launchOptions, const std::string& apiKey, int pushMode, bool isDebug) {
  registered_ = true;
  apiKey_ = apiKey;
  qInfo("push: channel registered (mode %d%s)", pushMode, isDebug ? ", debug" : "");
}

void DesktopPush::registerDeviceToken(const std::string& deviceToken) { deviceToken_ = deviceToken; }

void DesktopPush::bindChannelWithCompleteHandler(BindHandler handler) {
  Json result = Json::object();
  std::optional<Error> error;
  if (!registered_) {
    // The handler gets a failure twice: as the error and as "error_code" and "error_msg" in the
    // result.
    error = Error{kDomain, 1, "The push channel was not registered"};
  } else if (deviceToken_.empty()) {
    error = Error{kDomain, 2, "No device token was handed over"};
  } else {
    result = {{"channel_id", channelIdFor(apiKey_, deviceToken_)},
              {"user_id", channelIdFor("user", deviceToken_)},
              {"app_id", apiKey_},
              {"error_code", 0}};
  }
  if (error) result = {{"error_code", error->code}, {"error_msg", error->message}};
  MainQueue::post([handler = std::move(handler), result, error] {
    if (handler) handler(result, error);
  });
}

void DesktopPush::handleNotification(const Json& userInfo) {
  received_.push_back(userInfo);
  // A payload is the sender's to fill: the log keeps a line of it.
  qInfo("push: received %s", foundation::toJsonExcerpt(userInfo, kLoggedPayloadBytes).c_str());
}

void DesktopPush::showLocalNotificationAtFront(const LocalNotification& notification,
                                               const std::optional<std::string>&) {
  if (presenter_) {
    presenter_(notification);
    return;
  }
  qInfo("notice: %s %s", notification.alertTitle.c_str(), notification.alertBody.c_str());
}

}  // namespace sdk
