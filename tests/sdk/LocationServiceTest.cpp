/*
 * Checks that a location service filters positions by distance and hands them to its delegate from
 * the main queue, never from inside the reporting call. One fixture drives a scripted service
 * through moveTo and fail; the other drives the desktop service, which reads its position and
 * authorization from configuration and polls for changes. Both share the Listener pattern: start
 * the service, cause a change, run the clock, then count what arrived. Nothing is delivered until
 * the test runs or advances the clock, so the order of those calls is part of each check.
 */
#include "platform/sdk/DesktopLocationService.h"
#include "platform/sdk/ScriptedLocationService.h"
#include "tests/sdk/SdkTest.h"

#include <cmath>
#include <vector>

namespace {

using sdk::AuthorizationStatus;
using sdk::Coordinate;

// Collects what the service delivers.
struct Listener : sdk::LocationServiceDelegate {
  // Both lists grow in delivery order, so an index is the position of the delivery and the size is
  // the total since the listener was last reset.
  std::vector<sdk::UserLocation> updates;
  std::vector<sdk::Error> failures;
  void didUpdateBMKUserLocation(const sdk::UserLocation& location) override { updates.push_back(location); }
  void didFailToLocateUserWithError(const sdk::Error& error) override { failures.push_back(error); }
};

// A point `metres` north of `from`.
Coordinate north(Coordinate from, double metres) {
  // One degree of latitude spans radius * pi / 180 metres, about 111 km on Earth, so 100 metres is
  // roughly 0.0009 degrees. Longitude stays unchanged, which lets the desktop tests move the
  // position by rewriting the latitude setting alone.
  return {from.latitude + metres / (sdk::kEarthMeanRadius * M_PI / 180), from.longitude};
}

// The desktop tests spell the same point as the text "31.2304,121.4737" and compare for exact
// equality, so the digits must change in both places together.
const Coordinate kShanghai{31.2304, 121.4737};

// Works on a service that has its delegate and a 100 metre filter but is not started; each test
// starts it itself, because the moment of the start is often what is being checked.
class ScriptedLocationTest : public sdktest::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    service.setDelegate(&listener);
    service.setDesiredAccuracy(sdk::kLocationAccuracyNearestTenMeters);
    // The step table and the restart check below are built around this 100 metre limit.
    service.setDistanceFilter(100.0);
  }
  sdk::ScriptedLocationService service;
  Listener listener;
};

TEST_F(ScriptedLocationTest, UpdatesArriveOnALaterTurnOfTheMainQueue) {
  service.startUserLocationService();
  service.moveTo(kShanghai);
  // An update here would mean that moveTo calls the delegate directly, which would let it re-enter
  // code that is still reporting a move.
  EXPECT_TRUE(listener.updates.empty());
  clock().runPending();
  ASSERT_EQ(listener.updates.size(), 1u);
  EXPECT_EQ(listener.updates[0].coordinate, kShanghai);
  // Exact equality holds because the stamp is expected to come from the same clock that the test
  // reads, not from system time.
  EXPECT_EQ(listener.updates[0].timestamp, clock().now());
}

TEST_F(ScriptedLocationTest, TheDistanceFilterDropsSmallMoves) {
  service.startUserLocationService();
  struct Step {
    double metresNorth;  // from the start point
    // Distance counts from the last delivered point, not the last reported one. 101 is only 2
    // metres past 99 but 101 past the delivered 0, so it passes; 150 is 49 past 101 and is
    // dropped; 250 is 149 past 101 and passes.
    bool delivered;
  } steps[] = {{0, true}, {60, false}, {99, false}, {101, true}, {150, false}, {250, true}};
  size_t expected = 0;
  for (const Step& step : steps) {
    service.moveTo(north(kShanghai, step.metresNorth));
    // Run the queue after each move, so that a wrong delivery is pinned to the step that caused
    // it.
    clock().runPending();
    if (step.delivered) ++expected;
    EXPECT_EQ(listener.updates.size(), expected) << step.metresNorth;
  }
}

TEST_F(ScriptedLocationTest, NoFilterLetsEveryUpdateThrough) {
  service.setDistanceFilter(sdk::kDistanceFilterNone);
  service.startUserLocationService();
  service.moveTo(kShanghai);
  // The second report is zero metres from the first, the strictest case for a service that should
  // drop nothing.
  service.moveTo(kShanghai);
  clock().runPending();
  EXPECT_EQ(listener.updates.size(), 2u);
}

TEST_F(ScriptedLocationTest, NothingArrivesWhileStopped) {
  // The service has not been started yet, so both the position and the failure must be dropped
  // rather than kept for a later start.
  service.moveTo(kShanghai);
  service.fail({"location", 0, "lost"});
  clock().runPending();
  EXPECT_TRUE(listener.updates.empty());
  EXPECT_TRUE(listener.failures.empty());

  // An update reported before a stop is not delivered after it.
  service.startUserLocationService();
  // This move is queued while the service runs; the stop comes before the queue gets its turn and
  // must cancel the delivery.
  service.moveTo(kShanghai);
  service.stopUserLocationService();
  clock().runPending();
  EXPECT_TRUE(listener.updates.empty());

  // A new start forgets the last position: the same point passes the filter again.
  service.startUserLocationService();
  service.moveTo(kShanghai);
  clock().runPending();
  EXPECT_EQ(listener.updates.size(), 1u);
}

TEST_F(ScriptedLocationTest, FailuresReachTheDelegate) {
  service.startUserLocationService();
  service.fail({"location", 1, "denied"});
  clock().runPending();
  ASSERT_EQ(listener.failures.size(), 1u);
  // The code must come through unchanged: 1 is the middle value given to fail above.
  EXPECT_EQ(listener.failures[0].code, 1);
}

TEST_F(ScriptedLocationTest, ADelegateClearedBeforeDeliveryHearsNothing) {
  service.startUserLocationService();
  service.moveTo(kShanghai);
  // The update is already queued at this point, so the delegate has to be looked up at delivery
  // time and not captured when the move is reported.
  service.setDelegate(nullptr);
  clock().runPending();
  EXPECT_TRUE(listener.updates.empty());
}

TEST_F(ScriptedLocationTest, StartingTwiceStartsTheSourceTwiceAndKeepsRunning) {
  service.startUserLocationService();
  service.startUserLocationService();
  // Each start call counts, even on a running service, whereas a stop counts only when it ends a
  // running one. Two starts and two stops therefore give 2 and 1, and a single stop is enough to
  // undo both starts.
  EXPECT_EQ(service.startCount(), 2);
  EXPECT_EQ(service.stopCount(), 0);
  EXPECT_TRUE(service.isRunning());
  service.stopUserLocationService();
  service.stopUserLocationService();
  EXPECT_EQ(service.stopCount(), 1);
}

TEST_F(ScriptedLocationTest, InstalledServiceIsTheSharedOne) {
  auto scripted = std::make_shared<sdk::ScriptedLocationService>(AuthorizationStatus::Denied);
  sdk::LocationService::install(scripted);
  // Comparing addresses proves that shared returns the installed object itself and not a copy with
  // the same status.
  EXPECT_EQ(&sdk::LocationService::shared(), scripted.get());
  EXPECT_EQ(sdk::LocationService::shared().authorizationStatus(), AuthorizationStatus::Denied);
  // Installing null brings back a desktop service as the shared one. It also keeps the scripted,
  // denied service from staying shared after this test.
  sdk::LocationService::install(nullptr);
  EXPECT_NE(dynamic_cast<sdk::DesktopLocationService*>(&sdk::LocationService::shared()), nullptr);
}

// Runs the desktop service against configuration values. The service is held by pointer so that
// its lifetime can be fitted between the base fixture's SetUp and TearDown.
class DesktopLocationTest : public sdktest::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    service = std::make_unique<sdk::DesktopLocationService>();
    service->setDelegate(&listener);
    service->setDistanceFilter(100.0);
  }
  void TearDown() override {
    // Destroy the service before the base fixture is torn down, so that its destructor still runs
    // with the test environment in place.
    service.reset();
    SdkTest::TearDown();
  }
  // What main does with --location.
  void locationOption(const std::string& text) {
    auto coordinate = sdk::parseCoordinate(text);
    // A failed assertion returns from this helper, so the lines below never dereference an empty
    // coordinate.
    ASSERT_TRUE(coordinate) << text;
    configuration().setValue("location.latitude", coordinate->latitude);
    configuration().setValue("location.longitude", coordinate->longitude);
  }
  std::unique_ptr<sdk::DesktopLocationService> service;
  Listener listener;
};

TEST_F(DesktopLocationTest, ReportsThePositionGivenOnTheCommandLine) {
  locationOption("31.2304,121.4737");
  EXPECT_EQ(service->authorizationStatus(), AuthorizationStatus::AuthorizedWhenInUse);
  service->startUserLocationService();
  clock().runPending();
  ASSERT_EQ(listener.updates.size(), 1u);
  EXPECT_EQ(listener.updates[0].coordinate, kShanghai);
  EXPECT_TRUE(listener.failures.empty());

  // An unchanged position is not repeated.
  clock().advance(10);
  EXPECT_EQ(listener.updates.size(), 1u);
}

TEST_F(DesktopLocationTest, APositionChangedWhileRunningPassesTheFilter) {
  locationOption("31.2304,121.4737");
  service->startUserLocationService();
  clock().runPending();

  // The filter is 100 metres, so 50 must be held back and 300 must pass. Both are measured from
  // the delivered start point.
  Coordinate near = north(kShanghai, 50), far = north(kShanghai, 300);
  configuration().setValue("location.latitude", near.latitude);
  // A changed setting is noticed by polling, so one full period has to pass before the service can
  // see it.
  clock().advance(sdk::DesktopLocationService::kPollSeconds);
  EXPECT_EQ(listener.updates.size(), 1u);

  configuration().setValue("location.latitude", far.latitude);
  clock().advance(sdk::DesktopLocationService::kPollSeconds);
  ASSERT_EQ(listener.updates.size(), 2u);
  EXPECT_EQ(listener.updates[1].coordinate, far);

  service->stopUserLocationService();
  // This jump is 300 metres from the last delivered point and would pass the filter, so silence
  // shows that polling has ended. The pending count of zero confirms that no timer is left behind.
  configuration().setValue("location.latitude", kShanghai.latitude);
  clock().advance(10);
  EXPECT_EQ(listener.updates.size(), 2u);
  EXPECT_EQ(clock().pendingCount(), 0u);
}

TEST_F(DesktopLocationTest, WithoutAPositionTheStatusIsUndeterminedAndAStartFails) {
  EXPECT_EQ(service->authorizationStatus(), AuthorizationStatus::NotDetermined);
  service->startUserLocationService();
  // Advancing five seconds instead of only running the queue also shows that the failure is
  // reported once and not repeated as time passes.
  clock().advance(5);
  EXPECT_TRUE(listener.updates.empty());
  ASSERT_EQ(listener.failures.size(), 1u);
  // The message has to name the option, so that the user learns how to supply a position.
  EXPECT_NE(listener.failures[0].message.find("--location"), std::string::npos);
}

TEST_F(DesktopLocationTest, ABadConfiguredPositionIsAFailureNotAPosition) {
  struct Case {
    // The three cases are text that is no number, a latitude beyond 90 degrees, and a longitude
    // that is null.
    Json latitude, longitude;
  } cases[] = {{Json("north"), Json(121.0)}, {Json(95.0), Json(121.0)}, {Json(31.0), Json()}};
  for (const Case& c : cases) {
    // Assigning in place empties both lists while the delegate pointer held by the service stays
    // valid.
    listener = {};
    configuration().setValue("location.latitude", c.latitude);
    configuration().setValue("location.longitude", c.longitude);
    // There is no stop between the rounds, so a start that failed must not keep the next start
    // from reporting its own failure.
    service->startUserLocationService();
    clock().runPending();
    EXPECT_TRUE(listener.updates.empty()) << c.latitude << c.longitude;
    EXPECT_EQ(listener.failures.size(), 1u) << c.latitude << c.longitude;
    EXPECT_EQ(service->authorizationStatus(), AuthorizationStatus::NotDetermined);
  }
}

TEST_F(DesktopLocationTest, NumericTextCountsAsAPosition) {
  // Settings can hold strings as well as numbers; these must parse to exactly the same doubles as
  // the constant.
  configuration().setValue("location.latitude", "31.2304");
  configuration().setValue("location.longitude", "121.4737");
  service->startUserLocationService();
  clock().runPending();
  ASSERT_EQ(listener.updates.size(), 1u);
  EXPECT_EQ(listener.updates[0].coordinate, kShanghai);
}

TEST_F(DesktopLocationTest, AConfiguredRefusalWinsOverThePosition) {
  locationOption("31.2304,121.4737");
  struct Case {
    const char* setting;
    AuthorizationStatus status;
    // Only denied and restricted block delivery. With notDetermined the status is reported as
    // configured, yet the position still arrives.
    bool delivers;
  } cases[] = {{"denied", AuthorizationStatus::Denied, false},
               {"restricted", AuthorizationStatus::Restricted, false},
               {"notDetermined", AuthorizationStatus::NotDetermined, true},
               {"authorized", AuthorizationStatus::AuthorizedWhenInUse, true}};
  for (const Case& c : cases) {
    listener = {};
    configuration().setValue("location.authorization", c.setting);
    EXPECT_EQ(service->authorizationStatus(), c.status) << c.setting;
    service->startUserLocationService();
    clock().runPending();
    EXPECT_EQ(listener.updates.size(), c.delivers ? 1u : 0u) << c.setting;
    EXPECT_EQ(listener.failures.size(), c.delivers ? 0u : 1u) << c.setting;
    // The last two cases both expect the same point to be delivered. Without a stop, the 100 metre
    // filter would drop it the second time as an unchanged position.
    service->stopUserLocationService();
  }
}

}  // namespace
