// The demo's ads are one record each: the home feed, the ad detail, the liked ads and a shop's ads
// that consumers see, and the ad manager's lists, take-down and analysis that merchants see, all
// read the same ads, so a change through one side shows on the other.
#include "tests/devservice/DemoServiceTest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace demo_ads_test {

class DemoAdsTest : public demotest::DemoServiceTest {
 protected:
  // Every page of a list until an empty one, as the screens page through it.
  Json all(const std::string& path) { return all(path, client()); }
  // As `asker` calls it, with the headers given first.
  Json all(const std::string& path, const demotest::SignedClient& asker, const httplib::Headers& headers = {}) {
    Json rows = Json::array();
    for (int page = 1; page <= 20; ++page) {
      const std::string sep = path.find('?') == std::string::npos ? "?" : "&";
      const Json content = body(asker.Get(path + sep + "pageNumber=" + std::to_string(page), headers))["data"]["content"];
      if (!content.is_array() || content.empty()) break;
      for (const auto& row : content) rows.push_back(row);
    }
    return rows;
  }
  std::map<std::string, Json> feed() { return feed(client()); }
  std::map<std::string, Json> feed(const demotest::SignedClient& asker, const httplib::Headers& headers = {}) {
    std::map<std::string, Json> byId;
    for (const auto& row : all("/v2/api/advertising/", asker, headers)) byId[row["id"].get<std::string>()] = row;
    return byId;
  }
  std::set<std::string> ids(const Json& rows) {
    std::set<std::string> out;
    for (const auto& row : rows) out.insert(row["id"].get<std::string>());
    return out;
  }
  // The shop's ad as the ad manager lists it, with the list it is in; null when in none.
  Json managed(const std::string& id, std::string* list = nullptr) {
    for (const char* which : {"pull_on", "pull_off"}) {
      for (const auto& ad : items(std::string("/api/shop/advertisings/") + which + "?shop=201&p=1&ps=50", "ads")) {
        if (ad["id"] != id) continue;
        if (list) *list = which;
        return ad;
      }
    }
    return Json();
  }
  Json answer(const std::string& id, const httplib::Headers& headers = {}) {
    const Json detail = data("/v2/api/advertising/" + id);
    return body(client().Post("/v2/api/advertising/interested?advertisingId=" + id + "&interest=" +
                                  detail["questionAnswer"].dump(),
                              headers, "", "application/x-www-form-urlencoded"));
  }
  // A number that registers now, signed with the token its registration gave.
  demotest::SignedClient newUser(const std::string& phone) { return clientOf(phone, registerUser(phone)); }
};

TEST_F(DemoAdsTest, AnAdKnownByTwoIdsIsOneRecordWithItsMerchantsTitle) {
  const struct {
    const char* consumer;
    const char* merchant;
    const char* title;
  } pairs[] = {{"101", "301", "午市套餐八折"}, {"104", "324", "晚市双人套餐"}};
  for (const auto& pair : pairs) {
    SCOPED_TRACE(pair.consumer);
    const Json byConsumer = data(std::string("/v2/api/advertising/") + pair.consumer);
    const Json byMerchant = data(std::string("/v2/api/advertising/") + pair.merchant);
    ASSERT_TRUE(byConsumer.is_object() && byMerchant.is_object());
    EXPECT_EQ(byConsumer["title"], pair.title);
    EXPECT_EQ(byMerchant["title"], pair.title);
    EXPECT_EQ(byMerchant["questionTitle"], byConsumer["questionTitle"]);
    EXPECT_EQ(byMerchant["promotionEndDate"], byConsumer["promotionEndDate"]);
    // Who the shop is still shows beside the title.
    EXPECT_EQ(byConsumer["shop"]["name"], "老街面馆");
    EXPECT_EQ(managed(pair.merchant)["title"], pair.title);
  }
  EXPECT_EQ(feed()["101"]["title"], "午市套餐八折");
  EXPECT_EQ(feed()["101"]["shopName"], "老街面馆");

  // A like by either id is the one ad's, listed once.
  EXPECT_EQ(postForm("/v2/api/advertising/favorited?advertisingId=301")["status"], 1);
  EXPECT_EQ(postForm("/v2/api/advertising/favorited?advertisingId=101")["status"], 1);
  const Json liked = all("/v2/api/advertising/favorited");
  ASSERT_FALSE(liked.empty());
  EXPECT_EQ(liked[0]["id"], "101");
  EXPECT_EQ(liked[0]["title"], "午市套餐八折");
  EXPECT_EQ(ids(liked).count("301"), 0u);
  EXPECT_EQ(liked.size(), ids(liked).size());
  EXPECT_EQ(feed()["101"]["favorited"], "1");

  // An answer by one id is the answer by the other; its merchant counts the answer.
  const long long before = std::stoll(managed("301")["interestedNum"].get<std::string>());
  EXPECT_EQ(answer("301")["status"], 1);
  EXPECT_EQ(answer("101")["message"], "您已经回答过这个问题了");
  EXPECT_EQ(feed()["101"]["interested"], "1");
  EXPECT_EQ(std::stoll(managed("301")["interestedNum"].get<std::string>()), before + 1);
}

TEST_F(DemoAdsTest, ATakeDownLeavesTheFeedAndTheShopsListByEitherIdAndStaysDown) {
  const auto before = feed();
  ASSERT_EQ(before.count("101"), 1u);
  const std::string total = data("/v2/api/advertising/?pageNumber=1")["total"];
  EXPECT_EQ(total, std::to_string(before.size()));
  ASSERT_EQ(ids(all("/v2/api/advertising/selected_shop?shopId=7")).count("101"), 1u);
  const std::string count = data("/v2/api/shops/7")["advertisingCount"];

  // Taken down by the id consumers know it by: the merchant's ad goes off line.
  const Json removed = body(client().Delete("/api/shop/advertising/101"));
  ASSERT_EQ(removed["status"], 1) << removed.dump();
  std::string list;
  EXPECT_EQ(managed("301", &list)["pullOffType"], "0");
  EXPECT_EQ(list, "pull_off");

  auto gone = [&] {
    const auto after = feed();
    EXPECT_EQ(after.count("101"), 0u);
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(data("/v2/api/advertising/?pageNumber=1")["total"], std::to_string(before.size() - 1));
    EXPECT_EQ(ids(all("/v2/api/advertising/selected_shop?shopId=7")).count("101"), 0u);
    EXPECT_EQ(data("/v2/api/shops/7")["advertisingCount"], std::to_string(std::stoi(count) - 1));
  };
  gone();
  restart();
  gone();
}

TEST_F(DemoAdsTest, TheFeedListsTheWorldsShopsOnLineAdsNearestFirstAndLosesOneWhoseAnswersRunOut) {
  auto shown = feed();
  // 老街面馆's ads on line show at the shop's distance, each with a question of its own; those
  // off line do not.
  for (const char* id : {"302", "303", "304", "305", "306", "307", "323"}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(shown.count(id), 1u);
    EXPECT_EQ(shown[id]["shopName"], "老街面馆");
    EXPECT_EQ(shown[id]["distance"], shown["101"]["distance"]);
    EXPECT_EQ(shown[id]["title"], managed(id)["title"]);
    const Json detail = data(std::string("/v2/api/advertising/") + id);
    EXPECT_EQ(detail["shop"]["id"], "7");
    EXPECT_EQ(detail["questionOption" + detail["questionAnswer"].dump()], managed(id)["title"]);
  }
  for (const char* id : {"321", "322", "324", "104"}) EXPECT_EQ(shown.count(id), 0u) << id;

  // Nearest first, page after page; an industry shows its own ads and its children's.
  double last = -1;
  for (const auto& row : all("/v2/api/advertising/")) {
    const double distance = std::stod(row["distance"].get<std::string>());
    EXPECT_GE(distance, last) << row["id"];
    last = distance;
  }
  const Json food = all("/v2/api/advertising/?industry=1");
  std::size_t expected = 0;
  for (const auto& [id, row] : shown) expected += row["industryId"] == "1" || row["parentIndustryId"] == "1" ? 1 : 0;
  EXPECT_EQ(food.size(), expected);
  EXPECT_EQ(data("/v2/api/advertising/?industry=1&pageNumber=1")["total"], std::to_string(expected));
  EXPECT_TRUE(ids(food).count("302"));
  EXPECT_FALSE(ids(food).count("1104"));

  // 夜宵第二份半价 has one answer left: the answer that uses it takes it off line and out of the feed.
  EXPECT_EQ(answer("305")["status"], 1);
  std::string list;
  EXPECT_EQ(managed("305", &list)["pullOffType"], "1");
  EXPECT_EQ(list, "pull_off");
  EXPECT_EQ(feed().count("305"), 0u);
}

// An ad its merchant has off line (taken down, its delivery ended, its answers used up) pays no
// answer, though consumers still open it from their lists: the answer is refused, nothing is paid
// and nothing marked, and its count of answers stays within its cap. An ad no shop manages is
// unaffected.
TEST_F(DemoAdsTest, AnAdOffLinePaysNoAnswer) {
  struct Case {
    std::string what;
    std::string ad;        // the id consumers open it by
    std::string merchant;  // its id in its merchant's lists; empty for none
    std::function<void()> before;
    bool pays;
  };
  const std::vector<Case> cases = {
      {"taken down by its merchant", "101", "301",
       [this] { ASSERT_EQ(body(client().Delete("/api/shop/advertising/301"))["status"], 1); }, false},
      {"its delivery ended", "104", "324", [] {}, false},
      {"its answers used up by the last one", "305", "305",
       [this] { ASSERT_EQ(body(newUser("13900139401").Post("/v2/api/advertising/interested?advertisingId=305&interest=" +
                                                               data("/v2/api/advertising/305")["questionAnswer"].dump(),
                                                           "", "application/x-www-form-urlencoded"))["status"], 1); },
       false},
      {"managed by no shop", "1108", "", [] {}, true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const demotest::SignedClient user = newUser("1390013950" + std::to_string(n++));
    const Json ad = body(user.Get("/v2/api/advertising/" + c.ad))["data"];
    ASSERT_TRUE(ad.is_object()) << "consumers still open it";
    const Json countBefore = c.merchant.empty() ? Json() : managed(c.merchant)["interestedNum"];
    const Json reply = body(user.Post("/v2/api/advertising/interested?advertisingId=" + c.ad + "&interest=" +
                                          ad["questionAnswer"].dump(),
                                      "", "application/x-www-form-urlencoded"));
    const Json summary = body(user.Get("/v2/api/account/summary"))["data"];
    const Json after = body(user.Get("/v2/api/advertising/" + c.ad))["data"];
    if (c.pays) {
      EXPECT_EQ(reply["status"], 1) << reply.dump();
      EXPECT_EQ(summary["balance"], 5);
      EXPECT_EQ(after["interested"], "1");
      continue;
    }
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], "广告已下线");
    EXPECT_EQ(summary["balance"], 0) << "nothing paid";
    EXPECT_EQ(summary["accumulateIncomeSum"], 0);
    EXPECT_EQ(after["interested"], "0") << "nothing marked";
    const Json listed = managed(c.merchant);
    EXPECT_EQ(listed["interestedNum"], countBefore);
    EXPECT_LE(std::stoll(listed["interestedNum"].get<std::string>()), std::stoll(listed["maxInterestNum"].get<std::string>()));
    bool among = false;
    for (const auto& row : all("/v2/api/advertising/" + c.merchant + "/favoritedUsers?x=")) {
      among = among || row["mobileNo"] == "1390013950" + std::to_string(n - 1);
    }
    EXPECT_FALSE(among) << "not among its interested users";
  }
}

TEST_F(DemoAdsTest, ANewUsersFeedShowsNobodysDoingsButEverybodysCounts) {
  EXPECT_EQ(postForm("/v2/api/advertising/favorited?advertisingId=1105")["status"], 1);
  EXPECT_EQ(answer("1105")["status"], 1);
  const auto seeded = feed();
  EXPECT_EQ(seeded.at("1105")["favorited"], "1");
  EXPECT_EQ(seeded.at("1105")["interested"], "1");
  EXPECT_EQ(seeded.at("1103")["favorited"], "1");  // liked in the seed

  const auto fresh = newUser("13900139000");
  // The new user's, and a call with no user's "ak".
  for (const auto& headers : {httplib::Headers{}, httplib::Headers{{"ak", ""}}}) {
    const auto theirs = feed(fresh, headers);
    ASSERT_EQ(theirs.size(), seeded.size());
    for (const auto& [id, row] : theirs) {
      SCOPED_TRACE(id);
      EXPECT_EQ(row["favorited"], "0");
      EXPECT_EQ(row["interested"], "0");
      EXPECT_EQ(row["favoritedNum"], seeded.at(id)["favoritedNum"]);
    }
  }
  EXPECT_TRUE(body(fresh.Get("/v2/api/advertising/favorited?pageNumber=1"))["data"]["content"].empty());
}

// Every paid answer of every ad earns the same 5 fen, the one sum the app's tip shows as
// "+ 0.05元": the answer's reply, the user's trading records, earnings and ranking all say so,
// and the seeded user's records of answers before the demo read the same. The public-welfare ad
// pays nothing.
TEST_F(DemoAdsTest, EveryPaidAnswerOfEveryAdEarnsFiveFen) {
  const auto fresh = newUser("13900139301");
  // "title fund" of the user's answer rewards, newest first.
  auto rewards = [this](const demotest::SignedClient& asker) {
    std::vector<std::string> out;
    const Json funds = body(asker.Get("/v2/api/payment/user/funds?fundType="))["data"]["funds"];
    for (const auto& month : funds) {
      for (const auto& row : month["fundsDatas"]) {
        if (row["title"] == "答题奖励") out.push_back(row["fund"]);
      }
    }
    return out;
  };
  std::set<std::string> ads = ids(all("/v2/api/advertising/", fresh));
  for (const char* id : {"101", "102", "103", "1103", "1118"}) ASSERT_EQ(ads.count(id), 1u) << id;
  long long paid = 0;
  for (const auto& id : ads) {
    SCOPED_TRACE(id);
    const Json detail = body(fresh.Get("/v2/api/advertising/" + id))["data"];
    const Json reply = body(fresh.Post("/v2/api/advertising/interested?advertisingId=" + id + "&interest=" +
                                           detail["questionAnswer"].dump(),
                                       "", "application/x-www-form-urlencoded"));
    if (id == "103") {
      EXPECT_EQ(reply["message"], "公益广告不能作答");
      continue;
    }
    ASSERT_EQ(reply["status"], 1) << reply.dump();
    EXPECT_EQ(reply["data"]["income"], 5);
    ++paid;
  }
  EXPECT_EQ(paid, static_cast<long long>(ads.size()) - 1);
  EXPECT_EQ(rewards(fresh), std::vector<std::string>(static_cast<std::size_t>(paid), "+0.05"));
  const Json summary = body(fresh.Get("/v2/api/account/summary"))["data"];
  EXPECT_EQ(summary["accumulateIncomeSum"], 5 * paid);
  EXPECT_EQ(summary["balance"], 5 * paid);
  char yuan[32];
  std::snprintf(yuan, sizeof yuan, "%lld.%02lld", 5 * paid / 100, 5 * paid % 100);
  Json mine;
  const Json ranking = body(fresh.Get("/app/ranking/ranklist"))["data"];
  for (const auto& row : ranking["list"]) {
    if (row["mine"] == true) mine = row;
  }
  EXPECT_EQ(mine["income"], yuan) << ranking.dump();

  const auto seeded = rewards(client());
  EXPECT_FALSE(seeded.empty());
  EXPECT_EQ(seeded, std::vector<std::string>(seeded.size(), "+0.05"));
}

}  // namespace demo_ads_test
