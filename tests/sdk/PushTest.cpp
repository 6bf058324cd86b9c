/*
 * Checks the way of a push from the command line into launch options, and the two push services
 * that take registration, device token, channel binding and local notices. The recording service
 * keeps every call for inspection and holds a binding until the test releases or scripts an
 * answer. The desktop service makes a token that survives in a file and derives a channel id from
 * the API key and that token. Binding needs registration and a token first, and its answers arrive
 * when the clock runs.
 */
#include "platform/sdk/DesktopPush.h"
#include "platform/sdk/LaunchOptions.h"
#include "platform/sdk/RecordingPush.h"
#include "tests/sdk/SdkTest.h"

#include <fstream>

namespace {

using sdk::LaunchOptions;

// One answer to a binding call. A failure carries an error and may still carry a result, so tests
// check both fields.
struct Bound {
  Json result;
  std::optional<sdk::Error> error;
};

class PushTest : public sdktest::SdkTest {
 protected:
  sdk::Push::BindHandler collect() {
    // Copies both arguments, since they are references that need not outlive the call.
    return [this](const Json& result, const std::optional<sdk::Error>& error) { bound.push_back({result, error}); };
  }
  std::vector<Bound> bound;
};

TEST_F(PushTest, LaunchOptionsCarryThePushGivenOnTheCommandLine) {
  auto options = LaunchOptions::fromPushArgument(R"({"topage":"withdrawal","id":"T2024"})");
  ASSERT_TRUE(options);
  // The payload is wrapped for launch and has to come out unchanged, with no key added or lost.
  EXPECT_EQ(LaunchOptions::remoteNotification(*options), (Json{{"topage", "withdrawal"}, {"id", "T2024"}}));

  // The brackets balance, so this is well-formed JSON. It is refused for its 100000 levels of
  // nesting alone, which is why it expects another reason than the broken texts.
  const std::string deep = "{\"topage\":\"shop\",\"id\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  struct Case {
    std::string text;
    const char* reasonPart;
  } bad[] = {{"", "not valid JSON"}, {"{topage: shop}", "not valid JSON"}, {"[1,2]", "JSON object"},
             {"\"shop\"", "JSON object"}, {deep, "nests too deeply"}};
  // Failure messages show only the first 40 characters, because the nested case is over 200000
  // characters long.
  for (const Case& c : bad) {
    std::string reason;
    EXPECT_FALSE(LaunchOptions::fromPushArgument(c.text, &reason)) << c.text.substr(0, 40);
    EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.text.substr(0, 40) << ": " << reason;
  }
  // Null options and options without a push both give null, so a caller needs just one check for a
  // launch that no push caused.
  EXPECT_TRUE(LaunchOptions::remoteNotification(Json()).is_null());
  EXPECT_TRUE(LaunchOptions::remoteNotification(Json{{"other", 1}}).is_null());
}

TEST_F(PushTest, RecorderKeepsCallsAndAnswersBindingOnTheMainQueue) {
  sdk::RecordingPush push;
  auto launch = *LaunchOptions::fromPushArgument(R"({"topage":"shop","id":7})");
  push.registerChannel(launch, "key24", sdk::kPushModeProduction, false);
  push.handleNotification(LaunchOptions::remoteNotification(launch));
  push.registerDeviceToken("abcd");
  push.bindChannelWithCompleteHandler(collect());
  // The second member is the alert body, the only text checked below.
  push.showLocalNotificationAtFront({"", "到店提醒", "", Json()}, std::nullopt);

  ASSERT_EQ(push.registrations().size(), 1u);
  EXPECT_EQ(push.registrations()[0].apiKey, "key24");
  EXPECT_EQ(push.registrations()[0].pushMode, sdk::kPushModeProduction);
  EXPECT_EQ(push.registrations()[0].launchOptions, launch);
  // at throws if nothing was recorded, so a missing call fails the test instead of reading past
  // the end.
  EXPECT_EQ(push.handledNotifications().at(0)["id"], 7);
  EXPECT_EQ(push.deviceTokens(), std::vector<std::string>{"abcd"});
  EXPECT_EQ(push.localNotices().at(0).notification.alertBody, "到店提醒");

  // The binding waits for its answer.
  clock().advance(30);
  EXPECT_TRUE(bound.empty());
  // Releasing answers the held binding but only queues the call, hence the second check for an
  // empty list before the clock runs.
  EXPECT_TRUE(push.releaseBind(sdk::RecordingPush::channel("3141592653589793238")));
  EXPECT_TRUE(bound.empty());
  clock().runPending();
  ASSERT_EQ(bound.size(), 1u);
  EXPECT_EQ(bound[0].result["channel_id"], "3141592653589793238");
  EXPECT_FALSE(bound[0].error);

  // A scripted failure without a channel.
  push.scriptBind({Json::object(), sdk::Error{"push", 30607, "bind failed"}}, 1.5);
  push.bindChannelWithCompleteHandler(collect());
  clock().advance(1.0);
  EXPECT_EQ(bound.size(), 1u);
  clock().advance(0.5);
  ASSERT_EQ(bound.size(), 2u);
  EXPECT_FALSE(bound[1].result.contains("channel_id"));
  EXPECT_EQ(bound[1].error->code, 30607);
}

TEST_F(PushTest, DesktopTokenIsKeptAcrossRuns) {
  std::optional<std::string> first, second;
  // Each temporary service stands for one run of the program and is gone at the end of its
  // statement, before the clock delivers the token. The callback must therefore not depend on the
  // service, and the second token can match only if it was stored outside the object.
  sdk::DesktopPush().registerForRemoteNotifications(
      [&](const std::optional<std::string>& token, const std::optional<sdk::Error>&) { first = token; });
  clock().runPending();
  ASSERT_TRUE(first);
  // The token is 32 bytes written as 64 lowercase hex digits.
  EXPECT_EQ(first->size(), 64u);
  EXPECT_EQ(first->find_first_not_of("0123456789abcdef"), std::string::npos);

  sdk::DesktopPush().registerForRemoteNotifications(
      [&](const std::optional<std::string>& token, const std::optional<sdk::Error>&) { second = token; });
  clock().runPending();
  EXPECT_EQ(second, first);

  // A damaged file gives a new token.
  std::ofstream(sdk::DesktopPush::tokenFile(), std::ios::trunc) << "garbage";
  sdk::DesktopPush().registerForRemoteNotifications(
      [&](const std::optional<std::string>& token, const std::optional<sdk::Error>&) { second = token; });
  clock().runPending();
  ASSERT_TRUE(second);
  EXPECT_NE(second, first);
  EXPECT_EQ(second->size(), 64u);
}

TEST_F(PushTest, DesktopBindsAChannelOnlyAfterRegistrationAndToken) {
  sdk::DesktopPush push;
  // Three bindings at three stages: before registration, registered without a token, and with
  // both. The first two must fail even though everything is in place by the time the answers are
  // delivered, so the check is made at the call.
  push.bindChannelWithCompleteHandler(collect());
  push.registerChannel(Json(), "", sdk::kPushModeProduction, false);
  push.bindChannelWithCompleteHandler(collect());
  push.registerDeviceToken(std::string(64, 'a'));
  push.bindChannelWithCompleteHandler(collect());
  EXPECT_TRUE(bound.empty());
  clock().runPending();
  ASSERT_EQ(bound.size(), 3u);
  EXPECT_TRUE(bound[0].error);
  EXPECT_TRUE(bound[1].error);
  EXPECT_FALSE(bound[0].result.contains("channel_id"));
  ASSERT_FALSE(bound[2].error);
  std::string channel = bound[2].result["channel_id"];
  // The id is a string of 19 decimal digits.
  EXPECT_EQ(channel.size(), 19u);
  EXPECT_EQ(channel.find_first_not_of("0123456789"), std::string::npos);
  // The same key and token always give the same id, while another token gives a different one. The
  // id can thus be recomputed and needs no storage.
  EXPECT_EQ(channel, sdk::DesktopPush::channelIdFor("", std::string(64, 'a')));
  EXPECT_NE(channel, sdk::DesktopPush::channelIdFor("", std::string(64, 'b')));
}

TEST_F(PushTest, DesktopNoticesGoToThePresenter) {
  sdk::DesktopPush push;
  std::vector<std::string> shown;
  push.showLocalNotificationAtFront({"t", "silent", "", Json()}, std::nullopt);  // no presenter: logged only
  push.setNoticePresenter([&](const sdk::LocalNotification& n) { shown.push_back(n.alertBody); });
  push.showLocalNotificationAtFront({"t", "到店提醒", "", Json{{"id", 1}}}, std::nullopt);
  // The notice sent before the presenter was set is not shown afterwards. The presenter is called
  // directly, without a turn of the clock.
  EXPECT_EQ(shown, std::vector<std::string>{"到店提醒"});
  push.handleNotification(Json{{"topage", "shop"}});
  EXPECT_EQ(push.received().size(), 1u);
}

}  // namespace
