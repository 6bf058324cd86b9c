// The earnings ranking: the page is anyone's, and the ranking it asks for is one board of every
// user, of which everyone sees the same top rows and the user who signed the request its own place
// (beyond those rows too); a request no user signed gets the expired-login answer of a bad
// signature.
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

namespace demo_ranking_test {

constexpr const char* kSeeded = "13800138000";
constexpr const char* kNew = "13900139000";
// The rows everyone sees.
constexpr std::size_t kRowsShown = 20;
// The seeded board, highest first: the seeded user among the others.
const char* const kSeededBoard[][2] = {{"王小明", "21245.00"}, {"陈晨", "15288.50"}, {"刘洋", "13032.20"},
                                       {"张敏", "11864.30"}, {"赵磊", "9790.00"},   {"孙悦", "8655.60"},
                                       {"周杰", "7601.10"},  {"吴芳", "6588.80"},   {"郑凯", "5120.00"},
                                       {"李娜", "4330.00"}};

class DemoRankingTest : public demotest::DemoServiceTest {
 protected:
  std::string registerNew() { return registerUser(kNew); }
  // A right answer to ad 101 or 102, each earning 0.05, as `phone`.
  void answer(const std::string& phone, const std::string& token, const char* ad) {
    const Json answered =
        body(clientOf(phone, token).Post(std::string("/v2/api/advertising/interested?advertisingId=") + ad + "&interest=2", "",
                                         "text/plain"));
    ASSERT_EQ(answered["status"], 1) << answered.dump();
  }
  Json ranking(const demotest::SignedClient& asker) { return body(asker.Get("/app/ranking/ranklist")); }
  // The rows the ranking marks as the asker's.
  static Json mine(const Json& ranking) {
    Json rows = Json::array();
    for (const auto& row : ranking["data"]["list"]) {
      if (row["mine"] == true) rows.push_back(row);
    }
    return rows;
  }
  // The rows as everyone sees them: without the asker's mark.
  static Json unmarked(const Json& ranking) {
    Json rows = ranking["data"]["list"];
    for (auto& row : rows) row.erase("mine");
    return rows;
  }
  static std::string masked(const std::string& phone) { return phone.substr(0, 3) + "xxxx" + phone.substr(7); }
};

TEST_F(DemoRankingTest, EveryoneSeesOneBoardAndTheirOwnPlaceOnIt) {
  const std::string token = registerNew();
  ASSERT_FALSE(token.empty());
  ASSERT_NO_FATAL_FAILURE(answer(kNew, token, "101"));

  // The seeded board with the new user after it: the same rows for both, each one's own marked.
  Json board = Json::array();
  for (const auto& [name, income] : kSeededBoard) {
    board.push_back({{"rankingNum", board.size() + 1}, {"name", name}, {"income", income}});
  }
  board.push_back({{"rankingNum", 11}, {"name", masked(kNew)}, {"income", "0.05"}});
  const Json fresh = ranking(clientOf(kNew, token));
  ASSERT_EQ(fresh["status"], 1) << fresh.dump();
  EXPECT_EQ(unmarked(fresh), board);
  EXPECT_EQ(fresh["data"]["rankingNum"], 11);
  EXPECT_EQ(mine(fresh), Json::array({{{"rankingNum", 11}, {"name", masked(kNew)}, {"income", "0.05"}, {"mine", true}}}));

  const Json seeded = ranking(clientOf(kSeeded, seededTokenNow()));
  ASSERT_EQ(seeded["status"], 1) << seeded.dump();
  EXPECT_EQ(unmarked(seeded), board);
  EXPECT_EQ(seeded["data"]["rankingNum"], 1);
  EXPECT_EQ(mine(seeded), Json::array({{{"rankingNum", 1}, {"name", "王小明"}, {"income", "21245.00"}, {"mine", true}}}));

  // A name the user gives is shown as typed, whatever it holds, on everyone's board.
  const std::string name = "<b>{{rank}}</b>&amp;";
  const Json saved = body(clientOf(kNew, token).Put("/api/user/person", httplib::detail::params_to_query_str({{"name", name}}),
                                                    "application/x-www-form-urlencoded"));
  ASSERT_EQ(saved["status"], 1) << saved.dump();
  board[10]["name"] = name;
  const Json named = ranking(clientOf(kNew, token));
  EXPECT_EQ(unmarked(named), board);
  EXPECT_EQ(mine(named), Json::array({{{"rankingNum", 11}, {"name", name}, {"income", "0.05"}, {"mine", true}}}));
  const Json seededNamed = ranking(clientOf(kSeeded, seededTokenNow()));
  EXPECT_EQ(unmarked(seededNamed), board);
  EXPECT_EQ(mine(seededNamed), mine(seeded));

  // The same after a restart.
  restart();
  EXPECT_EQ(ranking(clientOf(kNew, token)), named);
  EXPECT_EQ(ranking(clientOf(kSeeded, seededTokenNow())), seededNamed);
}

// Beyond the rows everyone sees, a user's place is still told; equal earnings keep the order in
// which the users joined, and earning moves a user up past those it now out-earns.
TEST_F(DemoRankingTest, APlaceBeyondTheRowsShownIsStillTheUsersOwn) {
  std::vector<std::string> phones, tokens;
  for (int i = 0; i < 12; ++i) {
    phones.push_back("1390013" + std::to_string(9000 + i));
    tokens.push_back(registerUser(phones.back()));
    ASSERT_FALSE(tokens.back().empty());
  }
  // The ten of the seeded board, then the new users as they joined.
  auto placeOf = [&](std::size_t i) { return ranking(clientOf(phones[i], tokens[i]))["data"]; };
  const Json first = placeOf(0), last = placeOf(11);
  EXPECT_EQ(first["rankingNum"], 11);
  EXPECT_EQ(last["rankingNum"], 22);
  ASSERT_EQ(last["list"].size(), kRowsShown);
  EXPECT_EQ(last["list"], placeOf(10)["list"]) << "the rows of two users beyond them are the same";
  EXPECT_EQ(mine(Json{{"data", last}}), Json::array());
  EXPECT_EQ(mine(Json{{"data", placeOf(9)}}),
            Json::array({{{"rankingNum", 20}, {"name", masked(phones[9])}, {"income", "0.00"}, {"mine", true}}}));
  EXPECT_EQ(last["list"][kRowsShown - 1]["name"], masked(phones[9]));

  // The last one earns, twice: ahead of every user who earned nothing, and behind none it
  // out-earns.
  ASSERT_NO_FATAL_FAILURE(answer(phones[11], tokens[11], "102"));
  ASSERT_NO_FATAL_FAILURE(answer(phones[11], tokens[11], "101"));
  // Another earns less, once, after it.
  ASSERT_NO_FATAL_FAILURE(answer(phones[5], tokens[5], "101"));
  const Json climbed = placeOf(11);
  EXPECT_EQ(climbed["rankingNum"], 11);
  EXPECT_EQ(mine(Json{{"data", climbed}}),
            Json::array({{{"rankingNum", 11}, {"name", masked(phones[11])}, {"income", "0.10"}, {"mine", true}}}));
  EXPECT_EQ(placeOf(5)["rankingNum"], 12);
  EXPECT_EQ(placeOf(0)["rankingNum"], 13);
  // The one pushed out of the rows is told its place beyond them.
  const Json pushed = placeOf(9);
  EXPECT_EQ(pushed["rankingNum"], 21);
  EXPECT_EQ(mine(Json{{"data", pushed}}), Json::array());
  EXPECT_EQ(unmarked(Json{{"data", pushed}}), unmarked(Json{{"data", climbed}}));
  EXPECT_EQ(ranking(clientOf(kSeeded, seededTokenNow()))["data"]["list"][10]["name"], masked(phones[11]));

  // The board reads by its indexes: no user is walked through to place one.
  const std::size_t before = devservice::demoStore(service()).unindexedStatements();
  for (std::size_t i : {0u, 5u, 11u}) EXPECT_EQ(placeOf(i)["list"].size(), kRowsShown);
  EXPECT_EQ(devservice::demoStore(service()).unindexedStatements(), before);
}

// A database kept before the board puts every user on it once, in the order they joined, with what
// each earned; from then on the board follows the users and their purses.
TEST_F(DemoRankingTest, ADatabaseKeptBeforeTheBoardPutsEveryUserOnIt) {
  const std::string token = registerNew();
  ASSERT_NO_FATAL_FAILURE(answer(kNew, token, "102"));
  const std::string other = "13900138001";
  const std::string otherToken = registerUser(other);
  const Json before = ranking(clientOf(other, otherToken));
  ASSERT_EQ(before["data"]["rankingNum"], 12);
  {
    auto kept = devservice::DemoStore::open(dataDir() / "demo-service" / "demo.sqlite3");
    ASSERT_TRUE(kept);
    forgetArea(*kept,
               "DROP TRIGGER earnings_board_joined; DROP TRIGGER earnings_board_purse_made;"
               " DROP TRIGGER earnings_board_earned; DROP TABLE earnings_board;",
               "earnings-board");
  }
  restart();
  EXPECT_EQ(ranking(clientOf(other, otherToken)), before);
  EXPECT_EQ(ranking(clientOf(kNew, token))["data"]["rankingNum"], 11);
  EXPECT_EQ(ranking(clientOf(kSeeded, seededTokenNow()))["data"]["rankingNum"], 1);

  // Then a user joins, and one earns.
  const std::string third = "13900138002";
  const std::string thirdToken = registerUser(third);
  EXPECT_EQ(ranking(clientOf(third, thirdToken))["data"]["rankingNum"], 13);
  ASSERT_NO_FATAL_FAILURE(answer(other, otherToken, "101"));
  ASSERT_NO_FATAL_FAILURE(answer(other, otherToken, "102"));
  EXPECT_EQ(ranking(clientOf(other, otherToken))["data"]["rankingNum"], 11);
  EXPECT_EQ(ranking(clientOf(kNew, token))["data"]["rankingNum"], 12);
  restart();
  EXPECT_EQ(ranking(clientOf(other, otherToken))["data"]["rankingNum"], 11);
}

TEST_F(DemoRankingTest, ARequestNoUserSignedHasNoRanking) {
  const std::string token = registerNew();
  // What a call with a bad signature gets anywhere else.
  auto refusedElsewhere = clientOf(kNew, "not-the-token").Get("/v2/api/account/summary");
  ASSERT_TRUE(refusedElsewhere);
  ASSERT_EQ(refusedElsewhere->status, 401);

  const std::string path = "/app/ranking/ranklist";
  const httplib::Headers good = clientOf(kNew, token).headersFor({}, path);
  const httplib::Headers withAnothersToken = clientOf(kNew, seededTokenNow()).headersFor({}, path);
  const httplib::Headers badSignature = {{"ak", good.find("ak")->second}, {"signature", "0000"}};
  const struct {
    const char* what;
    httplib::Headers headers;
  } cases[] = {
      {"no headers", {}},
      {"an empty ak", {{"ak", ""}, {"signature", good.find("signature")->second}}},
      {"no signature", {{"ak", good.find("ak")->second}}},
      {"a wrong signature", badSignature},
      {"another user's token", withAnothersToken},
      {"an unregistered number", clientOf("13700137000", token).headersFor({}, path)},
      {"an ak that is no Base64 of a call", {{"ak", "%%%"}, {"signature", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = unsignedClient().Get(path, c.headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, refusedElsewhere->status);
    EXPECT_EQ(body(reply), body(refusedElsewhere));
  }
}

// The page itself is loaded as anyone loads it: unsigned, it answers the same page, which names
// no user and no place of its own.
TEST_F(DemoRankingTest, ThePageIsTheSameForEveryone) {
  const std::string token = registerNew();
  auto plain = unsignedClient().Get("/app/ranking/appranklist.html");
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->status, 200);
  EXPECT_NE(plain->get_header_value("Content-Type").find("text/html"), std::string::npos);
  auto asNew = clientOf(kNew, token).Get("/app/ranking/appranklist.html");
  auto asSeeded = client().Get("/app/ranking/appranklist.html");
  ASSERT_TRUE(asNew && asSeeded);
  EXPECT_EQ(asNew->body, plain->body);
  EXPECT_EQ(asSeeded->body, plain->body);
  for (const char* named : {"王小明", "第1位", "21245.00", "{{"}) EXPECT_EQ(plain->body.find(named), std::string::npos) << named;
}

}  // namespace demo_ranking_test
