/*
 * Checks reverse geocoding, which turns a coordinate into an address, for two implementations on a
 * shared fixture. The scripted one answers from prepared results or holds a request until the test
 * releases it. The desktop one picks the nearest place from a table in the configuration. An
 * accepted request returns true and is answered later through the virtual clock, so the tests run
 * or advance the clock before they look at the collected answers. A refused request returns false
 * and its handler is not called.
 */
#include "platform/sdk/DesktopGeoCodeSearch.h"
#include "platform/sdk/ScriptedGeoCodeSearch.h"
#include "tests/sdk/SdkTest.h"

#include <vector>

namespace {

using sdk::Coordinate;
using sdk::ReverseGeoCodeResult;

// The tag tells which request an answer belongs to, since answers may arrive in a different order
// from the requests.
struct Answer {
  std::string tag;
  ReverseGeoCodeResult result;
  int errorCode;
};

class GeoCodeSearchTest : public sdktest::SdkTest {
 protected:
  sdk::GeoCodeSearch::ReverseGeoCodeHandler collect(const std::string& tag) {
    return [this, tag](const ReverseGeoCodeResult& result, int code) { answers.push_back({tag, result, code}); };
  }
  std::vector<Answer> answers;
};

TEST_F(GeoCodeSearchTest, ScriptedAnswersComeInTurnAfterTheirDelay) {
  sdk::ScriptedGeoCodeSearch search;
  // Scripts are used up in the order of the requests: the first request gets this one with its
  // delay of 2, the second gets the one without a delay and so is answered first.
  search.script(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区", "南京东路", "100号"), 2.0);
  search.script({{}, sdk::kSearchResultNotFound});
  ASSERT_TRUE(search.reverseGeoCode({31.23, 121.47}, collect("first")));
  ASSERT_TRUE(search.reverseGeoCode({39.9, 116.4}, collect("second")));

  clock().runPending();
  ASSERT_EQ(answers.size(), 1u);  // the second had no delay
  EXPECT_EQ(answers[0].tag, "second");
  EXPECT_EQ(answers[0].errorCode, sdk::kSearchResultNotFound);

  clock().advance(2.0);
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].tag, "first");
  EXPECT_EQ(answers[1].errorCode, sdk::kSearchNoError);
  EXPECT_EQ(answers[1].result.addressDetail.district, "黄浦区");
  // The scripted place was given no coordinate; the answer carries the point that was asked for.
  EXPECT_EQ(answers[1].result.location, (Coordinate{31.23, 121.47}));
  EXPECT_EQ(search.requests().size(), 2u);
}

TEST_F(GeoCodeSearchTest, UnscriptedRequestsWaitUntilReleasedInAnyOrder) {
  sdk::ScriptedGeoCodeSearch search;
  search.reverseGeoCode({1, 1}, collect("older"));
  search.reverseGeoCode({2, 2}, collect("newer"));
  clock().advance(60);
  EXPECT_TRUE(answers.empty());
  EXPECT_EQ(search.heldCount(), 2u);

  // The index counts the held requests from 0, oldest first, so 1 is the newer one.
  EXPECT_TRUE(search.release(sdk::ScriptedGeoCodeSearch::place("北京市", "北京市", "东城区"), 1));
  clock().runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].tag, "newer");

  // Without an index the oldest held request is answered. The next release returns false because
  // none is left.
  EXPECT_TRUE(search.release({{}, sdk::kSearchNetworkError}));
  EXPECT_FALSE(search.release({}));
  clock().runPending();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[1].tag, "older");
  EXPECT_EQ(answers[1].errorCode, sdk::kSearchNetworkError);
}

TEST_F(GeoCodeSearchTest, ARefusedRequestIsNeverAnswered) {
  sdk::ScriptedGeoCodeSearch search;
  search.setRefusesRequests(true);
  // An answer is ready, yet the refusal takes precedence, and the refused request is not listed in
  // requests().
  search.script(sdk::ScriptedGeoCodeSearch::place("a", "b", "c"));
  EXPECT_FALSE(search.reverseGeoCode({1, 1}, collect("x")));
  clock().advance(10);
  EXPECT_TRUE(answers.empty());
  EXPECT_TRUE(search.requests().empty());
}

class DesktopGeoCodeTest : public GeoCodeSearchTest {
 protected:
  void SetUp() override {
    GeoCodeSearchTest::SetUp();
    // The table mixes numbers with numeric strings, and only the second place brings an address of
    // its own. The last two entries are malformed and must be skipped without losing the rest.
    configuration().setValue("geocoding.places", Json::parse(R"([
      {"latitude": 31.2304, "longitude": 121.4737, "province": "上海市", "city": "上海市",
       "district": "黄浦区", "streetName": "南京东路", "streetNumber": "100号"},
      {"latitude": "39.9087", "longitude": "116.3975", "province": "北京市", "city": "北京市",
       "district": "东城区", "streetName": "长安街", "streetNumber": "1号", "address": "北京市东城区长安街1号"},
      {"latitude": 30.2741, "longitude": 120.1551, "province": "浙江省", "city": "杭州市",
       "district": "西湖区", "streetName": "湖滨路", "streetNumber": "8号"},
      {"latitude": "north", "longitude": 1, "city": "nowhere"},
      "not a place"
    ])"));
  }
  // Constructed before SetUp fills the configuration, so the table cannot be read in the
  // constructor.
  sdk::DesktopGeoCodeSearch search;
};

TEST_F(DesktopGeoCodeTest, AnswersWithTheNearestConfiguredPlace) {
  // Without an address of its own, a place gets one joined from its parts. 上海市 is both province
  // and city and appears once, while 浙江省 and 杭州市 differ and both appear.
  struct Case {
    Coordinate point;
    const char* city;
    const char* address;
  } cases[] = {
      {{31.25, 121.50}, "上海市", "上海市黄浦区南京东路100号"},
      {{39.0, 117.0}, "北京市", "北京市东城区长安街1号"},
      {{30.5, 120.5}, "杭州市", "浙江省杭州市西湖区湖滨路8号"},
  };
  for (const Case& c : cases) {
    answers.clear();
    ASSERT_TRUE(search.reverseGeoCode(c.point, collect("")));
    EXPECT_TRUE(answers.empty());  // never synchronously
    clock().runPending();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].errorCode, sdk::kSearchNoError);
    EXPECT_EQ(answers[0].result.addressDetail.city, c.city);
    EXPECT_EQ(answers[0].result.address, c.address);
    // The location is the requested point, not that of the matching place.
    EXPECT_EQ(answers[0].result.location, c.point);
  }
  EXPECT_EQ(sdk::DesktopGeoCodeSearch::configuredPlaces().size(), 3u);  // the malformed two skipped
}

TEST_F(DesktopGeoCodeTest, AMaximumDistanceLeavesFarPointsUnanswered) {
  configuration().setValue("geocoding.maxDistance", 5000);
  // This point lies about 1.2 km from the nearest place and is answered; {0, 0} is thousands of
  // kilometres from all three.
  search.reverseGeoCode({31.24, 121.48}, collect("near"));
  search.reverseGeoCode({0, 0}, collect("far"));
  clock().runPending();
  ASSERT_EQ(answers.size(), 2u);
  EXPECT_EQ(answers[0].errorCode, sdk::kSearchNoError);
  EXPECT_EQ(answers[1].errorCode, sdk::kSearchResultNotFound);
  EXPECT_EQ(answers[1].result.address, "");
}

// A missing table still lets the request through and answers that nothing was found. An invalid
// point, such as latitude 120 or NaN, is refused at once, so one answer comes from three requests.
TEST_F(DesktopGeoCodeTest, NoTableFindsNothingAndBadPointsAreRefused) {
  configuration().setValue("geocoding.places", Json());
  ASSERT_TRUE(search.reverseGeoCode({31.2, 121.4}, collect("")));
  EXPECT_FALSE(search.reverseGeoCode({120, 0}, collect("")));
  EXPECT_FALSE(search.reverseGeoCode({NAN, 0}, collect("")));
  clock().runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].errorCode, sdk::kSearchResultNotFound);

  // A value of the wrong type is treated like a missing table.
  configuration().setValue("geocoding.places", "shanghai");
  answers.clear();
  search.reverseGeoCode({31.2, 121.4}, collect(""));
  clock().runPending();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].errorCode, sdk::kSearchResultNotFound);
}

}  // namespace
