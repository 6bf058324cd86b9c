/*
 * Drives the close-to-shop checker with chosen positions and a virtual clock, then compares what
 * it leaves in the stored defaults with what reaches the local service. A test stores liked ads as
 * records and calls checkWithPosition, which passes a time gate, marks the records near that
 * position with time and distance and, when a login is stored, posts the marked ones. The defaults
 * are the shared state: thresholds, last check time, token and records all live there. Replies
 * arrive later, so a test waits with settled() before it judges an upload's outcome.
 */
#include "shell/UJCloseToShopChecker.h"

#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Services.h"
#include "shell/UJLocationHelper.h"
#include "tests/support/ServiceTest.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <numbers>
#include <optional>
#include <string>

// The close-to-shop check against the local service: the time gate, marking, the signed upload
// and what a successful upload removes.

namespace {

using devservice::Reply;

// Enters the expected signature, while the phone number enters the ak header; both are compared in
// the upload test.
constexpr const char* kToken = "tok-42";
constexpr const char* kPhone = "13800138000";
constexpr const char* kUploadPath = "/v2/api/user/record_close_to_shop";
// The virtual clock's start, the tests' day of the demo, in the UTC+8 zone of the tests.
constexpr const char* kNowText = "2026-12-15 10:00:00";
const sdk::Coordinate kHere{31.2304, 121.4737};

// Nine decimals keep the rounding near 0.1 mm on the ground, well inside the 1e-3 m tolerance of
// the distance checks.
std::string degreesText(double degrees) {
  char text[32];
  std::snprintf(text, sizeof text, "%.9f", degrees);
  return text;
}

// A point `metres` due north of here: along a meridian the great-circle distance is R * Δφ.
sdk::Coordinate northOfHere(double metres) {
  // Solves distance = R * Δφ for the angle and turns it into degrees: 500 m is about 0.0045
  // degrees. A negative distance gives a point to the south.
  return {kHere.latitude + metres / sdk::kEarthMeanRadius * 180.0 / std::numbers::pi, kHere.longitude};
}

// A record as the ad detail screen writes it when a like succeeds.
Json likedAd(const std::string& id, const std::string& latitude, const std::string& longitude,
             const std::string& shopId = "s-1") {
  // An empty closeToTime means not marked yet. The coordinates are text, so the checker has to
  // parse them.
  return {{"advertisingId", id}, {"closeToTime", ""}, {"distance", ""},
          {"latitude", latitude}, {"longitude", longitude}, {"shopId", shopId}};
}
Json likedAdAt(const std::string& id, const sdk::Coordinate& shop) {
  return likedAd(id, degreesText(shop.latitude), degreesText(shop.longitude));
}

// Gives each test a fresh checker, a reachable network, a known phone number and an upload route
// that succeeds. No token is stored, so nothing is uploaded until a test calls logIn().
class UJCloseToShopCheckerTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    sdks_ = sdk::Services::installScripted();
    RKHTTPClient::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    UJDataHelper::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    RKHTTPClient::setLoginCheckHook([] {});
    // The default answer is success; a test that needs another one sets the route again.
    service().route("POST", kUploadPath, Reply::envelope(nullptr));
    defaults().setObject("USERDEFAULTS_NETWORK_STATUS", true);
    defaults().setObject(UJLoginStore::kPhoneKey, kPhone);
    defaults().synchronize();
  }
  void TearDown() override {
    // The checker belongs to this shared instance, so discarding it keeps an upload still under
    // way in one test from holding back the next.
    UJLocationHelper::discardSharedInstance();
    RKHTTPClient::shareInstance().cancelAllRequests();
    RKHTTPClient::setLoginCheckHook({});
    sdk::Services::installDesktop();
    ServiceTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }
  // Looked up on each call and not kept, because TearDown discards the instance that owns it.
  static UJCloseToShopChecker& checker() { return UJLocationHelper::shareInstance().closeToShopChecker(); }
  static void logIn() { defaults().setObject(UJLoginStore::kTokenKey, kToken); }
  static void setThresholds(const Json& metres, const Json& seconds) {
    defaults().setObject(UJCloseToShopChecker::kDistanceThresholdKey, metres);
    defaults().setObject(UJCloseToShopChecker::kTimeThresholdKey, seconds);
  }
  // Reads the whole dictionary, sets one entry and writes it back. Records are keyed by ad id, so
  // liking the same ad again replaces its record, mark included.
  static void like(const Json& record) {
    Json all = defaults().dictionaryForKey(UJLoginStore::kLikedAdKey);
    if (all.is_null()) all = Json::object();
    all[record["advertisingId"].get<std::string>()] = record;
    defaults().setObject(UJLoginStore::kLikedAdKey, all);
  }
  static Json likedAds() { return defaults().objectForKey(UJLoginStore::kLikedAdKey); }
  static Json liked(const std::string& id) { return likedAds().value(id, Json()); }
  double lastCheckTime() const { return defaults().doubleForKey(UJCloseToShopChecker::kLastCheckTimeKey); }

  // Counts every upload request of the test so far, so a loop over cases has to compare with the
  // count before.
  size_t uploads() { return service().requestCount("POST", kUploadPath); }
  // Whether the check's upload has been answered (or was never sent).
  bool settled() { return testsupport::waitUntil([] { return !checker().isUploading(); }); }

  sdk::Services::Scripted sdks_;
};

// ---- the time gate ---------------------------------------------------------------------------

TEST_F(UJCloseToShopCheckerTest, RunsOnlyWhenMoreThanTheIntervalHasPassedSinceTheLastCheck) {
  struct Case {
    const char* name;
    Json timeThreshold;  // null: none stored
    double lastCheckAgo;  // seconds before now; negative: in the future
    bool runs;
  };
  const Case cases[] = {
      {"599 of 600 seconds", 600, 599, false},
      {"exactly 600 seconds", 600, 600, false},
      {"601 of 600 seconds", 600, 601, true},
      {"interval as text", "600", 601, true},
      {"no interval stored", nullptr, 1, true},
      {"last check in the future (clock set back)", 600, -10, false},
      {"unreadable interval counts as none", "soon", 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults().removeObjectForKey(UJLoginStore::kLikedAdKey);
    setThresholds(500, c.timeThreshold);
    // A negative value puts the last check ahead of the clock: -10 gives now + 10, and the elapsed
    // -10 seconds are not more than 600.
    const double last = clock().now() - c.lastCheckAgo;
    defaults().setObject(UJCloseToShopChecker::kLastCheckTimeKey, last);
    // The shop is at the very position checked, so whether the record is marked depends on the
    // time gate alone.
    like(likedAdAt("12", kHere));

    checker().checkWithPosition(kHere);

    // A check held back by the gate must not move the stored time, or frequent positions would
    // keep postponing the next real check.
    EXPECT_EQ(lastCheckTime(), c.runs ? clock().now() : last);
    EXPECT_EQ(liked("12")["closeToTime"], c.runs ? kNowText : "");
  }
}

TEST_F(UJCloseToShopCheckerTest, AClockSetBackWaitsUntilItIsPastTheStoredTimeByTheInterval) {
  setThresholds(500, 600);
  const double future = clock().now() + 100;
  defaults().setObject(UJCloseToShopChecker::kLastCheckTimeKey, future);
  // The stored time is 100 seconds ahead, so 700 seconds on only 600 have passed since it. One
  // more second makes 601 and opens the gate.
  clock().advance(700);  // 600 past the stored time: not more than the interval
  checker().checkWithPosition(kHere);
  EXPECT_EQ(lastCheckTime(), future);
  clock().advance(1);
  checker().checkWithPosition(kHere);
  EXPECT_EQ(lastCheckTime(), clock().now());
}

// ---- marking ---------------------------------------------------------------------------------

TEST_F(UJCloseToShopCheckerTest, MarksRecordsWhoseShopIsNearerThanTheThreshold) {
  struct Case {
    const char* name;
    Json distanceThreshold;  // null: none stored
    Json record;
    bool marked;             // marked now, with this check's time
    double distance;         // expected "distance" when marked now
    sdk::Coordinate position = kHere;
  };
  // Marked by an earlier check and 5000 m away from here, so no case below comes near enough to
  // mark it again.
  const Json earlier = [] {
    Json record = likedAdAt("7", northOfHere(5000));
    record["closeToTime"] = "2026-11-29 10:00:00";
    record["distance"] = 88.5;
    return record;
  }();
  // 499.9 m is below 500 and is stored with its fraction; 500.7 m cut to whole metres is 500,
  // which is not below 500. In the last case the unreadable texts read as 0, 0, and the position
  // 0.001 degrees north of that is about 111 m away.
  const Case cases[] = {
      {"499.9 m of 500", 500, likedAdAt("1", northOfHere(499.9)), true, 499.9},
      {"500.7 m of 500 (whole metres, strictly below)", 500, likedAdAt("2", northOfHere(500.7)), false, 0},
      {"threshold as text", "500", likedAdAt("3", northOfHere(120)), true, 120},
      {"no threshold stored: nothing is near", nullptr, likedAdAt("4", kHere), false, 0},
      {"unreadable coordinates are far from here", 500, likedAd("5", "north", ""), false, 0},
      {"unreadable coordinates are measured from 0, 0", 500, likedAd("6", "north", ""), true,
       sdk::distanceBetween({0.001, 0}, {0, 0}), {0.001, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    defaults().removeObjectForKey(UJLoginStore::kLikedAdKey);
    // The clock stands still between the cases. With the previous check's time left in place, zero
    // seconds would have passed, which is not more than a missing interval of zero.
    defaults().removeObjectForKey(UJCloseToShopChecker::kLastCheckTimeKey);
    setThresholds(c.distanceThreshold, nullptr);
    like(c.record);
    like(earlier);

    checker().checkWithPosition(c.position);

    Json record = liked(c.record["advertisingId"]);
    if (c.marked) {
      EXPECT_EQ(record["closeToTime"], kNowText);
      ASSERT_TRUE(record["distance"].is_number());
      EXPECT_NEAR(record["distance"].get<double>(), c.distance, 1e-3);
    } else {
      // A record that is not near stays exactly as it was, with time and distance still empty.
      EXPECT_EQ(record, c.record);
    }
    // Marked by an earlier check, far now: the old mark stays, to go with the next upload.
    EXPECT_EQ(liked("7"), earlier);
  }
}

TEST_F(UJCloseToShopCheckerTest, ARecordNearAgainIsMarkedAgainAndTheMarksSurviveARestart) {
  setThresholds(500, 60);
  like(likedAdAt("1", northOfHere(300)));
  checker().checkWithPosition(kHere);
  clock().advance(61);
  // The shop is 300 m north of the first position and 100 m from this one. 61 seconds exceed the
  // interval of 60, so the second mark replaces the first.
  checker().checkWithPosition(northOfHere(200));

  restartDefaults();
  EXPECT_EQ(liked("1")["closeToTime"], "2026-12-15 10:01:01");
  EXPECT_NEAR(liked("1")["distance"].get<double>(), 100, 1e-3);
  EXPECT_EQ(lastCheckTime(), clock().now());
}

TEST_F(UJCloseToShopCheckerTest, ACheckWithNoLikedAdsStoresAnEmptyDictionaryAndSendsNothing) {
  // Logged in, so that the missing upload is due to having no records and not to a missing token.
  logIn();
  checker().checkWithPosition(kHere);
  EXPECT_EQ(likedAds(), Json::object());
  EXPECT_EQ(lastCheckTime(), clock().now());
  EXPECT_FALSE(checker().isUploading());
  EXPECT_EQ(uploads(), 0u);
}

TEST_F(UJCloseToShopCheckerTest, UnreadableStoredStateIsTakenAsNone) {
  logIn();
  defaults().setObject(UJLoginStore::kLikedAdKey, "not a dictionary");
  // Text that gives no time must not block the gate for good; the check runs and stores a proper
  // time over it.
  defaults().setObject(UJCloseToShopChecker::kLastCheckTimeKey, "yesterday");
  checker().checkWithPosition(kHere);
  EXPECT_EQ(likedAds(), Json::object());
  EXPECT_EQ(lastCheckTime(), clock().now());
}

// ---- the upload ------------------------------------------------------------------------------

TEST_F(UJCloseToShopCheckerTest, UploadsEveryMarkedRecordAsASignedJsonArray) {
  logIn();
  setThresholds(500, nullptr);
  // The same numbers as kHere, which makes the distance exactly 0.0 in the body below.
  like(likedAd("12", "31.2304", "121.4737", "s-3"));  // the shop is here
  Json earlier = likedAd("7", "30.0", "120.0");
  earlier["closeToTime"] = "2026-11-29 10:00:00";
  earlier["distance"] = 88.5;
  like(earlier);
  like(likedAd("9", "30.0", "120.0"));  // far and never marked: stays home

  checker().checkWithPosition(kHere);
  ASSERT_TRUE(settled());

  ASSERT_EQ(uploads(), 1u);
  auto request = service().lastRequest(kUploadPath);
  ASSERT_TRUE(request);
  // Compared byte for byte, because the signature covers this exact text. Keys and records come in
  // text order, so ad "12" stands before ad "7".
  const std::string body =
      R"([{"advertisingId":"12","closeToTime":"2026-12-15 10:00:00","distance":0.0,"latitude":"31.2304",)"
      R"("longitude":"121.4737","shopId":"s-3"},)"
      R"({"advertisingId":"7","closeToTime":"2026-11-29 10:00:00","distance":88.5,"latitude":"30.0",)"
      R"("longitude":"120.0","shopId":"s-1"}])";
  EXPECT_EQ(request->body, body);
  EXPECT_EQ(request->header("Content-Type").value_or("").rfind("application/json", 0), 0u);

  // Signed over the URL and the exact body.
  const std::string source = url(kUploadPath) + "?" + body;
  auto ak = foundation::Crypto::base64Decode(request->header("ak").value_or(""));
  ASSERT_TRUE(ak);
  // The decoded header reads phone:timestamp:digest. The timestamp is chosen at sending time, so
  // it is cut out here and used to work out the expected signature.
  const size_t first = ak->find(':');
  const size_t second = ak->find(':', first + 1);
  ASSERT_NE(second, std::string::npos);
  const std::string timestamp = ak->substr(first + 1, second - first - 1);
  EXPECT_EQ(ak->substr(0, first), kPhone);
  EXPECT_EQ(ak->substr(second + 1), foundation::Crypto::md5Hex(source));
  // Nested digests: the MD5 of the source is hashed again behind the timestamp, and the SHA-1 then
  // covers token, timestamp and that result. The token itself is not part of the ak value checked
  // above.
  EXPECT_EQ(request->header("signature"),
            foundation::Crypto::sha1Hex(kToken + timestamp +
                                        foundation::Crypto::md5Hex(timestamp + foundation::Crypto::md5Hex(source))));

  // The service has them: the uploaded records go, the unmarked one stays.
  EXPECT_EQ(likedAds().size(), 1u);
  EXPECT_TRUE(likedAds().contains("9"));
}

TEST_F(UJCloseToShopCheckerTest, WithoutALoginMarksAreKeptAndSentAfterALaterLogin) {
  setThresholds(500, 600);
  like(likedAdAt("1", northOfHere(100)));
  checker().checkWithPosition(kHere);
  EXPECT_EQ(liked("1")["closeToTime"], kNowText);
  EXPECT_FALSE(checker().isUploading());

  // A login alone sends nothing; the kept marks wait for the next check that passes the gate.
  logIn();
  clock().advance(300);  // within the interval: no check, nothing sent
  checker().checkWithPosition(northOfHere(5000));
  EXPECT_FALSE(checker().isUploading());

  // 300 + 301 makes 601 seconds since the first check, just over the interval of 600.
  clock().advance(301);
  checker().checkWithPosition(northOfHere(5000));  // far now: the old mark goes out
  ASSERT_TRUE(settled());
  ASSERT_EQ(uploads(), 1u);
  auto sent = service().lastRequest(kUploadPath)->jsonBody();
  ASSERT_TRUE(sent && sent->size() == 1);
  // Still the first check's time: from 5000 m north the shop is 4900 m away, so the second check
  // sent the mark without renewing it.
  EXPECT_EQ((*sent)[0]["closeToTime"], kNowText);
  EXPECT_EQ(likedAds(), Json::object());
}

TEST_F(UJCloseToShopCheckerTest, OneUploadAtATimeAndSuccessRemovesOnlyRecordsUnchangedSinceSent) {
  logIn();
  setThresholds(400, 10);  // the check comes back within the HTTP time-out
  // The reply is held back until release(), which leaves time to change records while the upload
  // is under way.
  service().route("POST", kUploadPath, Reply::envelope(nullptr).held());
  like(likedAdAt("1", northOfHere(100)));
  like(likedAdAt("2", northOfHere(200)));
  like(likedAdAt("3", northOfHere(-300)));
  checker().checkWithPosition(kHere);
  ASSERT_TRUE(waitForHeld(1, kUploadPath));
  // The records as they were sent, all three marked at 100, 200 and 300 m under the threshold of
  // 400.
  const Json sent = likedAds();

  // While it is under way: ad 1 is liked again, ad 2 is marked again by the next check, a new
  // like of ad 4 is near too. That check sends nothing, since one upload is already out.
  like(likedAdAt("1", northOfHere(100)));
  like(likedAdAt("4", northOfHere(50)));
  clock().advance(11);
  // From 150 m north, ads 1 and 2 are 50 m away and ad 4 is 100 m, so all three get new marks. Ad
  // 3 lies 300 m south, now 450 m away, and keeps the mark that was sent.
  checker().checkWithPosition(northOfHere(150));
  EXPECT_TRUE(checker().isUploading());
  const Json afterSecondCheck = likedAds();
  EXPECT_NE(afterSecondCheck["2"], sent["2"]);

  service().release(kUploadPath);
  ASSERT_TRUE(settled());
  EXPECT_EQ(uploads(), 1u);
  // Only ad 3 went unchanged; ad 1's new like and the newer marks of ads 1, 2 and 4 stay.
  Json expected = afterSecondCheck;
  // Removing by id alone would also drop the new like and the newer marks, which the service has
  // not received; a record goes only if it still equals what was sent.
  expected.erase("3");
  EXPECT_EQ(likedAds(), expected);

  // The next check sends what is left.
  service().route("POST", kUploadPath, Reply::envelope(nullptr));
  clock().advance(11);
  checker().checkWithPosition(northOfHere(5000));
  ASSERT_TRUE(settled());
  EXPECT_EQ(uploads(), 2u);
  // Ads 1, 2 and 4: none is near the new position, but their marks from the second check are still
  // waiting.
  EXPECT_EQ(service().lastRequest(kUploadPath)->jsonBody()->size(), 3u);
  EXPECT_EQ(likedAds(), Json::object());
}

TEST_F(UJCloseToShopCheckerTest, AFailedUploadLeavesTheRecordsAsTheCheckLeftThem) {
  struct Case {
    const char* name;
    Reply reply;
  };
  // One failure is reported inside a normal reply, the other by the HTTP status; neither may
  // remove records.
  const Case cases[] = {
      {"envelope failure", Reply::envelope(nullptr, 0, "busy")},
      {"server error", Reply::text("oops", "text/plain", 500)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logIn();
    defaults().removeObjectForKey(UJLoginStore::kLikedAdKey);
    defaults().removeObjectForKey(UJCloseToShopChecker::kLastCheckTimeKey);
    setThresholds(500, nullptr);
    service().route("POST", kUploadPath, c.reply);
    like(likedAdAt("1", northOfHere(100)));
    const size_t before = uploads();
    checker().checkWithPosition(kHere);
    // Taken after the check and before the reply is awaited, so it already holds the new mark that
    // the failure must leave alone.
    const Json afterCheck = likedAds();
    ASSERT_TRUE(settled());
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_EQ(likedAds(), afterCheck);
  }
  // And they go out again with the next check.
  service().route("POST", kUploadPath, Reply::envelope(nullptr));
  // No interval is stored, yet the time passed must still be more than zero, so the clock has to
  // move by at least a little.
  clock().advance(1);
  checker().checkWithPosition(northOfHere(5000));
  ASSERT_TRUE(settled());
  EXPECT_EQ(likedAds(), Json::object());
}

TEST_F(UJCloseToShopCheckerTest, AnUploadThatNeverAnswersIsGivenUpSoThatLaterChecksSendAgain) {
  logIn();
  setThresholds(500, 60);
  service().route("POST", kUploadPath, Reply::envelope(nullptr).held());
  like(likedAdAt("1", northOfHere(100)));
  checker().checkWithPosition(kHere);
  ASSERT_TRUE(waitForHeld(1, kUploadPath));
  // No callback tells the checker that the request has ended, so it goes on treating the upload as
  // under way.
  RKHTTPClient::shareInstance().cancelAllRequests();  // its blocks are never called

  clock().advance(61);
  // The gate is open after 61 seconds and the check runs, but the unanswered upload still blocks a
  // second one.
  checker().checkWithPosition(kHere);
  EXPECT_EQ(uploads(), 1u);

  service().route("POST", kUploadPath, Reply::envelope(nullptr));
  // Counted from the blocked check, so by now the first upload is older than the give-up time by
  // another 61 seconds.
  clock().advance(UJCloseToShopChecker::kUploadGiveUpSeconds);
  checker().checkWithPosition(kHere);
  ASSERT_TRUE(testsupport::waitUntil([&] { return likedAds().empty(); }));
  EXPECT_EQ(uploads(), 2u);
}

// ---- liked ads belong to the login -----------------------------------------------------------

TEST_F(UJCloseToShopCheckerTest, LikedAdsGoWheneverTheStoredLoginIsCleared) {
  // Each case clears the login either directly or through the upload's reply; just one of clear
  // and expiry is set.
  struct Case {
    const char* name;
    std::function<void()> clear;  // or, when absent, the upload's reply says the login expired
    std::optional<Reply> expiry;
  };
  const Case cases[] = {
      {"log-out", [] { UJDataHelper::shareInstance().logoutWithSucessedBlock({}, {}); }, std::nullopt},
      {"login screen shown", [] { UJLoginStore::endLogin(); }, std::nullopt},
      {"expiry told by the reply's code", nullptr, Reply::envelope(nullptr, 0, "expired", "AU100006")},
      {"expiry told by HTTP 401", nullptr, Reply::json(Json::object(), 401)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    logIn();
    setThresholds(500, nullptr);
    like(likedAdAt("1", northOfHere(100)));
    if (c.expiry) {
      service().route("POST", kUploadPath, *c.expiry);
      // Both expiry cases run a check, and without this step the second would fall on the same
      // instant as the first and be held back by the gate.
      clock().advance(1);
      checker().checkWithPosition(kHere);
    } else {
      c.clear();
    }
    // In the expiry cases the login is cleared only when the reply arrives, so the token's removal
    // is awaited before the records are looked at.
    ASSERT_TRUE(testsupport::waitUntil([] { return !defaults().hasKey(UJLoginStore::kTokenKey); }));
    EXPECT_FALSE(defaults().hasKey(UJLoginStore::kLikedAdKey));
    // Lets the upload finish before the next case, which could not send its own while this one is
    // still out.
    ASSERT_TRUE(settled());
  }
}

}  // namespace
