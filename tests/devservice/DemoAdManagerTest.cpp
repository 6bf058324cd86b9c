// The demo merchant's ads page by page, an ad taken down moving to the offline list, and the
// analysis and interested users with their fixed dates.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>

namespace demoadmanagertest {

// The whole demo, asked as the seeded user, who owns the shops.
class DemoAdManagerTest : public demotest::DemoServiceTest {
 protected:
  Json ids(const Json& list) {
    Json out = Json::array();
    for (const auto& item : list) out.push_back(item["id"]);
    return out;
  }
};

TEST_F(DemoAdManagerTest, ListsPageAndATakeDownMovesTheAd) {
  const std::string online = "/api/shop/advertisings/pull_on?shop=201&ps=6&p=";
  EXPECT_EQ(get(online + "1")["data"]["ads"].size(), 6u);
  EXPECT_EQ(ids(get(online + "2")["data"]["ads"]), Json({"307", "323"}));
  EXPECT_TRUE(get(online + "3")["data"]["ads"].empty());
  EXPECT_EQ(ids(get("/api/shop/advertisings/pull_on?shop=202&ps=6&p=1")["data"]["ads"]), Json({"331"}));
  EXPECT_EQ(get(online + "1")["data"]["ads"][0]["imageForList"], baseURL() + "/demo/admanager/ad01.png");

  auto removed = client().Delete("/api/shop/advertising/301");
  ASSERT_TRUE(removed);
  EXPECT_EQ(Json::parse(removed->body)["status"], 1);
  EXPECT_EQ(get(online + "1")["data"]["ads"][0]["id"], "302");
  Json offline = get("/api/shop/advertisings/pull_off?shop=201&ps=6&p=1")["data"]["ads"];
  EXPECT_EQ(ids(offline), Json({"301", "321", "322", "324"}));
  EXPECT_EQ(offline[0]["pullOffType"], "0");
  auto again = client().Delete("/api/shop/advertising/301");
  ASSERT_TRUE(again);
  EXPECT_EQ(Json::parse(again->body)["status"], 0);
}

TEST_F(DemoAdManagerTest, AnalysisAndInterestedUsers) {
  Json analysis = get("/v2/api/advertising/analysis?shopId=201&pageNumber=1&pageSize=10")["data"]["content"];
  ASSERT_EQ(analysis.size(), 10u);
  EXPECT_TRUE(analysis[0]["endDate"].is_string());
  EXPECT_FALSE(analysis[0].contains("_endDays"));
  const std::string users = "/v2/api/advertising/301/favoritedUsers?pageSize=10&pageNumber=";
  EXPECT_EQ(get(users + "1")["data"]["content"].size(), 10u);
  EXPECT_EQ(get(users + "2")["data"]["content"].size(), 10u);
  EXPECT_EQ(get(users + "3")["data"]["content"].size(), 10u);
  EXPECT_EQ(get(users + "4")["data"]["content"].size(), 0u);
  EXPECT_TRUE(get(users + "2")["data"]["content"][0]["favoriteTime"].is_string());
}

// A take-down gives the ad's unused answers (its cap less those answered) back to its shop, as
// the app counts them; a database of the version before, whose take-downs gave nothing back, has
// them given back once, at its first start on this version.
TEST_F(DemoAdManagerTest, ATakeDownGivesTheUnusedAnswersBackAlsoOnceToADatabaseOfBefore) {
  auto answers = [this] { return data("/api/shop/detail/201")["shop"].value("pullOnAdvertisingNum", Json()); };
  auto takeDown = [this](const std::string& id) {
    auto removed = client().Delete("/api/shop/advertising/" + id);
    return removed ? Json::parse(removed->body)["status"] : Json();
  };
  EXPECT_EQ(answers(), "120");
  ASSERT_EQ(takeDown("303"), 1);  // 500, 120 answered
  EXPECT_EQ(answers(), "500");
  ASSERT_EQ(takeDown("303"), 0);  // once down, it gives nothing again
  EXPECT_EQ(answers(), "500");

  // As a database of version 6 keeps it: the take-down, nothing given back, and 周末亲子套餐
  // published again with the 500 the app counted, which that version took from the 120 it had.
  {
    auto& store = devservice::demoStore(serviceNow());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.exec("DROP TABLE ad_takedown_answers;"
               " DELETE FROM seeded WHERE area = 'ad-takedowns-given-back';"
               " PRAGMA user_version = 6;");
    store.prepare("INSERT INTO released_ads(shop, cap, counted, record) VALUES (201, 500, 0, :record)")
        .bindJson(":record", Json{{"title", "周末亲子套餐"}, {"maxInterestNum", "500"}, {"preId", "303"}, {"shop", {{"id", "201"}}}})
        .run();
  }
  restart();
  EXPECT_EQ(answers(), "0");  // 120 + 380 - 500
  restart();
  EXPECT_EQ(answers(), "0");
  // From then on each take-down gives its own: 200 less 15 answered.
  ASSERT_EQ(takeDown("304"), 1);
  EXPECT_EQ(answers(), "185");
}

// A count a database of before overdrew shows as it is, below zero, and no release passes it.
TEST_F(DemoAdManagerTest, AnOverdrawnCountShowsAsItIs) {
  auto answers = [this] { return data("/api/shop/detail/201")["shop"].value("pullOnAdvertisingNum", Json()); };
  {
    auto& store = devservice::demoStore(serviceNow());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("INSERT INTO released_ads(shop, cap, counted, record) VALUES (201, 500, 0, :record)")
        .bindJson(":record", Json{{"title", "周末亲子套餐"}, {"maxInterestNum", "500"}, {"shop", {{"id", "201"}}}})
        .run();
  }
  EXPECT_EQ(answers(), "-380");
  const long long kept = committed();
  const Json refused = postJson("/v2/api/advertising", {{"shopId", "201"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"image", "upload-1"},
                                                        {"maxInterestNum", "100"}, {"startDate", "2026-12-01"}, {"endDate", "2026-12-08"}});
  EXPECT_EQ(refused["message"], "可用评价次数不足") << refused.dump();
  EXPECT_EQ(committed(), kept);
  EXPECT_EQ(answers(), "-380");
}

}  // namespace demoadmanagertest
