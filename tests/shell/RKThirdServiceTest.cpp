// The stored network flag: set from what the monitor knows at load, then kept by its reports.
#include "shell/RKThirdService.h"
#include "tests/shell/RKAppDelegateFixture.h"

namespace shelltest {
namespace {

using Status = net::Reachability::Status;

// One start of the service: the flag an earlier run left behind, the monitor's state at load and
// the flag expected afterwards.
struct LoadCase {
  Json storedBefore;  // null: none (a new installation)
  Status atLoad;
  bool flag;
};

// Serves both the TEST_P table and the plain TEST_F tests below; the latter run without a
// parameter, so they must not call GetParam().
class NetworkFlagTest : public AppDelegateTest, public ::testing::WithParamInterface<LoadCase> {
 protected:
  static Json flag() { return defaults().objectForKey(RKThirdService::kNetworkStatusKey); }
};

TEST_P(NetworkFlagTest, LoadSetsTheFlagFromTheMonitorsState) {
  defaults().setObject(RKThirdService::kNetworkStatusKey, GetParam().storedBefore);
  // Has to come before load(), which takes the flag from the state the monitor holds at that
  // moment.
  net::Reachability::sharedManager().forceStatus(GetParam().atLoad);
  RKThirdService::load();
  // Before the monitor's first report.
  EXPECT_EQ(flag(), GetParam().flag);
  // Checked again after this, so the flag must be in the stored defaults and not just in memory.
  restartDefaults();
  EXPECT_EQ(flag(), GetParam().flag);
}

// Only notReachable gives false. An unknown state counts as reachable, so a stored false turns
// true even before the network has been determined.
INSTANTIATE_TEST_SUITE_P(
    States, NetworkFlagTest,
    ::testing::Values(LoadCase{nullptr, Status::reachableViaWiFi, true},
                      LoadCase{false, Status::reachableViaWiFi, true}, LoadCase{false, Status::reachableViaWWAN, true},
                      LoadCase{false, Status::unknown, true}, LoadCase{nullptr, Status::unknown, true},
                      LoadCase{true, Status::notReachable, false}, LoadCase{nullptr, Status::notReachable, false}));

TEST_F(NetworkFlagTest, ReportsKeepTheFlagAndAnUndeterminedOneChangesNothing) {
  auto& monitor = net::Reachability::sharedManager();
  monitor.forceStatus(Status::reachableViaWiFi);
  RKThirdService::load();
  clock().advance(0);  // the first report
  // Unknown follows once after false and once after true, which shows that it keeps the previous
  // value and has no fixed one of its own.
  const std::vector<std::pair<Status, bool>> steps{{Status::notReachable, false},    {Status::unknown, false},
                                                   {Status::reachableViaWWAN, true}, {Status::unknown, true},
                                                   {Status::notReachable, false},    {Status::reachableViaWiFi, true}};
  for (const auto& [status, expected] : steps) {
    monitor.forceStatus(status);
    EXPECT_EQ(flag(), expected) << net::Reachability::statusName(status);
  }
}

TEST_F(NetworkFlagTest, AFalseLeftByTheLastRunDoesNotFailTheLaunchRequests) {
  defaults().setObject(RKThirdService::kNetworkStatusKey, false);
  restartDefaults();
  service().route("GET", "/v2/api/resources/resources_version",
                  devservice::Reply::envelope({{"versions", {{{"name", "getWorks"}, {"version", "1"}}}}}));
  service().route("GET", "/v2/api/resources/works", devservice::Reply::envelope({{"works", Json::array()}}));
  net::Reachability::sharedManager().forceStatus(Status::reachableViaWiFi);
  RKThirdService::load();
  delegate->didFinishLaunchingWithOptions(Json::object());
  // The version becomes "1" once the launch requests have gone through; with the old false still
  // in force they would fail and this would time out.
  ASSERT_TRUE(testsupport::waitUntil([] { return defaults().objectForKey(RKAppDelegate::kWorksVersionKey) == "1"; }));
  EXPECT_EQ(service().requestCount("GET", "/v2/api/resources/works"), 1u);
}

}  // namespace
}  // namespace shelltest
