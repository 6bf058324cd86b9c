/*
 * Tests when the shared reachability manager reports a status: once on the clock's next turn after
 * monitoring starts, then on each change until it stops. Forced statuses stand in for the real
 * network, and the fixture's handler collects the reports in order.
 */
#include "platform/net/Reachability.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Status = net::Reachability::Status;

class ReachabilityTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    reachability().setStatusChangeHandler([this](Status status) { reports.push_back(status); });
  }
  // The manager outlives each test and its handler captures this fixture, so the handler must be
  // removed and the forced status cleared before the next test.
  void TearDown() override {
    reachability().stopMonitoring();
    reachability().setStatusChangeHandler(nullptr);
    reachability().clearForcedStatus();
    AppTest::TearDown();
  }
  static net::Reachability& reachability() { return net::Reachability::sharedManager(); }

  std::vector<Status> reports;
};

TEST_F(ReachabilityTest, ReportsTheCurrentStatusOnTheNextTurnAfterStart) {
  reachability().forceStatus(Status::reachableViaWWAN);
  reachability().startMonitoring();
  EXPECT_TRUE(reports.empty());
  clock().runPending();
  EXPECT_EQ(reports, std::vector<Status>{Status::reachableViaWWAN});
  EXPECT_TRUE(reachability().isReachable());
}

// The clock is not run after the second status is forced, so that report has to arrive within
// forceStatus itself.
TEST_F(ReachabilityTest, ReportsChangesOnlyWhileMonitoring) {
  reachability().forceStatus(Status::reachableViaWiFi);
  reachability().startMonitoring();
  clock().runPending();
  reachability().forceStatus(Status::notReachable);
  reachability().forceStatus(Status::notReachable);  // no change, no report
  EXPECT_FALSE(reachability().isReachable());
  reachability().stopMonitoring();
  reachability().forceStatus(Status::reachableViaWWAN);
  EXPECT_EQ(reports, (std::vector<Status>{Status::reachableViaWiFi, Status::notReachable}));
  // A forced status stands even while not monitoring.
  EXPECT_EQ(reachability().status(), Status::reachableViaWWAN);
}

// The first report is still waiting on the clock when monitoring stops, and running the clock
// afterwards must not deliver it.
TEST_F(ReachabilityTest, StopBeforeTheFirstReportCancelsIt) {
  reachability().forceStatus(Status::reachableViaWiFi);
  reachability().startMonitoring();
  reachability().stopMonitoring();
  clock().runPending();
  EXPECT_TRUE(reports.empty());
}

TEST_F(ReachabilityTest, WithoutMonitoringOrForcingTheStatusIsUnknown) {
  EXPECT_EQ(reachability().status(), Status::unknown);
  EXPECT_FALSE(reachability().isReachable());
}

// Nothing is forced here, so the status depends on the machine, and only unknown can be ruled out.
TEST_F(ReachabilityTest, TheSystemStatusIsNeverUnknownWhileMonitoring) {
  reachability().startMonitoring();
  clock().runPending();
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0], Status::unknown) << net::Reachability::statusName(reports[0]);
}

}  // namespace
