/*
 * Drives the shared UJLocationHelper with scripted SDK services and a virtual clock, so that
 * positions, failures and geocode answers arrive at the moment a test chooses. What a service
 * delivers is queued, and a test has to run the clock's pending work before it checks the result.
 * Geocode answers are either scripted before the request or held and released by index. The helper
 * and the scripted services last for one test: the fixture installs the services before the test
 * body and discards the helper before the desktop services return.
 */
#include "shell/UJLocationHelper.h"

#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Services.h"
#include "tests/support/AppTest.h"

#include <string>
#include <vector>

// The location service through the scripted map SDK: set-up, the order of a position update,
// failures and reverse geocoding.

namespace {

const sdk::Coordinate kPeoplesSquare{31.2304, 121.4737};
const sdk::Coordinate kHongqiao{31.1979, 121.3364};

class UJLocationHelperTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    // Comes after the base set-up, which installs the virtual clock and an empty defaults
    // directory, and before any test body reaches the helper.
    sdks_ = sdk::Services::installScripted();
  }
  void TearDown() override {
    // Observers are registered under the fixture's address, and their callbacks refer to locals of
    // the test body, so none may stay registered after the test.
    foundation::NotificationCenter::defaultCenter().removeObserver(this);
    // Discarded while the scripted services are still installed, so the next test starts with a
    // helper that holds no position or callbacks.
    UJLocationHelper::discardSharedInstance();
    sdk::Services::installDesktop();
    AppTest::TearDown();
  }

  static UJLocationHelper& helper() { return UJLocationHelper::shareInstance(); }
  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }
  // The SDK delivers on the main queue.
  void moveTo(const sdk::Coordinate& coordinate) {
    // This only queues the update; the helper hears of it when the pending work runs on the next
    // line.
    sdks_.location->moveTo(coordinate);
    clock().runPending();
  }

  sdk::Services::Scripted sdks_;
};

TEST_F(UJLocationHelperTest, BeforeTheFirstUpdateThereIsNoPositionAndNothingRuns) {
  EXPECT_EQ(helper().myCoordinate(), sdk::Coordinate{});
  EXPECT_FALSE(helper().getCurrentLocation());
  EXPECT_EQ(Utils::getMyCoordinate(), sdk::Coordinate{});
  // The three reads above must not start the service or set its delegate as a side effect.
  EXPECT_EQ(sdks_.location->startCount(), 0);
  EXPECT_EQ(sdks_.location->delegate(), nullptr);
}

TEST_F(UJLocationHelperTest, StartSetsUpTheServiceOnceAndStartsItEveryTime) {
  helper().startLocation();
  helper().startLocation();
  EXPECT_EQ(sdks_.location->startCount(), 2);
  EXPECT_EQ(sdks_.location->delegate(), &helper());
  EXPECT_EQ(sdks_.location->desiredAccuracy(), sdk::kLocationAccuracyNearestTenMeters);
  EXPECT_EQ(sdks_.location->distanceFilter(), 100.0);

  // Settings made elsewhere stay while the service is kept ...
  sdks_.location->setDistanceFilter(5);
  // If this start repeated the set-up, the filter would go from 5 back to 100.
  helper().startLocation();
  EXPECT_EQ(sdks_.location->distanceFilter(), 5.0);

  // ... and are made again after a stop has let it go.
  helper().stopLoction();
  EXPECT_EQ(sdks_.location->stopCount(), 1);
  EXPECT_EQ(sdks_.location->delegate(), nullptr);
  EXPECT_FALSE(sdks_.location->isRunning());
  helper().startLocation();
  EXPECT_EQ(sdks_.location->distanceFilter(), 100.0);
  EXPECT_EQ(sdks_.location->delegate(), &helper());
}

TEST_F(UJLocationHelperTest, AnUpdateStoresTheCoordinateRaisesTheFlagPostsTheNoticeThenChecksShops) {
  helper().startLocation();
  // The home screen's observer: it sees the new coordinate and the raised flag, asks for the
  // address and lowers the flag, all before the close-to-shop check runs.
  std::vector<std::string> seen;
  foundation::NotificationCenter::defaultCenter().addObserver(
      this, UJLocationHelper::kLocationUpdateNotification, [&](const foundation::Notification& notice) {
        seen.push_back(notice.object == &helper() ? "from helper" : "from elsewhere");
        seen.push_back(Utils::getMyCoordinate() == kPeoplesSquare ? "coordinate stored" : "old coordinate");
        seen.push_back(defaults().boolForKey(UJLocationHelper::kLocationIsUpdateKey) ? "flag up" : "flag down");
        // The check's time stamp shows whether the shop check has run: it is absent while the
        // notice is handled and present once the update is over.
        seen.push_back(defaults().hasKey("USERDEFAULTS_ILIKE_AD_LAST_CHECKTIME") ? "checked" : "not checked");
        defaults().setObject(UJLocationHelper::kLocationIsUpdateKey, false);
      });

  moveTo(kPeoplesSquare);

  // Exactly four entries also means that the notice was posted once; a second post would add four
  // more.
  EXPECT_EQ(seen, (std::vector<std::string>{"from helper", "coordinate stored", "flag up", "not checked"}));
  // Still down after the update, so the helper does not raise the flag again once the observers
  // have run.
  EXPECT_FALSE(defaults().boolForKey(UJLocationHelper::kLocationIsUpdateKey));
  EXPECT_EQ(defaults().doubleForKey("USERDEFAULTS_ILIKE_AD_LAST_CHECKTIME"), clock().now());
  ASSERT_TRUE(helper().getCurrentLocation());
  EXPECT_EQ(helper().getCurrentLocation()->coordinate, kPeoplesSquare);
  // Requests carry it.
  Json headers = Utils::getCommonParamsDic();
  // Headers carry the degrees as text with six decimals: 31.2304 becomes "31.230400".
  EXPECT_EQ(headers["latitude"], "31.230400");
  EXPECT_EQ(headers["longitude"], "121.473700");
}

TEST_F(UJLocationHelperTest, WithNoObserverTheFlagStaysUpAndIsWrittenToStorage) {
  helper().startLocation();
  moveTo(kPeoplesSquare);
  // Reloads the defaults from disk, so the flag found below must have been written and not just
  // held in memory.
  restartDefaults();
  EXPECT_EQ(defaults().objectForKey(UJLocationHelper::kLocationIsUpdateKey), true);
}

TEST_F(UJLocationHelperTest, ALocationFailureReachesOnlyAStoredFailureCallback) {
  helper().startLocation();
  moveTo(kPeoplesSquare);
  sdks_.location->fail({"kCLErrorDomain", 1, "denied"});
  clock().runPending();  // no callbacks stored: nothing happens

  std::vector<int> failures;
  int successes = 0;
  // The callbacks refer to locals of this test, so whatever is queued for them has to be delivered
  // before the body ends.
  helper().startLocation([&](const sdk::UserLocation&) { ++successes; },
                         [&](const sdk::Error& error) { failures.push_back(error.code); });
  sdks_.location->fail({"kCLErrorDomain", 1, "denied"});
  clock().runPending();
  moveTo(kHongqiao);

  // One entry for two failures: the first was delivered before any callback was stored.
  EXPECT_EQ(failures, std::vector<int>{1});
  EXPECT_EQ(successes, 0);  // updates do not call it
  EXPECT_EQ(helper().myCoordinate(), kHongqiao);
}

TEST_F(UJLocationHelperTest, ANotStartedOrStoppedServiceDeliversNothing) {
  // Called on the service directly, without running the clock, so anything queued here would
  // surface in the later moveTo, after the start and the stop.
  sdks_.location->moveTo(kPeoplesSquare);
  helper().startLocation();
  helper().stopLoction();
  moveTo(kHongqiao);
  EXPECT_EQ(helper().myCoordinate(), sdk::Coordinate{});
  // Asks for the key and not its value, since a lowered flag would also read as false.
  EXPECT_FALSE(defaults().hasKey(UJLocationHelper::kLocationIsUpdateKey));
}

// ---- reverse geocoding ---------------------------------------------------------------------

struct GeoCodeOutcome {
  std::vector<std::string> heard;  // "<request>:<district>" or "<request>:failed"
};

// The outcome is held by reference and must outlive the request; the request's name is copied.
UJLocationHelper::GeoCodeSuccess successInto(GeoCodeOutcome& outcome, const std::string& request) {
  return [&outcome, request](const sdk::ReverseGeoCodeResult& result) {
    outcome.heard.push_back(request + ":" + result.addressDetail.district);
  };
}
UJLocationHelper::GeoCodeFailure failureInto(GeoCodeOutcome& outcome, const std::string& request) {
  return [&outcome, request] { outcome.heard.push_back(request + ":failed"); };
}

TEST_F(UJLocationHelperTest, AReverseGeocodeAnswerGoesToItsCallbacksByErrorCode) {
  GeoCodeOutcome outcome;
  auto place = sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区");
  sdks_.geoCode->script(place);
  helper().startGeoCodeWithCoord(kPeoplesSquare, successInto(outcome, "a"), failureInto(outcome, "a"));
  clock().runPending();

  sdk::ScriptedGeoCodeSearch::Answer notFound;
  notFound.errorCode = sdk::kSearchResultNotFound;
  sdks_.geoCode->script(notFound);
  helper().startGeoCodeWithCoord(kHongqiao, successInto(outcome, "b"), failureInto(outcome, "b"));
  clock().runPending();

  EXPECT_EQ(outcome.heard, (std::vector<std::string>{"a:黄浦区", "b:failed"}));
  EXPECT_EQ(sdks_.geoCode->requests(), (std::vector<sdk::Coordinate>{kPeoplesSquare, kHongqiao}));
}

TEST_F(UJLocationHelperTest, OnlyTheNewestOfTwoRequestsInFlightIsAnsweredWhateverTheOrder) {
  struct Case {
    const char* name;
    size_t firstReleased;  // held index released first: 0 the older request, 1 the newer
  };
  for (const Case& c : {Case{"answers in order", 0}, Case{"answers out of order", 1}}) {
    SCOPED_TRACE(c.name);
    GeoCodeOutcome outcome;
    helper().startGeoCodeWithCoord(kPeoplesSquare, successInto(outcome, "old"), failureInto(outcome, "old"));
    helper().startGeoCodeWithCoord(kHongqiao, successInto(outcome, "new"), failureInto(outcome, "new"));
    // With no answer scripted, requests are held in the order made. Two in the second pass as well
    // shows that the first pass left none behind.
    ASSERT_EQ(sdks_.geoCode->heldCount(), 2u);
    auto older = sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区");
    auto newer = sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "长宁区");
    if (c.firstReleased == 0) {
      sdks_.geoCode->release(older, 0);
      clock().runPending();
      // Index 0 again: releasing the older request has moved the newer one down to its place.
      sdks_.geoCode->release(newer, 0);
    } else {
      // Both are still held, so the newer is at index 1 and the older stays at 0 for the release
      // below.
      sdks_.geoCode->release(newer, 1);
      clock().runPending();
      sdks_.geoCode->release(older, 0);
    }
    clock().runPending();
    // The stale position's district never arrives.
    EXPECT_EQ(outcome.heard, std::vector<std::string>{"new:长宁区"});
  }
}

TEST_F(UJLocationHelperTest, ARefusedPointIsNeverAnsweredAndACallbackMayAskAgain) {
  GeoCodeOutcome outcome;
  sdks_.geoCode->setRefusesRequests(true);
  // Outside the valid degrees (latitude up to 90, longitude up to 180). Neither callback is
  // called, not even the failure one.
  helper().startGeoCodeWithCoord({200, 500}, successInto(outcome, "bad"), failureInto(outcome, "bad"));
  clock().runPending();
  EXPECT_TRUE(outcome.heard.empty());

  // The home screen may start the next request from inside the answer.
  sdks_.geoCode->setRefusesRequests(false);
  // Scripted answers are used in order, one for each request: the first for the outer request, the
  // second for the one made inside its callback.
  sdks_.geoCode->script(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区"));
  sdks_.geoCode->script(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "长宁区"));
  helper().startGeoCodeWithCoord(
      kPeoplesSquare,
      [&](const sdk::ReverseGeoCodeResult& result) {
        outcome.heard.push_back("first:" + result.addressDetail.district);
        helper().startGeoCodeWithCoord(kHongqiao, successInto(outcome, "second"), failureInto(outcome, "second"));
      },
      failureInto(outcome, "first"));
  clock().runPending();
  // The second request is made while the first run is delivering, so another run lets its answer
  // through.
  clock().runPending();
  EXPECT_EQ(outcome.heard, (std::vector<std::string>{"first:黄浦区", "second:长宁区"}));
}

}  // namespace
