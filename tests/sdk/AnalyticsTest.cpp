/*
 * Sends one fixed sequence of analytics calls through an in-memory recorder and through an
 * implementation that appends to a file, and holds both to the same eight expected records. The
 * sequence runs on the fixture's virtual clock, so times and the page duration compare exactly.
 * The file is read back line by line as JSON before the comparison. A last case puts a directory
 * where the file belongs and only asks that the calls return.
 */
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/DesktopAnalytics.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "tests/sdk/SdkTest.h"

#include <fstream>

namespace {

// The launch calls and one screen's visit with an event in between.
void useLikeTheApp(sdk::Analytics& analytics, testsupport::VirtualClock& clock) {
  analytics.startWithAppkey("0123456789abcdef01234567", sdk::kReportPolicyBatch);
  analytics.setAppVersion("2.1.0");
  analytics.setEncryptEnabled(true);
  analytics.beginLogPageView("RKHomeViewController");
  // The only advance in the sequence: the page begins at the start time, the first event is
  // stamped start + 12.5, and the visit lasts 12.5.
  clock.advance(12.5);
  analytics.event("homepage_addetail");
  analytics.event("addetail_share", Json{{"platform", "wxsession"}});
  analytics.endLogPageView("RKHomeViewController");
  // Ending a page that was never begun still makes a record, but one without a duration.
  analytics.endLogPageView("NeverBegun");
}

void expectAppRecords(const std::vector<Json>& records, double start) {
  // A failed ASSERT leaves only this helper, not the calling test; it keeps the indexes below
  // within the vector.
  ASSERT_EQ(records.size(), 8u);
  EXPECT_EQ(records[0]["type"], "start");
  EXPECT_EQ(records[0]["appKey"], "0123456789abcdef01234567");
  EXPECT_EQ(records[0]["reportPolicy"], 1);
  EXPECT_TRUE(records[0]["channel"].is_null());
  EXPECT_EQ(records[1], (Json{{"type", "appVersion"}, {"version", "2.1.0"}, {"time", start}}));
  EXPECT_EQ(records[2]["enabled"], true);
  EXPECT_EQ(records[3], (Json{{"type", "pageBegin"}, {"page", "RKHomeViewController"}, {"time", start}}));
  EXPECT_EQ(records[4], (Json{{"type", "event"}, {"event", "homepage_addetail"}, {"time", start + 12.5}}));
  EXPECT_EQ(records[5]["attributes"], (Json{{"platform", "wxsession"}}));
  EXPECT_EQ(records[6]["type"], "pageEnd");
  EXPECT_EQ(records[6]["duration"], 12.5);
  EXPECT_EQ(records[7]["page"], "NeverBegun");
  EXPECT_FALSE(records[7].contains("duration"));
}

class AnalyticsTest : public sdktest::SdkTest {};

TEST_F(AnalyticsTest, RecorderKeepsRecordsInMemory) {
  sdk::RecordingAnalytics analytics;
  // Taken before the calls, because they move the clock.
  double start = clock().now();
  useLikeTheApp(analytics, clock());
  expectAppRecords(analytics.records(), start);
  EXPECT_EQ(analytics.events(), (std::vector<std::string>{"homepage_addetail", "addetail_share"}));
  EXPECT_EQ(analytics.pagesBegun(), std::vector<std::string>{"RKHomeViewController"});
  EXPECT_EQ(analytics.pagesEnded(), (std::vector<std::string>{"RKHomeViewController", "NeverBegun"}));
}

TEST_F(AnalyticsTest, DesktopAppendsJsonLinesToTheDataDirectory) {
  std::filesystem::path file = dataDir() / "analytics.jsonl";
  EXPECT_EQ(sdk::DesktopAnalytics::file(), file);
  double start = clock().now();
  {
    // The inner scope destroys this object before the next one writes, so the ninth record comes
    // from a separate instance.
    sdk::DesktopAnalytics analytics;
    useLikeTheApp(analytics, clock());
  }
  // A later run appends.
  sdk::DesktopAnalytics().event("login");

  std::ifstream in(file);
  std::vector<Json> records;
  for (std::string line; std::getline(in, line);) {
    auto record = foundation::parseJson(line);
    ASSERT_TRUE(record) << line;
    records.push_back(*record);
  }
  ASSERT_EQ(records.size(), 9u);
  expectAppRecords(std::vector<Json>(records.begin(), records.begin() + 8), start);
  EXPECT_EQ(records[8]["event"], "login");
}

TEST_F(AnalyticsTest, AnUnwritableFileDoesNotDisturbTheApp) {
  std::filesystem::create_directories(dataDir() / "analytics.jsonl");  // a directory in the way
  sdk::DesktopAnalytics analytics;
  // Logged twice so that a call following a failed write is covered too.
  analytics.event("login");
  analytics.event("login");
  SUCCEED();
}

}  // namespace
