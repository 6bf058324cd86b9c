// The demo's ads are the same whichever area installs its routes first, or when only one of the
// ad detail and the ad manager is installed: an ad known by two ids is one ad by either, and what
// a merchant does to it shows to consumers.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace demo_ads_order_test {

enum class Area { detail, manager };

struct Order {
  const char* name;
  std::vector<Area> areas;
};
void PrintTo(const Order& order, std::ostream* out) { *out << order.name; }

class DemoAdsOrderTest : public testsupport::ServiceTest, public ::testing::WithParamInterface<Order> {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The users, who sign the calls.
    devservice::installDemoProfile(service());
    for (Area area : GetParam().areas) {
      if (area == Area::detail) {
        devservice::installDemoAdDetail(service());
      } else {
        devservice::installDemoAdManager(service());
      }
    }
  }
  bool has(Area area) const {
    for (Area installed : GetParam().areas) {
      if (installed == area) return true;
    }
    return false;
  }
  Json send(const std::string& method, const std::string& path) {
    const demotest::SignedClient seeded = demotest::signedAsSeeded(service().port());
    auto result = method == "GET"      ? seeded.Get(path)
                  : method == "DELETE" ? seeded.Delete(path)
                                       : seeded.Post(path, "", "application/x-www-form-urlencoded");
    if (!result) return Json();
    auto parsed = foundation::parseJson(result->body);
    return parsed ? *parsed : Json("HTTP " + std::to_string(result->status));
  }
  std::set<std::string> ids(const std::string& path, const char* key = "content") {
    std::set<std::string> out;
    for (int page = 1; page <= 10; ++page) {
      const Json rows = send("GET", path + "&pageNumber=" + std::to_string(page))["data"][key];
      if (!rows.is_array() || rows.empty()) break;
      for (const auto& row : rows) out.insert(row.value("id", ""));
    }
    return out;
  }
  std::set<std::string> feed() { return ids("/v2/api/advertising/?x="); }
  // The ad as shop 201's ad manager lists it, and in which list; null when in none.
  Json managed(const std::string& id, std::string* list = nullptr) {
    for (const char* which : {"pull_on", "pull_off"}) {
      const Json ads = send("GET", std::string("/api/shop/advertisings/") + which + "?shop=201&p=1&ps=50")["data"]["ads"];
      for (const auto& ad : ads) {
        if (ad.value("id", "") != id) continue;
        if (list) *list = which;
        return ad;
      }
    }
    return Json();
  }
};

TEST_P(DemoAdsOrderTest, TheAdsAnswerAlikeWhateverAreaCameFirst) {
  if (has(Area::detail)) {
    // The ad known by two ids is one, under its merchant's title, by either id.
    Json byConsumer = send("GET", "/v2/api/advertising/101");
    Json byMerchant = send("GET", "/v2/api/advertising/301");
    EXPECT_EQ(byConsumer["status"], 1) << byConsumer.dump();
    EXPECT_EQ(byMerchant["status"], 1) << byMerchant.dump();
    EXPECT_EQ(byConsumer["data"]["title"], "午市套餐八折");
    EXPECT_EQ(byMerchant["data"]["title"], "午市套餐八折");
    EXPECT_EQ(byMerchant["data"]["questionTitle"], byConsumer["data"]["questionTitle"]);
    EXPECT_EQ(byMerchant["data"]["promotionEndDate"], byConsumer["data"]["promotionEndDate"]);
    // The shop's ads on line the merchant lists are in the feed, each with a question; the one
    // known by two ids is there once.
    const auto shown = feed();
    for (const char* id : {"101", "302", "303", "304", "305", "306", "307", "323"}) EXPECT_EQ(shown.count(id), 1u) << id;
    for (const char* id : {"301", "321", "322", "324"}) EXPECT_EQ(shown.count(id), 0u) << id;
    Json made = send("GET", "/v2/api/advertising/302");
    EXPECT_EQ(made["data"]["shop"]["id"], "7") << made.dump();
  }
  if (has(Area::manager)) {
    EXPECT_EQ(managed("301")["title"], "午市套餐八折");
  }
  if (!has(Area::detail) || !has(Area::manager)) return;

  // A paid answer by the consumers' id is counted by the merchant's ad.
  const long long before = std::stoll(managed("301").value("interestedNum", "0"));
  const Json detail = send("GET", "/v2/api/advertising/101")["data"];
  const Json answered = send("POST", "/v2/api/advertising/interested?advertisingId=101&interest=" + detail["questionAnswer"].dump());
  EXPECT_EQ(answered["status"], 1) << answered.dump();
  EXPECT_EQ(std::stoll(managed("301").value("interestedNum", "0")), before + 1);

  // The merchant takes it down: consumers see it gone from the feed and from the shop's ads.
  const std::string count = send("GET", "/v2/api/shops/7")["data"].value("advertisingCount", "");
  ASSERT_FALSE(count.empty());
  ASSERT_EQ(ids("/v2/api/advertising/selected_shop?shopId=7").count("101"), 1u);
  const Json removed = send("DELETE", "/api/shop/advertising/101");
  ASSERT_EQ(removed["status"], 1) << removed.dump();
  std::string list;
  EXPECT_EQ(managed("301", &list)["pullOffType"], "0");
  EXPECT_EQ(list, "pull_off");
  EXPECT_EQ(feed().count("101"), 0u);
  EXPECT_EQ(ids("/v2/api/advertising/selected_shop?shopId=7").count("101"), 0u);
  EXPECT_EQ(send("GET", "/v2/api/shops/7")["data"]["advertisingCount"], std::to_string(std::stoi(count) - 1));
}

// The lists read the ads by indexed columns: none scans the ads or sorts them.
TEST_P(DemoAdsOrderTest, TheListsReadTheAdsByTheirIndexes) {
  send("GET", "/v2/api/advertising/101");
  const std::size_t before = devservice::demoStore(service()).unindexedStatements();
  if (has(Area::detail)) {
    EXPECT_FALSE(feed().empty());
    EXPECT_FALSE(ids("/v2/api/advertising/selected_shop?shopId=7").empty());
    EXPECT_FALSE(ids("/v2/api/advertising/favorited?x=").empty());
    EXPECT_EQ(send("GET", "/v2/api/shops/7")["status"], 1);
  }
  if (has(Area::manager)) {
    EXPECT_FALSE(managed("302").is_null());
    EXPECT_FALSE(ids("/v2/api/advertising/analysis?shopId=201").empty());
    EXPECT_EQ(send("GET", "/v2/api/advertising/301/favoritedUsers?pageNumber=1")["status"], 1);
  }
  EXPECT_EQ(devservice::demoStore(service()).unindexedStatements(), before);
}

INSTANTIATE_TEST_SUITE_P(Orders, DemoAdsOrderTest,
                         ::testing::Values(Order{"ManagerThenDetail", {Area::manager, Area::detail}},
                                           Order{"DetailThenManager", {Area::detail, Area::manager}},
                                           Order{"DetailAlone", {Area::detail}},
                                           Order{"ManagerAlone", {Area::manager}}),
                         [](const ::testing::TestParamInfo<Order>& info) { return std::string(info.param.name); });

}  // namespace demo_ads_order_test
