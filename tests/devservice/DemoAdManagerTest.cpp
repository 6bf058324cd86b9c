// The demo merchant's ads page by page, an ad taken down moving to the offline list, and the
// analysis and interested users with their fixed dates.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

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

}  // namespace demoadmanagertest
