// The earnings ranking: the page is anyone's, and the ranking it asks for is that of the user who
// signed the request, a new user's own row and place included; a request no user signed gets
// the expired-login answer of a bad signature.
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>

namespace demo_ranking_test {

constexpr const char* kSeeded = "13800138000";
constexpr const char* kSeededToken = "demo-token-13800138000";
constexpr const char* kNew = "13900139000";

class DemoRankingTest : public demotest::DemoServiceTest {
 protected:
  // Registers the new number; its token.
  std::string registerNew() {
    EXPECT_EQ(get(std::string("/v2/api/validcode/registuser/") + kNew + "/0")["status"], 1);
    const Json made = postForm("/api/user/registration", std::string("phoneNo=") + kNew +
                                                             "&recommendPhoneNo=&validcode=1234&password=abc123"
                                                             "&appCode=Orvalo_iOS");
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].value("token", "");
  }
  Json ranking(const httplib::Headers& headers) { return body(unsignedClient().Get("/app/ranking/ranklist", headers)); }
  // The rows the ranking marks as the asker's.
  static Json mine(const Json& ranking) {
    Json rows = Json::array();
    for (const auto& row : ranking["data"]["list"]) {
      if (row["mine"] == true) rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(DemoRankingTest, TheRankingIsTheSigningUsersOwnANewUsersToo) {
  const std::string token = registerNew();
  ASSERT_FALSE(token.empty());

  const Json fresh = ranking(demotest::signedAs(kNew, token));
  ASSERT_EQ(fresh["status"], 1) << fresh.dump();
  // Nothing earned: last, after the nine others, under the masked number; the seeded user is not
  // among them.
  EXPECT_EQ(fresh["data"]["rankingNum"], 10);
  ASSERT_EQ(fresh["data"]["list"].size(), 10u);
  EXPECT_EQ(mine(fresh), Json::array({{{"rankingNum", 10}, {"name", "139xxxx9000"}, {"income", "0.00"}, {"mine", true}}}));
  EXPECT_EQ(fresh.dump().find("王小明"), std::string::npos);

  const Json seeded = ranking(demotest::signedAs(kSeeded, kSeededToken));
  ASSERT_EQ(seeded["status"], 1) << seeded.dump();
  EXPECT_EQ(seeded["data"]["rankingNum"], 3);
  EXPECT_EQ(mine(seeded),
            Json::array({{{"rankingNum", 3}, {"name", "王小明"}, {"income", "12340.00"}, {"mine", true}}}));
  EXPECT_EQ(seeded.dump().find("139xxxx9000"), std::string::npos);

  // A name the user gives is shown as typed, whatever it holds; the place stays the user's.
  const std::string name = "<b>{{rank}}</b>&amp;";
  const Json saved = body(unsignedClient().Put("/api/user/person", demotest::signedAs(kNew, token),
                                       httplib::detail::params_to_query_str({{"name", name}}),
                                       "application/x-www-form-urlencoded"));
  ASSERT_EQ(saved["status"], 1) << saved.dump();
  const Json named = ranking(demotest::signedAs(kNew, token));
  EXPECT_EQ(mine(named), Json::array({{{"rankingNum", 10}, {"name", name}, {"income", "0.00"}, {"mine", true}}}));

  // The same after a restart.
  restart();
  EXPECT_EQ(mine(ranking(demotest::signedAs(kNew, token))), mine(named));
}

TEST_F(DemoRankingTest, ARequestNoUserSignedHasNoRanking) {
  const std::string token = registerNew();
  // What a call with a bad signature gets anywhere else.
  auto refusedElsewhere = unsignedClient().Get("/v2/api/account/summary", demotest::signedAs(kNew, "not-the-token"));
  ASSERT_TRUE(refusedElsewhere);
  ASSERT_EQ(refusedElsewhere->status, 401);

  const httplib::Headers withAnothersToken = demotest::signedAs(kNew, kSeededToken);
  const httplib::Headers badSignature = {{"ak", demotest::signedAs(kNew, token).find("ak")->second},
                                         {"signature", "0000"}};
  const struct {
    const char* what;
    httplib::Headers headers;
  } cases[] = {
      {"no headers", {}},
      {"an empty ak", {{"ak", ""}, {"signature", demotest::signedAs(kNew, token).find("signature")->second}}},
      {"no signature", {{"ak", demotest::signedAs(kNew, token).find("ak")->second}}},
      {"a wrong signature", badSignature},
      {"another user's token", withAnothersToken},
      {"an unregistered number", demotest::signedAs("13700137000", token)},
      {"an ak that is no Base64 of a call", {{"ak", "%%%"}, {"signature", "x"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = unsignedClient().Get("/app/ranking/ranklist", c.headers);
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
  auto asNew = unsignedClient().Get("/app/ranking/appranklist.html", demotest::signedAs(kNew, token));
  auto asSeeded = unsignedClient().Get("/app/ranking/appranklist.html", demotest::signedAs(kSeeded, kSeededToken));
  ASSERT_TRUE(asNew && asSeeded);
  EXPECT_EQ(asNew->body, plain->body);
  EXPECT_EQ(asSeeded->body, plain->body);
  for (const char* named : {"王小明", "第3位", "12340.00", "{{"}) EXPECT_EQ(plain->body.find(named), std::string::npos) << named;
}

}  // namespace demo_ranking_test
