// The launch sequence with recording stand-ins of the outside packages, the map start's two
// outcomes, the URL hand-off and the small delegate answers.
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/LaunchOptions.h"
#include "platform/sdk/Payment.h"
#include "shell/UJGuideViewController.h"
#include "tests/shell/RKAppDelegateFixture.h"

#include <gmock/gmock.h>

#include <cctype>

namespace shelltest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// One list of what the stand-ins were asked, in the order asked.
using Journal = std::shared_ptr<std::vector<std::string>>;

// Like the other journal classes here, it writes its line and then passes the call to its base
// class, so the order is noted and the scripted behaviour remains. The line comes before the
// base's answer, so a start that fails is listed too.
class JournalMap : public sdk::ScriptedMapManager {
 public:
  explicit JournalMap(Journal journal) : journal_(std::move(journal)) {}
  bool start(const std::string& key) override {
    journal_->push_back("map " + key);
    return ScriptedMapManager::start(key);
  }

 private:
  Journal journal_;
};

class JournalLocation : public sdk::ScriptedLocationService {
 public:
  explicit JournalLocation(Journal journal) : journal_(std::move(journal)) {}

 protected:
  void didStart() override {
    journal_->push_back("location");
    ScriptedLocationService::didStart();
  }

 private:
  Journal journal_;
};

class JournalAnalytics : public sdk::RecordingAnalytics {
 public:
  explicit JournalAnalytics(Journal journal) : journal_(std::move(journal)) {}

 protected:
  // The line is named after the record's type, so a record of type "start" is listed as "analytics
  // start". A record without a type would leave the name empty.
  void write(const Json& record) override {
    journal_->push_back("analytics " + record.value("type", std::string()));
    RecordingAnalytics::write(record);
  }

 private:
  Journal journal_;
};

// Besides the order of calls, this one notes the state of the app at the time of a call. It holds
// the window by reference to read its current root, so the window must be alive whenever a push is
// handled.
class JournalPush : public sdk::RecordingPush {
 public:
  JournalPush(Journal journal, const ui::Window& window) : journal_(std::move(journal)), window_(window) {}
  void registerForRemoteNotifications(TokenHandler handler) override {
    // The version list is asked for before the notification registration.
    journal_->push_back("notifications, requests in flight: " +
                        std::to_string(RKHTTPClient::shareInstance().pendingRequestCount()));
    RecordingPush::registerForRemoteNotifications(std::move(handler));
  }
  void registerChannel(const Json& launchOptions, const std::string& apiKey, int pushMode, bool isDebug) override {
    journal_->push_back("push channel " + apiKey);
    RecordingPush::registerChannel(launchOptions, apiKey, pushMode, isDebug);
  }
  // The badge and the root are read inside the call, because the launch changes both right
  // afterwards and the end state could not tell which came first.
  void handleNotification(const Json& userInfo) override {
    journal_->push_back("push handled, badge " +
                        std::to_string(ui::Application::shared().applicationIconBadgeNumber()) +
                        (window_.rootViewController() ? ", root set" : ", no root"));
    RecordingPush::handleNotification(userInfo);
  }

 private:
  Journal journal_;
  const ui::Window& window_;
};

// Sets the outside keys before a test launches, since the launch reads them from the
// configuration. The values differ from one another, so a key given to the wrong package fails a
// comparison; the app key is expected in both analytics and share.
class LaunchTest : public AppDelegateTest {
 protected:
  void SetUp() override {
    AppDelegateTest::SetUp();
    auto& config = foundation::Configuration::shared();
    config.setValue("sdk.mapKey", "MAPKEY0123456789abcdefgh");
    config.setValue("sdk.pushApiKey", "PUSHKEY0123456789abcdefg");
    config.setValue("sdk.appKey", "0123456789abcdef01234567");
    config.setValue("sdk.wechatAppId", "wx0123456789abcdef");
    config.setValue("sdk.wechatAppSecret", "0123456789abcdef0123456789abcdef");
    config.setValue("sdk.qqAppId", "1104901234");
    config.setValue("sdk.qqAppKey", "QQKEY0123456789a");
    config.setValue("sdk.shareSiteUrl", "http://www.orvalo.com.cn");
  }
};

TEST_F(LaunchTest, StepsRunInOrderWithTheConfiguredKeys) {
  auto journal = std::make_shared<std::vector<std::string>>();
  // The journal versions replace the scripted services of the fixture, so this test reads its
  // results from its own pointers and not from sdks.
  sdk::MapManager::install(std::make_shared<JournalMap>(journal));
  auto location = std::make_shared<JournalLocation>(journal);
  sdk::LocationService::install(location);
  auto analytics = std::make_shared<JournalAnalytics>(journal);
  sdk::Analytics::install(analytics);
  auto push = std::make_shared<JournalPush>(journal, *window);
  sdk::Push::install(push);
  // A badge other than zero makes the order visible: the journal must show 7 when the push is
  // handled, and the check after the launch must find 0.
  ui::Application::shared().setApplicationIconBadgeNumber(7);
  ui::Application::shared().setStatusBarHidden(true);

  Json launchOptions = *sdk::LaunchOptions::fromPushArgument(R"({"topage":"shop","id":"12"})");
  EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(launchOptions));

  EXPECT_THAT(*journal,
              ElementsAre("map MAPKEY0123456789abcdefgh", "location", "analytics start", "analytics appVersion",
                          "analytics encryption", "notifications, requests in flight: 1",
                          "push channel PUSHKEY0123456789abcdefg", "push handled, badge 7, no root"));
  // Then the badge, then the first screen.
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
  // The guide flag is not set in this test, so the guide comes first, even though the launch was
  // by a push for the shop.
  EXPECT_NE(dynamic_cast<UJGuideViewController*>(root()), nullptr);
  EXPECT_EQ(ui::Application::shared().statusBarStyle(), ui::StatusBarStyle::LightContent);

  // Reading with at(0) throws if no such record was written, which fails the test instead of
  // reading beyond the end.
  Json start = analytics->recordsOfType("start").at(0);
  EXPECT_EQ(start["appKey"], "0123456789abcdef01234567");
  EXPECT_EQ(start["reportPolicy"], 1);
  EXPECT_TRUE(start["channel"].is_null());
  EXPECT_EQ(analytics->recordsOfType("appVersion").at(0)["version"], foundation::Bundle::shortVersion());
  EXPECT_EQ(analytics->recordsOfType("encryption").at(0)["enabled"], true);

  auto& share = sdk::Share::shared();
  EXPECT_EQ(share.appKey(), "0123456789abcdef01234567");
  EXPECT_EQ(share.wechat().appId, "wx0123456789abcdef");
  EXPECT_EQ(share.wechat().secret, "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(share.qq().appId, "1104901234");
  EXPECT_EQ(share.qq().secret, "QQKEY0123456789a");
  EXPECT_EQ(share.qq().url, "http://www.orvalo.com.cn");

  // The count is asserted first, as the lines below index the first registration.
  ASSERT_EQ(push->registrations().size(), 1u);
  EXPECT_EQ(push->registrations()[0].launchOptions, launchOptions);
  EXPECT_EQ(push->registrations()[0].pushMode, sdk::kPushModeProduction);
  EXPECT_FALSE(push->registrations()[0].isDebug);
  EXPECT_THAT(push->handledNotifications(), ElementsAre(Json{{"topage", "shop"}, {"id", "12"}}));

  // The request reaches the local service in its own time, so the test waits before it looks at
  // the headers. The version list is expected to be asked for without a signature.
  EXPECT_TRUE(waitForRequests("GET", "/v2/api/resources/resources_version"));
  EXPECT_FALSE(service().lastRequest("/v2/api/resources/resources_version")->header("signature"));
}

// The options are a null value here, not an empty object, and the launch must accept that. With
// the guide seen and nobody logged in, the first screen is the login entry.
TEST_F(LaunchTest, WithoutLaunchOptionsTheBadgeIsClearedAndTheFirstScreenChosen) {
  guideSeen();
  ui::Application::shared().setApplicationIconBadgeNumber(3);
  EXPECT_TRUE(delegate->didFinishLaunchingWithOptions(Json()));
  EXPECT_TRUE(sdks.push->handledNotifications().empty());
  EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
  EXPECT_TRUE(showsLoginEntry());
}

// The key is tried exactly once, and the failure holds back only the location service: the first
// screen is still chosen.
TEST_F(LaunchTest, AMapStartThatFailsLeavesTheLocationServiceOff) {
  sdks.mapManager->setStartSucceeds(false);
  delegate->didFinishLaunchingWithOptions(Json::object());
  EXPECT_THAT(sdks.mapManager->startedKeys(), ElementsAre("MAPKEY0123456789abcdefgh"));
  EXPECT_EQ(sdks.location->startCount(), 0);
  EXPECT_NE(dynamic_cast<UJGuideViewController*>(root()), nullptr);  // the launch goes on
}

// Calls the map step alone, without a launch, so the one location start can come only from the
// successful map start.
TEST_F(LaunchTest, AMapStartThatSucceedsStartsTheLocationService) {
  delegate->startMapManger();
  EXPECT_EQ(sdks.location->startCount(), 1);
}

TEST_F(LaunchTest, AFailedVersionListChangesNothing) {
  // The reply carries no data, only a message.
  service().route("GET", "/v2/api/resources/resources_version", devservice::Reply::envelope(nullptr, 0, "维护中"));
  // Values stored in advance make a wrongful write visible; with empty storage, an untouched
  // version could not be told from a removed one.
  defaults().setObject(RKAppDelegate::kWorksKey, Json{{"works", Json::array()}});
  defaults().setObject(RKAppDelegate::kWorksVersionKey, "3");
  delegate->didFinishLaunchingWithOptions(Json::object());
  ASSERT_TRUE(waitForRequests("GET", "/v2/api/resources/resources_version"));
  // That the request arrived is not enough. The answer must be back as well before its lack of
  // effect can be checked, so the test waits until nothing is pending.
  ASSERT_TRUE(testsupport::waitUntil([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
  // Exactly one request in total means that the failed version list was not followed by a
  // download.
  EXPECT_EQ(service().requestCount(), 1u);
  EXPECT_EQ(defaults().objectForKey(RKAppDelegate::kWorksVersionKey), "3");
}

// ---- URL hand-off ----

struct OpenedURL {
  std::string url;
  // Whether the waiting order receives its result.
  bool reachesPayment;
  // What openURL returns. It is the share package's answer, so a payment result gives false
  // although it was taken.
  bool shareAnswer;
};

class OpenURLTest : public LaunchTest, public ::testing::WithParamInterface<OpenedURL> {};

TEST_P(OpenURLTest, OnlyThePaymentResultSchemeReachesThePayment) {
  // The options hold no push here, and the later checks look only at the payment and at the
  // returned value.
  delegate->didFinishLaunchingWithOptions(Json::object());  // configures the share handlers
  std::vector<Json> results;
  // An order has to be waiting, or a result would have no callback to run. The waiting count is
  // then 1 and drops to 0 only if the result gets through.
  sdk::Payment::defaultService().payOrder("order", RKAppDelegate::kPaymentReturnScheme,
                                          [&](const Json& result) { results.push_back(result); });
  const OpenedURL& opened = GetParam();
  EXPECT_EQ(delegate->openURL(opened.url, std::string("com.example.app"), Json()), opened.shareAnswer);
  // One turn of the clock gives a result that was passed on the chance to arrive before the lists
  // are counted.
  clock().advance(0);
  EXPECT_EQ(results.size(), opened.reachesPayment ? 1u : 0u) << opened.url;
  EXPECT_EQ(sdk::Payment::defaultService().waitingCount(), opened.reachesPayment ? 0u : 1u);
}

// Builds the same successful result for whichever scheme is given, so that the scheme is the only
// difference between those cases.
std::string resultFor(const std::string& scheme) {
  return sdk::Payment::resultURL(scheme, sdk::Payment::result("9000", "付款成功"));
}

// The scheme and the content must both fit. A complete result under the wx scheme goes to the
// share and leaves the order waiting, and the right scheme with a share address instead of a
// result doesn't reach the payment either.
INSTANTIATE_TEST_SUITE_P(Urls, OpenURLTest,
                         ::testing::Values(OpenedURL{resultFor("RKOrvalo"), true, false},
                                           OpenedURL{resultFor("rkorvalo"), true, false},  // schemes ignore case
                                           OpenedURL{resultFor("evilapp"), false, false},
                                           OpenedURL{resultFor("wx0123456789abcdef"), false, true},
                                           OpenedURL{"RKOrvalo://share/?x=1", false, false},
                                           OpenedURL{"wx0123456789abcdef://platformId=wechat", false, true},
                                           OpenedURL{"not a url", false, false}));

struct UnawaitedResult {
  const char* name;
  Json result;
  std::string loggedStatus;  // what of the status the line shows
  // GoogleTest finds this by argument lookup and prints the short name; otherwise a failure
  // message could contain a value of 100,000 characters.
  friend void PrintTo(const UnawaitedResult& c, std::ostream* os) { *os << c.name; }
};

class UnawaitedPaymentResultTest : public LaunchTest, public ::testing::WithParamInterface<UnawaitedResult> {};

// The line says a result came and its status; the order string and its signature stay out, and
// no result makes the line long.
TEST_P(UnawaitedPaymentResultTest, OnlyItsStatusIsLoggedAndTheLineStaysShort) {
  const UnawaitedResult& c = GetParam();
  // Lines from the setup may already be in the list, so the test compares with the count before
  // the call.
  const size_t before = logLines.size();
  // No order was placed beforehand, so nobody waits for this result and it ends up in the log.
  delegate->openURL(sdk::Payment::resultURL("RKOrvalo", c.result), std::nullopt, Json());
  clock().advance(0);
  // Exactly one new line is required before the last one is read; with an empty list, back() would
  // be undefined.
  ASSERT_EQ(logLines.size(), before + 1) << c.name;
  const std::string& line = logLines.back();
  // Searching backwards from position 0 can match only at the very start, which makes this a test
  // of the prefix.
  EXPECT_EQ(line.rfind("result = ", 0), 0u) << line;
  EXPECT_THAT(line, HasSubstr(c.loggedStatus)) << c.name;
  EXPECT_LT(line.size(), 120u) << c.name;
  // The text of the order holds "sign=" once, and "sign_type=" doesn't match it, so a hit would
  // mean that the signature itself was logged.
  EXPECT_EQ(line.find("sign="), std::string::npos) << line;
  EXPECT_EQ(line.find("memo"), std::string::npos) << line;
}

// An order string with a signature, placed in each result so that the log check has something to
// find if the order were written out.
const std::string kSignedOrder =
    "partner=\"2088000000000000\"&out_trade_no=\"T1\"&total_fee=\"0.01\"&sign=\"c2lnbmF0dXJl\"&sign_type=\"RSA\"";

// The first two cases expect the closing quote, because a short status is shown whole even beside
// a huge memo. The third leaves it out: a status of 100,000 nines must be cut, so only the opening
// quote and the first digits are certain.
INSTANTIATE_TEST_SUITE_P(
    Results, UnawaitedPaymentResultTest,
    ::testing::Values(
        UnawaitedResult{"plain", sdk::Payment::result("9000", "付款成功", kSignedOrder), "\"9000\""},
        UnawaitedResult{"a 100 kB memo", sdk::Payment::result("6001", std::string(100000, 'm'), kSignedOrder),
                        "\"6001\""},
        UnawaitedResult{"a 100 kB status", sdk::Payment::result(std::string(100000, '9'), "", kSignedOrder),
                        "\"9999"}),
    [](const auto& info) {
      std::string name;
      // GoogleTest accepts only letters, digits and underscores in these names, so "a 100 kB memo"
      // becomes "a_100_kB_memo". The cast is needed because isalnum is undefined for negative char
      // values.
      for (char ch : std::string(info.param.name)) name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return name;
    });

// Two activations must count as 2, so each one is passed on and not just the first. Extensions are
// refused whatever the identifier, even an empty one.
TEST_F(LaunchTest, BecomingActiveTellsTheShareAndExtensionsAreRefused) {
  delegate->applicationDidBecomeActive();
  delegate->applicationDidBecomeActive();
  EXPECT_EQ(sdks.share->becameActiveCount(), 2);
  EXPECT_FALSE(delegate->shouldAllowExtensionPointIdentifier("com.apple.keyboard-service"));
  EXPECT_FALSE(delegate->shouldAllowExtensionPointIdentifier(""));
}

}  // namespace
}  // namespace shelltest
