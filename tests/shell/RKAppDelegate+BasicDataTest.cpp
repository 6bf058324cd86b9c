// The basic-data version check against the local service: which lists are downloaded, from
// where, and what is kept when a download succeeds or fails.
#include "tests/shell/RKAppDelegateFixture.h"

#include "api/Utils.h"
#include "platform/foundation/Bundle.h"

#include <gmock/gmock.h>

#include <map>

namespace shelltest {
namespace {

using Keys = RKAppDelegate;
using devservice::Reply;

// Ties a name in the version list to the path it is downloaded from and the key its version is
// stored under.
struct ListInfo {
  const char* name;
  const char* path;  // default path on the resources host
  const char* versionKey;
};

// The table is built once, on the first call. The names follow no single pattern (distance_ranges
// beside getWorks), so they have to be matched exactly as written.
const std::vector<ListInfo>& nineLists() {
  static const std::vector<ListInfo> lists{
      {"distance_ranges", "/v2/api/resources/distance_ranges", Keys::kDistanceVersionKey},
      {"getIndustry", "/v2/api/resources/industry", Keys::kIndustrysVersionKey},
      {"getInterests", "/v2/api/resources/interests", Keys::kInterestsVersionKey},
      {"getWorks", "/v2/api/resources/works", Keys::kWorksVersionKey},
      {"salary_ranges", "/v2/api/resources/salary_ranges", Keys::kSalarysVersionKey},
      {"getDistrictDomain", "/v2/api/resources/district_domain", Keys::kDistrictDomainVersionKey},
      {"getCloseToShopConfig", "/v2/api/resources/config/closetoshop", Keys::kCloseToShopVersionKey},
      {"webpageurls", "/v2/api/resources/config/webpageurls", Keys::kWebPageVersionKey},
      {"getDistricts", "/v2/api/resources/district", Keys::kDistrictVersionKey},
  };
  return lists;
}

// A null version or url leaves the key out of the entry instead of sending a JSON null. An empty
// text is not null, so entry("getIndustry", "2", "") does carry an empty url.
Json entry(const std::string& name, const Json& version, const Json& url = nullptr) {
  Json e{{"name", name}, {"descp", ""}, {"type", "1"}};
  if (!version.is_null()) e["version"] = version;
  if (!url.is_null()) e["url"] = url;
  return e;
}

// Gives every list a usable reply at its default path, so a test only replaces the route it is
// about. The ids differ from list to list, which makes a reply stored under the wrong key show up.
class BasicDataTest : public AppDelegateTest {
 protected:
  void SetUp() override {
    AppDelegateTest::SetUp();
    service().route("GET", "/v2/api/resources/distance_ranges",
                    Reply::envelope({{"ranges", {{{"distance", "1000"}}}}}));
    service().route("GET", "/v2/api/resources/industry", Reply::envelope({{"industrys", {{{"id", "1"}}}}}));
    service().route("GET", "/v2/api/resources/interests", Reply::envelope({{"interests", {{{"id", "2"}}}}}));
    service().route("GET", "/v2/api/resources/works", Reply::envelope({{"works", {{{"id", "3"}}}}}));
    service().route("GET", "/v2/api/resources/salary_ranges", Reply::envelope({{"salarys", {{{"id", "4"}}}}}));
    service().route("GET", "/v2/api/resources/district_domain", Reply::envelope({{"domains", Json::array()}}));
    // The distance is sent as text and the interval as a number, to show that each is stored in
    // the form it came in.
    service().route("GET", "/v2/api/resources/config/closetoshop",
                    Reply::envelope({{"checkDistanceIfCloseToShop", "500"}, {"checkTimeIntervalIfCloseToShop", 600}}));
    service().route("GET", "/v2/api/resources/config/webpageurls",
                    Reply::envelope({{"loveCardWebPageUrl", {{"domain", "app"}, {"url", "/app/love.html"}}}}));
    service().route("GET", "/v2/api/resources/district", Reply::envelope({{"districts", {{{"id", "110000"}}}}}));
  }

  // Runs the check and waits until every download it started has ended.
  void check(const Json& versions) {
    // The versions are wrapped as they stand in the service's data, because the delegate takes the
    // whole object and not the bare array.
    delegate->checkBasicDataVersion({{"versions", versions}});
    // A failed ASSERT leaves only this helper; the calling test goes on to its own checks.
    ASSERT_TRUE(testsupport::waitUntil([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));
  }
  // List downloads (the version list itself not counted).
  size_t downloads() {
    // The wildcard also matches the version list, hence the subtraction: a first launch makes ten
    // requests, of which nine are lists. Downloads from an address outside this path, such as
    // /custom/works.json, are not counted.
    return service().requestCount("GET", "/v2/api/resources/*") -
           service().requestCount("GET", "/v2/api/resources/resources_version");
  }
  // A key that is not stored reads as a null Json, which the tests use to check for removal.
  static Json stored(const char* key) { return defaults().objectForKey(key); }
};

TEST_F(BasicDataTest, AFirstLaunchDownloadsAllNineListsAndKeepsThem) {
  logIn();
  guideSeen();
  Json versions = Json::array();
  for (const auto& list : nineLists()) versions.push_back(entry(list.name, "1"));
  service().route("GET", "/v2/api/resources/resources_version", Reply::envelope({{"versions", versions}}));

  // Starts the delegate as a launch does, so that the version list is fetched from the service too
  // and not handed over by check().
  delegate->didFinishLaunchingWithOptions(Json::object());
  // Waiting for the nine requests comes first, because the pending count could be zero before they
  // have started. The second wait then lets their replies be handled.
  ASSERT_TRUE(testsupport::waitUntil([&] { return downloads() == 9; }));
  ASSERT_TRUE(testsupport::waitUntil([] { return RKHTTPClient::shareInstance().pendingRequestCount() == 0; }));

  for (const auto& list : nineLists()) {
    EXPECT_EQ(service().requestCount("GET", list.path), 1u) << list.name;
    EXPECT_EQ(stored(list.versionKey), "1") << list.name;
    // Basic data is public: unsigned.
    EXPECT_FALSE(service().lastRequest(list.path)->header("signature")) << list.name;
  }
  // The whole data object is kept, with its outer key such as "ranges", not just the array inside.
  EXPECT_EQ(stored(Keys::kDistanceKey), Json({{"ranges", {{{"distance", "1000"}}}}}));
  EXPECT_EQ(stored(Keys::kIndustrysKey), Json({{"industrys", {{{"id", "1"}}}}}));
  EXPECT_EQ(stored(Keys::kInterestsKey), Json({{"interests", {{{"id", "2"}}}}}));
  EXPECT_EQ(stored(Keys::kWorksKey), Json({{"works", {{{"id", "3"}}}}}));
  EXPECT_EQ(stored(Keys::kSalarysKey), Json({{"salarys", {{{"id", "4"}}}}}));
  EXPECT_EQ(stored(Keys::kDistrictDomainKey), Json({{"domains", Json::array()}}));
  EXPECT_EQ(stored(Keys::kDistrictKey), Json({{"districts", {{{"id", "110000"}}}}}));
  // Unlike the other lists, the two configurations are taken apart: each value goes under a key of
  // its own.
  EXPECT_EQ(stored(Keys::kCheckDistanceToShopKey), "500");
  EXPECT_EQ(stored(Keys::kCheckTimeToShopKey), 600);
  EXPECT_EQ(stored(Keys::kWebPageDomainTypeKey), "app");
  EXPECT_EQ(stored(Keys::kWebPageUrlKey), "/app/love.html");
  restartDefaults();
  EXPECT_EQ(stored(Keys::kDistrictVersionKey), "1");  // written to storage
}

// The demo's district list is every place the area pickers offer: kept whole, it is what a city's
// id is found by, then and after a restart.
TEST_F(BasicDataTest, TheDemosWholeDistrictListIsKeptAndFindsACitysId) {
  const auto file = foundation::Bundle::dataForResource("demo/districts.json");
  ASSERT_TRUE(file);
  // The demo file is keyed by method and path, and its body is a complete reply with the list
  // under "data".
  const Json body = Json::parse(*file).at("GET /v2/api/resources/district").at("body");
  ASSERT_GT(body.at("data").at("districts").size(), 30u);
  // Sent as text because the body already has its envelope; Reply::envelope would wrap it a second
  // time.
  service().route("GET", "/v2/api/resources/district", Reply::text(body.dump(), "application/json"));
  check(Json::array({entry("getDistricts", "7")}));
  EXPECT_EQ(stored(Keys::kDistrictVersionKey), "7");
  EXPECT_EQ(Utils::getCityIDWithCityName("杭州市"), "330100");
  EXPECT_EQ(Utils::getCityIDWithCityName("上海市"), "310000");
  restartDefaults();
  // What is stored is the content of "data" alone, unchanged by the way through storage.
  EXPECT_EQ(stored(Keys::kDistrictKey), body.at("data"));
  EXPECT_EQ(Utils::getCityIDWithCityName("杭州市"), "330100");
}

// A list whose records hold a null (a city without districts, a name not given) is kept whole
// with its version, then and after a restart, so that the same version downloads nothing and the
// list still finds a city's id; a new version downloads it again.
TEST_F(BasicDataTest, AListHoldingANullIsKeptWithItsVersion) {
  // Nulls stand at two depths, in a province's name and in a city's children, so that neither
  // level may refuse or drop them.
  const Json districts = {{"districts",
                           {{{"id", "330000"},
                             {"districtName", "浙江省"},
                             {"name", nullptr},
                             {"children", {{{"id", "330100"}, {"districtName", "杭州市"}, {"children", nullptr}}}}}}}};
  service().route("GET", "/v2/api/resources/district", Reply::envelope(districts));
  check(Json::array({entry("getDistricts", "7")}));
  EXPECT_EQ(downloads(), 1u);
  EXPECT_EQ(stored(Keys::kDistrictVersionKey), "7");
  EXPECT_EQ(stored(Keys::kDistrictKey), districts);
  EXPECT_EQ(Utils::getCityIDWithCityName("杭州市"), "330100");

  restartDefaults();
  // The version compared here has been read back from storage. Had the list or its version been
  // lost on the way, this check would download again.
  check(Json::array({entry("getDistricts", "7")}));
  EXPECT_EQ(downloads(), 1u) << "the same version was downloaded again";
  EXPECT_EQ(stored(Keys::kDistrictKey), districts);
  EXPECT_EQ(Utils::getCityIDWithCityName("杭州市"), "330100");

  // The city keeps its name but gets another id, so a lookup that still used the old list would
  // answer 330100 instead of 330101.
  const Json renamed = {{"districts",
                         {{{"id", "330000"},
                           {"districtName", "浙江省"},
                           {"children", {{{"id", "330101"}, {"districtName", "杭州市"}, {"children", nullptr}}}}}}}};
  service().route("GET", "/v2/api/resources/district", Reply::envelope(renamed));
  check(Json::array({entry("getDistricts", "8")}));
  // The count runs over the whole test: one download for version 7, none for its repeat, one for
  // version 8.
  EXPECT_EQ(downloads(), 2u);
  EXPECT_EQ(stored(Keys::kDistrictVersionKey), "8");
  EXPECT_EQ(Utils::getCityIDWithCityName("杭州市"), "330101");
}

TEST_F(BasicDataTest, EqualVersionsDownloadNothing) {
  Json versions = Json::array();
  for (const auto& list : nineLists()) {
    // Only versions are stored here, no lists. Equal versions suffice to skip a download; whether
    // the data is present is not looked at.
    defaults().setObject(list.versionKey, "7");
    versions.push_back(entry(list.name, "7"));
  }
  check(versions);
  EXPECT_EQ(downloads(), 0u);
}

// One comparison of a stored version with the one in an entry, and the version expected to be
// stored after the check.
struct VersionCase {
  const char* name;
  Json storedVersion;  // null: none
  Json entryVersion;   // null: the entry has none
  bool downloads;
  Json versionAfter;
};

// GoogleTest finds this by its name and signature and prints the case's name in its messages
// instead of the raw struct.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }

class VersionCompareTest : public BasicDataTest, public ::testing::WithParamInterface<VersionCase> {};

// Versions are compared for equality and not for order, so a service that goes back from 3 to 2
// also causes a download.
TEST_P(VersionCompareTest, OnlyTheSameTextCountsAsCurrent) {
  const VersionCase& c = GetParam();
  defaults().setObject(Keys::kWorksVersionKey, c.storedVersion);
  check(Json::array({entry("getWorks", c.entryVersion)}));
  EXPECT_EQ(downloads(), c.downloads ? 1u : 0u);
  EXPECT_EQ(stored(Keys::kWorksVersionKey), c.versionAfter);
}

// Type counts as well as text: a stored number 3 differs from "3". An entry without a version
// downloads its list and leaves no version stored; as two absent versions don't count as equal,
// the next such check downloads it again.
INSTANTIATE_TEST_SUITE_P(Versions, VersionCompareTest,
                         ::testing::Values(VersionCase{"same", "3", "3", false, "3"},
                                           VersionCase{"newer", "3", "4", true, "4"},
                                           VersionCase{"older also counts", "3", "2", true, "2"},
                                           VersionCase{"case differs", "v3", "V3", true, "V3"},
                                           VersionCase{"spacing differs", "3", "3 ", true, "3 "},
                                           VersionCase{"nothing stored", nullptr, "1", true, "1"},
                                           VersionCase{"entry without version", "3", nullptr, true, nullptr},
                                           VersionCase{"both absent", nullptr, nullptr, true, nullptr},
                                           VersionCase{"stored as a number", 3, "3", true, "3"}));

TEST_F(BasicDataTest, AnEntrysOwnUrlIsUsedWhenItsHostIsAServiceHost) {
  service().route("GET", "/custom/works.json", Reply::envelope({{"works", {{{"id", "custom"}}}}}));
  // Three kinds of address: one on the local service, which is used as given, one on a foreign
  // host and an empty one.
  check(Json::array({entry("getWorks", "2", url("/custom/works.json")),
                     entry("getInterests", "2", "http://elsewhere.example.com/interests"),
                     entry("getIndustry", "2", "")}));
  EXPECT_EQ(service().requestCount("GET", "/custom/works.json"), 1u);
  EXPECT_EQ(stored(Keys::kWorksKey), Json({{"works", {{{"id", "custom"}}}}}));
  // A foreign host and an empty address fall back to the default path.
  EXPECT_EQ(service().requestCount("GET", "/v2/api/resources/interests"), 1u);
  EXPECT_EQ(service().requestCount("GET", "/v2/api/resources/industry"), 1u);
  // The version comes from the entry even when the list was fetched from the default path.
  EXPECT_EQ(stored(Keys::kInterestsVersionKey), "2");
}

TEST_F(BasicDataTest, AFailedDownloadKeepsTheOldDataAndVersion) {
  // Three ways to fail follow: an HTTP error for the works, an envelope with status 0 for the
  // industries, and a successful reply without data for the districts.
  Json oldWorks{{"works", {{{"id", "old"}}}}};
  defaults().setObject(Keys::kWorksKey, oldWorks);
  defaults().setObject(Keys::kWorksVersionKey, "1");
  defaults().setObject(Keys::kIndustrysVersionKey, "1");
  defaults().setObject(Keys::kDistrictVersionKey, "1");
  service().route("GET", "/v2/api/resources/works", Reply::json({{"message", "busy"}}, 503));
  service().route("GET", "/v2/api/resources/industry", Reply::envelope(nullptr, 0, "维护中"));
  service().route("GET", "/v2/api/resources/district", Reply::envelope(nullptr));  // succeeds without data
  check(Json::array({entry("getWorks", "2"), entry("getIndustry", "2"), entry("getDistricts", "2")}));
  // Each list was asked for once; a failure is not repeated within the same check.
  EXPECT_EQ(downloads(), 3u);
  EXPECT_EQ(stored(Keys::kWorksKey), oldWorks);
  EXPECT_EQ(stored(Keys::kWorksVersionKey), "1");
  EXPECT_EQ(stored(Keys::kIndustrysVersionKey), "1");
  EXPECT_EQ(stored(Keys::kDistrictVersionKey), "1");

  // The next start tries again and succeeds.
  service().route("GET", "/v2/api/resources/works", Reply::envelope({{"works", Json::array()}}));
  // The kept version 1 still differs from 2, and this is what makes the next check try again.
  // Storing version 2 after the failure would have hidden the missing data for good.
  check(Json::array({entry("getWorks", "2")}));
  EXPECT_EQ(stored(Keys::kWorksVersionKey), "2");
  // An empty array is a valid list and replaces the old records, unlike a reply without data.
  EXPECT_EQ(stored(Keys::kWorksKey), Json({{"works", Json::array()}}));
}

TEST_F(BasicDataTest, TheTwoCloseToShopThresholdsShareOneVersion) {
  // An older interval is stored so that its removal can be seen.
  defaults().setObject(Keys::kCheckTimeToShopKey, 900);
  service().route("GET", "/v2/api/resources/config/closetoshop",
                  Reply::envelope({{"checkDistanceIfCloseToShop", 300}}));
  check(Json::array({entry("getCloseToShopConfig", "5")}));
  EXPECT_EQ(stored(Keys::kCheckDistanceToShopKey), 300);
  EXPECT_TRUE(stored(Keys::kCheckTimeToShopKey).is_null());  // absent in the reply: removed
  EXPECT_EQ(stored(Keys::kCloseToShopVersionKey), "5");

  // Data that is not a configuration object keeps both thresholds and the version.
  service().route("GET", "/v2/api/resources/config/closetoshop", Reply::envelope(Json::array({1, 2})));
  // Version 6 must not be stored with data that was refused, or the next check would take the old
  // thresholds for current.
  check(Json::array({entry("getCloseToShopConfig", "6")}));
  EXPECT_EQ(stored(Keys::kCheckDistanceToShopKey), 300);
  EXPECT_EQ(stored(Keys::kCloseToShopVersionKey), "5");
}

TEST_F(BasicDataTest, ALoveCardPageWithoutAddressRemovesTheStoredOne) {
  // Domain and address are stored under two keys but belong together: the old address must not
  // stay beside the new domain.
  defaults().setObject(Keys::kWebPageDomainTypeKey, "app");
  defaults().setObject(Keys::kWebPageUrlKey, "/old.html");
  service().route("GET", "/v2/api/resources/config/webpageurls",
                  Reply::envelope({{"loveCardWebPageUrl", {{"domain", "user"}}}}));
  check(Json::array({entry("webpageurls", "2")}));
  EXPECT_EQ(stored(Keys::kWebPageDomainTypeKey), "user");
  EXPECT_TRUE(stored(Keys::kWebPageUrlKey).is_null());
  EXPECT_EQ(stored(Keys::kWebPageVersionKey), "2");
}

TEST_F(BasicDataTest, UnknownNamesAndListsWithoutVersionsDownloadNothing) {
  // An unknown name, an entry without a name and an element that is plain text.
  check(Json::array({entry("getCategories", "1"), Json{{"version", "1"}}, "not an entry"}));
  // The whole argument can be unfit as well: an object without "versions", a null, or an array in
  // its place.
  delegate->checkBasicDataVersion({{"other", Json::array()}});
  delegate->checkBasicDataVersion(nullptr);
  delegate->checkBasicDataVersion(Json::array());
  EXPECT_EQ(downloads(), 0u);
}

TEST_F(BasicDataTest, AListNamedManyTimesIsDownloadedOnceAsItsFirstEntrySays) {
  Json versions = Json::array({entry("getWorks", "1")});
  // Gives the versions 2 to 1001 after the first entry's 1, so a later entry that won would show
  // in the stored version.
  for (int i = 0; i < 1000; ++i) versions.push_back(entry("getWorks", std::to_string(i + 2)));
  versions.push_back(entry("getInterests", "1"));
  versions.push_back(entry("getInterests", "2"));
  check(versions);
  EXPECT_EQ(service().requestCount("GET", "/v2/api/resources/works"), 1u);
  EXPECT_EQ(service().requestCount("GET", "/v2/api/resources/interests"), 1u);
  EXPECT_EQ(stored(Keys::kWorksVersionKey), "1");
  EXPECT_EQ(stored(Keys::kInterestsVersionKey), "1");
  // The 1000 repeats of the works give one log line and the single repeat of the interests
  // another, which makes two. The log can't be flooded by a long version list.
  auto repeats = std::count_if(logLines.begin(), logLines.end(),
                               [](const std::string& line) { return line.find("more than once") != std::string::npos; });
  EXPECT_EQ(repeats, 2) << "one line per list";
}

TEST_F(BasicDataTest, AVersionListThatCannotBeReadIsLoggedAndDownloadsNothing) {
  // The first entry is valid, yet nothing is downloaded: one unreadable element, here at index 1,
  // refuses the whole version list.
  delegate->checkBasicDataVersion({{"versions", Json::array({entry("getWorks", "1"), 5})}});
  EXPECT_EQ(downloads(), 0u);
  EXPECT_THAT(logLines, ::testing::Contains(::testing::HasSubstr("versions[1]: expected an object")));
}

// A reply that arrives without error but whose content does not have the form its list needs.
struct UnusableCase {
  const char* name;
  const char* list;      // in the version list
  const char* path;      // where it is downloaded from
  const char* dataKey;   // where it is kept
  const char* versionKey;
  Json data;             // a reply's "data" that must not replace the stored list
};

void PrintTo(const UnusableCase& c, std::ostream* os) { *os << c.name; }

class UnusableListTest : public BasicDataTest, public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableListTest, KeepsTheStoredListAndVersion) {
  const UnusableCase& c = GetParam();
  // The old value has a form no download here would give, so finding it afterwards proves that it
  // was not replaced.
  const Json old = {{"kept", "old"}};
  defaults().setObject(c.dataKey, old);
  defaults().setObject(c.versionKey, "1");
  // The data travels in a successful envelope, so only the check of its content can refuse it.
  service().route("GET", c.path, Reply::envelope(c.data));
  check(Json::array({entry(c.list, "2")}));
  // Shows that the list was fetched and then refused, rather than never requested.
  EXPECT_EQ(service().requestCount("GET", c.path), 1u);
  EXPECT_EQ(stored(c.dataKey), old);
  EXPECT_EQ(stored(c.versionKey), "1");
  EXPECT_THAT(logLines, ::testing::Contains(::testing::HasSubstr("is not usable")));
}

// One bad record refuses its whole list; no case keeps the good records beside it. For districts
// this reaches down through the children: the 1 below 110105, itself below 110000, is enough.
// Children that are text are refused too, while the null children in an earlier test are accepted.
INSTANTIATE_TEST_SUITE_P(
    Lists, UnusableListTest,
    ::testing::Values(
        UnusableCase{"works: an element that is no record", "getWorks", "/v2/api/resources/works", Keys::kWorksKey,
                     Keys::kWorksVersionKey, {{"works", {{{"id", "1"}}, 5}}}},
        UnusableCase{"works: no list", "getWorks", "/v2/api/resources/works", Keys::kWorksKey,
                     Keys::kWorksVersionKey, {{"list", Json::array()}}},
        UnusableCase{"industries: text for the list", "getIndustry", "/v2/api/resources/industry",
                     Keys::kIndustrysKey, Keys::kIndustrysVersionKey, {{"industrys", "all"}}},
        UnusableCase{"distance ranges: an element that is no record", "distance_ranges",
                     "/v2/api/resources/distance_ranges", Keys::kDistanceKey, Keys::kDistanceVersionKey,
                     {{"ranges", {{{"distance", "1000"}}, "3000"}}}},
        UnusableCase{"districts: one bad district", "getDistricts", "/v2/api/resources/district", Keys::kDistrictKey,
                     Keys::kDistrictVersionKey, {{"districts", {{{"id", "110000"}}, nullptr}}}},
        UnusableCase{"districts: a bad district deep inside", "getDistricts", "/v2/api/resources/district",
                     Keys::kDistrictKey, Keys::kDistrictVersionKey,
                     {{"districts", {{{"id", "110000"}, {"children", {{{"id", "110105"}, {"children", {1}}}}}}}}}},
        UnusableCase{"districts: no list", "getDistricts", "/v2/api/resources/district", Keys::kDistrictKey,
                     Keys::kDistrictVersionKey, Json::object()},
        UnusableCase{"districts: text for the list", "getDistricts", "/v2/api/resources/district", Keys::kDistrictKey,
                     Keys::kDistrictVersionKey, {{"districts", "all"}}},
        UnusableCase{"districts: a list for the data", "getDistricts", "/v2/api/resources/district",
                     Keys::kDistrictKey, Keys::kDistrictVersionKey, Json::array({{{"id", "110000"}}})},
        UnusableCase{"districts: children that are no list", "getDistricts", "/v2/api/resources/district",
                     Keys::kDistrictKey, Keys::kDistrictVersionKey,
                     {{"districts", {{{"id", "110000"}}, {{"id", "120000"}, {"children", "none"}}}}}},
        UnusableCase{"district domains: an element that is no record", "getDistrictDomain",
                     "/v2/api/resources/district_domain", Keys::kDistrictDomainKey, Keys::kDistrictDomainVersionKey,
                     {{"domains", {"https://api.orvalo.com.cn"}}}},
        UnusableCase{"a list that is no object", "getInterests", "/v2/api/resources/interests", Keys::kInterestsKey,
                     Keys::kInterestsVersionKey, Json::array({{{"id", "2"}}})}));

// One reply for the two close-to-shop thresholds, with whether it should be stored.
struct ThresholdCase {
  const char* name;
  // Raw text and not Json, because a value such as 1e999 fits no finite double and could not be
  // built here as a number.
  std::string data;  // the reply's "data" as sent
  bool kept;
};

void PrintTo(const ThresholdCase& c, std::ostream* os) { *os << c.name; }

class CloseToShopThresholdTest : public BasicDataTest, public ::testing::WithParamInterface<ThresholdCase> {};

TEST_P(CloseToShopThresholdTest, AreKeptOnlyAsFiniteNumbersInRange) {
  const ThresholdCase& c = GetParam();
  // Both thresholds start with good values, so a refused reply has something to leave untouched.
  defaults().setObject(Keys::kCheckDistanceToShopKey, 300);
  defaults().setObject(Keys::kCheckTimeToShopKey, 900);
  defaults().setObject(Keys::kCloseToShopVersionKey, "1");
  service().route("GET", "/v2/api/resources/config/closetoshop",
                  Reply::text(R"({"status":1,"message":"","data":)" + c.data + "}", "application/json"));
  check(Json::array({entry("getCloseToShopConfig", "2")}));
  EXPECT_EQ(stored(Keys::kCloseToShopVersionKey), c.kept ? "2" : "1");
  // The thresholds stand or fall together: with a distance of -1 and a valid interval of 600, the
  // stored interval must still be 900.
  if (!c.kept) {
    EXPECT_EQ(stored(Keys::kCheckDistanceToShopKey), 300);
    EXPECT_EQ(stored(Keys::kCheckTimeToShopKey), 900);
  }
}

// Numbers are accepted as JSON numbers or as text, where surrounding spaces and a fraction are
// allowed (" 500 ", "600.5"). Hexadecimal, nan, inf and trailing letters are refused. Zero is
// within range; the longest interval is a week in seconds, 7 x 86400 = 604800, so 604801 is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, CloseToShopThresholdTest,
    ::testing::Values(
        ThresholdCase{"numbers", R"({"checkDistanceIfCloseToShop":500,"checkTimeIntervalIfCloseToShop":600})", true},
        ThresholdCase{"numeric texts", R"({"checkDistanceIfCloseToShop":" 500 ","checkTimeIntervalIfCloseToShop":"600.5"})",
                      true},
        ThresholdCase{"zero", R"({"checkDistanceIfCloseToShop":0,"checkTimeIntervalIfCloseToShop":0})", true},
        ThresholdCase{"the largest", R"({"checkDistanceIfCloseToShop":50000,"checkTimeIntervalIfCloseToShop":604800})",
                      true},
        ThresholdCase{"a distance of 1e10 m", R"({"checkDistanceIfCloseToShop":1e10,"checkTimeIntervalIfCloseToShop":600})",
                      false},
        ThresholdCase{"an interval past a week", R"({"checkDistanceIfCloseToShop":500,"checkTimeIntervalIfCloseToShop":604801})",
                      false},
        ThresholdCase{"a number too large for a double", R"({"checkDistanceIfCloseToShop":1e999})", false},
        ThresholdCase{"negative", R"({"checkDistanceIfCloseToShop":-1,"checkTimeIntervalIfCloseToShop":600})", false},
        ThresholdCase{"hexadecimal text", R"({"checkDistanceIfCloseToShop":"0x10"})", false},
        ThresholdCase{"\"nan\"", R"({"checkDistanceIfCloseToShop":"nan"})", false},
        ThresholdCase{"\"inf\"", R"({"checkTimeIntervalIfCloseToShop":"inf"})", false},
        ThresholdCase{"text after the number", R"({"checkDistanceIfCloseToShop":"500m"})", false},
        ThresholdCase{"a boolean", R"({"checkDistanceIfCloseToShop":true})", false},
        ThresholdCase{"an object", R"({"checkTimeIntervalIfCloseToShop":{"s":600}})", false}));

}  // namespace
}  // namespace shelltest
