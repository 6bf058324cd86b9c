/*
 * Checks how RKDistrictDomainSwitch picks a district's entry from the list stored in the defaults
 * and hands the resulting URL set to the clients. The fixture registers a callback that plays a
 * second client and records the set it was given and whether the main client already had it. A
 * test stores a list, calls setDistrictDomain() with a province and a city, then compares the main
 * client's set with the one held before. Where no switch is expected, that must be the very same
 * object, not merely an equal one.
 */
#include "api/RKDataHelper.h"
#include "api/RKDistrictDomainSwitch.h"
#include "tests/api/ApiServiceTest.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;

class RKDistrictDomainSwitchTest : public apitest::ApiServiceTest {
 protected:
  void SetUp() override {
    ApiServiceTest::SetUp();
    // Stands in for the older client, which joins the switch the same way.
    token_ = RKDistrictDomainSwitch::addClient([this](const std::shared_ptr<RKUrlModel>& set) {
      olderClientSet_ = set;
      // Evaluated while the switch is still telling its clients, so it captures the order: false
      // means the main client still held its previous set at this moment.
      mainClientHadItFirst_ = client().urlModel() == set;
    });
  }
  void TearDown() override {
    // The callback captures this fixture, so it must be unregistered before the fixture goes away;
    // otherwise a later switch would call into a destroyed object.
    RKDistrictDomainSwitch::removeClient(token_);
    ApiServiceTest::TearDown();
  }

  // A district-domain entry whose six areas lie under one path prefix of the local service.
  Json entry(const std::string& district, const std::string& prefix) const {
    Json e = {{"district", district}};
    // All six areas get the same address, so looking at the api area alone is enough to tell which
    // entry was chosen.
    for (const char* area : {"api", "auth", "user", "ad", "shop", "app"}) e[area] = baseURL() + "/" + prefix;
    return e;
  }
  void storeDomains(const Json& domains) {
    defaults().setObject("USERDEFAULTS_URL_DISTRICT_DOMAIN", {{"domains", domains}});
  }
  // Which prefix the main client's api area now serves ("" for the built-in set).
  std::string currentPrefix() const {
    std::string base = RKUrlModel::baseOfTemplate(client().urlModel()->api().value_or(""));
    // Cuts the service address off the front, so an address ending in /hz gives "/hz". This works
    // only while the api base starts with baseURL().
    return base.substr(baseURL().size());
  }

  std::shared_ptr<RKUrlModel> olderClientSet_;
  bool mainClientHadItFirst_ = false;

 private:
  RKDistrictDomainSwitch::ClientToken token_ = 0;
};

// The city is looked for in the whole list before the province is considered, so the order of the
// entries matters only between equal names, where the first wins. Names must match in full: 杭州
// does not match 杭州市, and a leading space is enough to miss.
TEST_F(RKDistrictDomainSwitchTest, TheCityEntryWinsThenTheProvinceAndWithoutAMatchNothingChanges) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> domains;  // district and path prefix of each entry
    const char* province;
    const char* city;
    const char* chosen;  // prefix of the chosen entry; null: no switch
  } cases[] = {
      {"city before province", {{"浙江省", "/zj"}, {"杭州市", "/hz"}}, "浙江省", "杭州市", "/hz"},
      {"city listed last still wins", {{"杭州市", "/hz"}, {"浙江省", "/zj"}}, "浙江省", "杭州市", "/hz"},
      {"province when the city is missing", {{"浙江省", "/zj"}, {"上海市", "/sh"}}, "浙江省", "宁波市", "/zj"},
      {"the first of two equal names", {{"杭州市", "/hz1"}, {"杭州市", "/hz2"}}, "浙江省", "杭州市", "/hz1"},
      {"names compare exactly", {{"杭州", "/hz"}, {" 浙江省", "/zj"}}, "浙江省", "杭州市", nullptr},
      {"no entries", {}, "浙江省", "杭州市", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts each row from the built-in set, so a switch made by the row before cannot pass for
    // this one's.
    client().setUrlModel(RKServiceHosts::builtInUrlModel());
    olderClientSet_ = nullptr;
    Json domains = Json::array();
    // The table writes prefixes with their slash, as currentPrefix() returns them, while entry()
    // adds its own; "/hz" is therefore passed as "hz".
    for (const auto& [district, prefix] : c.domains) domains.push_back(entry(district, prefix.substr(1)));
    storeDomains(domains);

    auto before = client().urlModel();
    bool switched = RKDistrictDomainSwitch::setDistrictDomain(c.province, c.city);
    EXPECT_EQ(switched, c.chosen != nullptr);
    if (c.chosen) {
      EXPECT_EQ(currentPrefix(), c.chosen);
      EXPECT_EQ(olderClientSet_, client().urlModel()) << "both clients hold the same set";
      EXPECT_FALSE(mainClientHadItFirst_) << "the older client is told first";
    } else {
      EXPECT_EQ(client().urlModel(), before);
      EXPECT_FALSE(olderClientSet_);
    }
  }
}

TEST_F(RKDistrictDomainSwitchTest, NothingStoredKeepsTheBuiltInSet) {
  auto before = client().urlModel();
  EXPECT_FALSE(RKDistrictDomainSwitch::setDistrictDomain("浙江省", "杭州市"));
  EXPECT_EQ(client().urlModel(), before);
  // A stored value of the wrong shape is treated like no value at all: the call returns false and
  // the set stays.
  defaults().setObject("USERDEFAULTS_URL_DISTRICT_DOMAIN", "not a list");
  EXPECT_FALSE(RKDistrictDomainSwitch::setDistrictDomain("浙江省", "杭州市"));
  EXPECT_EQ(client().urlModel(), before);
}

// A malformed element spoils the whole list: the first entry matches the city and would be chosen
// by itself, yet no switch happens. The index in the log message counts from zero, so domains[1]
// is the second element.
TEST_F(RKDistrictDomainSwitchTest, AListWithOneBadEntryIsNotUsedButSaysWhy) {
  auto before = client().urlModel();
  storeDomains(Json::array({entry("杭州市", "hz"), "https://api.orvalo.com.cn"}));
  EXPECT_FALSE(RKDistrictDomainSwitch::setDistrictDomain("浙江省", "杭州市"));
  EXPECT_EQ(client().urlModel(), before);
  ASSERT_FALSE(logLines().empty());
  EXPECT_NE(logLines().back().find("domains[1]: expected an object"), std::string::npos) << logLines().back();
}

TEST_F(RKDistrictDomainSwitchTest, AnEntryNamingAnotherHostIsNotUsed) {
  Json hostile = entry("杭州市", "hz");
  // One area on another host is enough to rule out the entry, even though its other five areas are
  // on the local service. Unlike a malformed element, this drops just the one entry, and the
  // search goes on to the province.
  hostile["user"] = "http://collector.example.net";
  storeDomains(Json::array({hostile, entry("浙江省", "zj")}));
  ASSERT_TRUE(RKDistrictDomainSwitch::setDistrictDomain("浙江省", "杭州市"));
  EXPECT_EQ(currentPrefix(), "/zj") << "the hostile city entry is skipped";
  ASSERT_FALSE(logLines().empty());
  EXPECT_NE(logLines().back().find("user"), std::string::npos) << logLines().back();

  storeDomains(Json::array({hostile}));
  // The first half of the test left /zj in place; without this reset the check for an empty prefix
  // below would fail.
  client().setUrlModel(RKServiceHosts::builtInUrlModel());
  EXPECT_FALSE(RKDistrictDomainSwitch::setDistrictDomain("浙江省", "杭州市"));
  EXPECT_EQ(currentPrefix(), "");
}

TEST_F(RKDistrictDomainSwitchTest, AfterASwitchTheNextCallOfEachAreaGoesToTheNewDistrict) {
  storeDomains(Json::array({entry("杭州市", "hz")}));
  ASSERT_TRUE(RKDistrictDomainSwitch::setDistrictDomain("浙江省", "杭州市"));
  service().route("*", "/*", Reply::envelope(Json::object()));
  auto outcome = std::make_shared<apitest::Outcome>();
  RKDataHelper::shareInstance().getVariousNotifyWithlayoutApp("2", successInto(outcome), failureInto(outcome));
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_EQ(service().lastRequest()->path, "/hz/v2/api/notify/variousNotify/2");

  // Both clients hold one object: a change through one shows in the other.
  olderClientSet_->setShop(baseURL() + "/changed");
  // The address reads back with %@ at its end, the template form that currentPrefix() has to
  // strip.
  EXPECT_EQ(client().urlModel()->shop(), baseURL() + "/changed%@");
}

}  // namespace
