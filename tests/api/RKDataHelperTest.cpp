/*
 * Drives RKDataHelper against a local HTTP service and checks both ends of a call: the request
 * that arrived and the value that reached the caller's block. The fixture gives each URL area its
 * own path prefix, so the recorded target shows which address a call was built from. Most tests go
 * through run(), which starts a call and waits for its outcome; those that need overlapping calls
 * or an immediate failure create their own Outcome. The service's request log and the log lines
 * grow as calls are made, so the table tests clear or measure them before each row.
 */
#include "api/RKDataHelper.h"
#include "platform/foundation/Configuration.h"
#include "tests/api/ApiServiceTest.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using devservice::Reply;
using Pairs = std::vector<std::pair<std::string, std::string>>;

class RKDataHelperTest : public apitest::ApiServiceTest {
 protected:
  void SetUp() override {
    ApiServiceTest::SetUp();
    // Each area on its own path prefix of the one local service, so a request shows its area.
    auto set = std::make_shared<RKUrlModel>();
    set->setApi(baseURL() + "/_api");
    set->setAuth(baseURL() + "/_auth");
    set->setAd(baseURL() + "/_ad");
    set->setShop(baseURL() + "/_shop");
    set->setUser(baseURL() + "/_user");
    set->setApp(baseURL() + "/_app");
    client().setUrlModel(set);
    // The resource lists take their address from the configuration, not from the URL set above,
    // which is why their rows expect the /_resources prefix.
    foundation::Configuration::shared().setValue("service.resources", baseURL() + "/_resources");
    defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", "token-1");
  }

  static RKDataHelper& helper() { return RKDataHelper::shareInstance(); }

  // Runs one call and waits for its outcome.
  std::shared_ptr<apitest::Outcome> run(
      const std::function<void(RKDataHelper::Success, RKDataHelper::Failure)>& call) {
    // Both blocks write into this one shared object, so whichever of them runs, the caller finds
    // the counts, data and message in one place.
    auto outcome = std::make_shared<apitest::Outcome>();
    call(successInto(outcome), failureInto(outcome));
    // This has to be EXPECT: the fatal ASSERT macros return without a value and cannot be used in
    // a function that returns one. After a time-out the caller still gets the outcome, with no
    // call counted, so its own checks fail too.
    EXPECT_TRUE(waitFor(outcome));
    return outcome;
  }
  // A text block that records like a success block: the text, or null when absent.
  static RKDataHelper::TextSuccess asText(RKDataHelper::Success success) {
    // A missing text becomes JSON null, so a table row can expect it as nullptr; the text qn-1
    // becomes the JSON string "qn-1".
    return [success](const std::optional<std::string>& text) { success(text ? Json(*text) : Json()); };
  }
};

TEST_F(RKDataHelperTest, EachGeneralCallSendsWhatItShouldAndPassesWhatItShould) {
  using Call = std::function<void(RKDataHelper::Success, RKDataHelper::Failure)>;
  enum Body { none, query, form };
  struct Case {
    const char* name;
    Call call;
    const char* method;
    const char* target;  // area prefix, path and query as sent
    // Stands for two headers, ak and signature: a signed call must carry both, an unsigned one
    // neither.
    bool signedCall;
    Body body;
    Pairs parameters;
    Json data;    // the reply's "data"
    // Differs from data only in the upload-token rows, where the helper picks one field out of the
    // reply.
    Json passes;  // what the success block gets
  };
  // Turns a resource-list method into a Call that passes no address, so the method falls back to
  // the configured one. The member pointer is captured by value because the parameter is gone by
  // the time the table row runs.
  auto basic = [](void (RKDataHelper::*op)(const std::optional<std::string>&, RKDataHelper::Success,
                                           RKDataHelper::Failure)) {
    return [op](RKDataHelper::Success s, RKDataHelper::Failure f) { (helper().*op)(std::nullopt, s, f); };
  };
  // An array with one object in it, [{"id":"1"}].
  const Json list = Json::array({{{"id", "1"}}});
  // The upload-token rows show that only the _default field is handed on:
  // {"_default":"qn-1","other":"x"} gives "qn-1". If the field is missing, or the data is a bare
  // string, the success block still runs and gets null; it does not become a failure. The versions
  // call goes to the api area but is unsigned, like the resource lists.
  const Case cases[] = {
      {"notices of the wallet",
       [](auto s, auto f) { helper().getVariousNotifyWithlayoutApp("1", s, f); }, "GET",
       "/_api/v2/api/notify/variousNotify/1", true, none, {}, {{"content", "公告"}, {"viewSec", 5}},
       {{"content", "公告"}, {"viewSec", 5}}},
      {"upload token", [](auto s, auto f) { helper().getQNTokenWithSucessedBlock(asText(s), f); }, "GET",
       "/_api/v2/api/configuration/qiniu_token", true, none, {}, {{"_default", "qn-1"}, {"other", "x"}}, "qn-1"},
      {"upload token missing", [](auto s, auto f) { helper().getQNTokenWithSucessedBlock(asText(s), f); }, "GET",
       "/_api/v2/api/configuration/qiniu_token", true, none, {}, {{"other", "x"}}, nullptr},
      {"upload token of a data that is no dictionary",
       [](auto s, auto f) { helper().getQNTokenWithSucessedBlock(asText(s), f); }, "GET",
       "/_api/v2/api/configuration/qiniu_token", true, none, {}, "qn-1", nullptr},
      {"push channel", [](auto s, auto f) { helper().postBPUSHChannelIdWith("ch 42", s, f); }, "POST",
       "/_api/v2/api/user/updateBaiduChannelId", true, form, {{"baiduChannelId", "ch 42"}}, true, true},
      {"basic-data versions", [](auto s, auto f) { helper().getBasicDataVersionWithSucessedBlock(s, f); }, "GET",
       "/_api/v2/api/resources/resources_version", false, none, {}, {{"versions", list}}, {{"versions", list}}},
      {"works", basic(&RKDataHelper::getBasicDataWorksWithUrl), "GET", "/_resources/v2/api/resources/works", false,
       none, {}, {{"works", list}}, {{"works", list}}},
      {"salaries", basic(&RKDataHelper::getBasicDataSalarysWithUrl), "GET",
       "/_resources/v2/api/resources/salary_ranges", false, none, {}, list, list},
      {"interests", basic(&RKDataHelper::getBasicDataInterestsWithUrl), "GET",
       "/_resources/v2/api/resources/interests", false, none, {}, list, list},
      {"industries", basic(&RKDataHelper::getBasicDataIndustrysWithUrl), "GET",
       "/_resources/v2/api/resources/industry", false, none, {}, list, list},
      {"distances", basic(&RKDataHelper::getBasicDataDistanceWithUrl), "GET",
       "/_resources/v2/api/resources/distance_ranges", false, none, {}, list, list},
      {"close-to-shop thresholds", basic(&RKDataHelper::getBasicDataCloseToShopWithUrl), "GET",
       "/_resources/v2/api/resources/config/closetoshop", false, none, {}, {{"distance", 50}}, {{"distance", 50}}},
      {"district domains", basic(&RKDataHelper::getBasicDataDistrictDomainWithUrl), "GET",
       "/_resources/v2/api/resources/district_domain", false, none, {}, list, list},
      {"web-page addresses", basic(&RKDataHelper::getBasicDataWebPageUrlWithUrl), "GET",
       "/_resources/v2/api/resources/config/webpageurls", false, none, {}, list, list},
      {"districts", basic(&RKDataHelper::getBasicDataDistrictsWithUrl), "GET",
       "/_resources/v2/api/resources/district", false, none, {}, list, list},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With the log emptied, lastRequest() can only return a request of this row; a call that sent
    // nothing leaves it empty and is caught by the ASSERT below.
    service().clearLog();
    // The wildcard answers whatever path the helper chose, so a wrong path shows up as a target
    // mismatch rather than as a time-out. Every row registers the same pattern again and relies on
    // the newest reply being served.
    service().route("*", "/*", Reply::envelope(c.data));
    auto outcome = run(c.call);
    EXPECT_EQ(outcome->successes, 1);
    EXPECT_EQ(outcome->data, c.passes);

    auto request = service().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, c.method);
    EXPECT_EQ(request->target, c.target);
    EXPECT_EQ(request->header("ak").has_value(), c.signedCall);
    EXPECT_EQ(request->header("signature").has_value(), c.signedCall);
    // The whole list of pairs is compared, so an extra, missing or reordered parameter fails as
    // well. A row that expects no parameters here compares with an empty list.
    EXPECT_EQ(request->query, c.body == query ? c.parameters : Pairs{});
    EXPECT_EQ(request->form, c.body == form ? c.parameters : Pairs{});
    if (c.body == none) {
      EXPECT_EQ(request->body, "");
    }
  }
}

TEST_F(RKDataHelperTest, FailuresPassTheClientsTextsUnchanged) {
  // Status 0 makes the reply a failure although it arrives normally; its message must reach the
  // block word for word.
  service().route("*", "/*", Reply::envelope(nullptr, 0, "服务繁忙"));
  auto outcome = run([](auto s, auto f) { helper().getVariousNotifyWithlayoutApp("0", s, f); });
  EXPECT_EQ(outcome->failures, 1);
  EXPECT_EQ(outcome->message, "服务繁忙");

  // From here on the client counts as offline.
  defaults().setObject("USERDEFAULTS_NETWORK_STATUS", false);
  auto offline = std::make_shared<apitest::Outcome>();
  // No wait follows, because the failure block must already have run when this call returns. The
  // success block is left empty since it is not expected to run.
  helper().getQNTokenWithSucessedBlock({}, failureInto(offline));
  EXPECT_EQ(offline->message, "网络连接失败");
}

// An address passed by the caller is used as it stands if its host is the service's own. Otherwise
// the call still succeeds, but with the configured address. A rejected address leaves a log line,
// while an absent or empty one is an ordinary case and stays silent.
TEST_F(RKDataHelperTest, ABasicDataAddressIsUsedOnlyWhenItLiesOnAServiceHost) {
  service().route("*", "/*", Reply::envelope("list"));
  struct Case {
    const char* name;
    std::optional<std::string> url;
    std::string target;
    bool logged;
  } cases[] = {
      {"no address", std::nullopt, "/_resources/v2/api/resources/district", false},
      {"empty address", std::string(""), "/_resources/v2/api/resources/district", false},
      {"an address on the service's host", url("/cdn/district.json?v=3%2B1"), "/cdn/district.json?v=3%2B1", false},
      {"an address elsewhere", std::string("http://downloads.example.net/district.json"),
       "/_resources/v2/api/resources/district", true},
      {"a look-alike host", "http://127.0.0.1.example.net:" + std::to_string(service().port()) + "/d",
       "/_resources/v2/api/resources/district", true},
      {"user info before the host", "http://127.0.0.1@example.net:" + std::to_string(service().port()) + "/d",
       "/_resources/v2/api/resources/district", true},
      {"not http", std::string("file:///etc/passwd"), "/_resources/v2/api/resources/district", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service().clearLog();
    // Log lines pile up over the rows, so what counts is whether this row added any, not whether
    // there are any.
    size_t linesBefore = logLines().size();
    auto outcome = run([&](auto s, auto f) { helper().getBasicDataDistrictsWithUrl(c.url, s, f); });
    EXPECT_EQ(outcome->data, "list");
    auto request = service().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->target, c.target);
    EXPECT_FALSE(request->header("ak")) << "basic data is never signed";
    EXPECT_EQ(logLines().size() > linesBefore, c.logged);
  }
}

TEST_F(RKDataHelperTest, ACallFormsItsURLWhenItIsMadeFromTheSetOfThatMoment) {
  // Held replies keep the first call unfinished while the URL set is exchanged.
  service().route("*", "/*", Reply::envelope(Json::object()).held());
  auto first = std::make_shared<apitest::Outcome>();
  helper().getBasicDataVersionWithSucessedBlock(successInto(first), failureInto(first));
  // The first request must have reached the service before the set changes. Waiting again after
  // the second call also fixes the order in which the two appear in requests().
  ASSERT_TRUE(waitForHeld(1));

  auto next = std::make_shared<RKUrlModel>();
  // Only the api area is filled in; the checks at the end of the test depend on the other areas
  // being absent.
  next->setApi(baseURL() + "/_hz");
  client().setUrlModel(next);
  auto second = std::make_shared<apitest::Outcome>();
  helper().getBasicDataVersionWithSucessedBlock(successInto(second), failureInto(second));
  ASSERT_TRUE(waitForHeld(2));
  service().releaseAll();
  ASSERT_TRUE(testsupport::waitUntil([&] { return first->calls() && second->calls(); }));

  auto requests = service().requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].path, "/_api/v2/api/resources/resources_version");
  EXPECT_EQ(requests[1].path, "/_hz/v2/api/resources/resources_version");

  // An area the set leaves out is served by the configured address, with a log line.
  service().route("*", "/*", Reply::envelope(Json::object()));
  service().clearLog();
  // This call belongs to the api area, which the new set does have, so it still goes to /_hz.
  auto third = run([](auto s, auto f) { helper().postBPUSHChannelIdWith("c", s, f); });
  EXPECT_EQ(service().lastRequest()->path, "/_hz/v2/api/user/updateBaiduChannelId");
  // The shop area is absent from the set, so the result carries no area prefix.
  EXPECT_EQ(RKDataHelper::urlWith(RKDataHelper::Area::shop, "/v2/api/x"), baseURL() + "/v2/api/x");
  EXPECT_FALSE(logLines().empty());
}

// The input is treated as text, not as a URL already escaped: # becomes %23 instead of starting a
// fragment, and a lone % becomes %25. The separators ?, & and = stay. Other characters are escaped
// by their UTF-8 bytes, so 上 turns into the three bytes %E4%B8%8A.
TEST(RKDataHelperFrameTest, WholeUrlsAreEscapedAsPlainText) {
  struct EscapeCase {
    const char* url;
    const char* escaped;
  } escapes[] = {
      {"https://h.cn/v2/api/a?x=1&y=2#f", "https://h.cn/v2/api/a?x=1&y=2%23f"},
      {"https://h.cn/a?city=上海", "https://h.cn/a?city=%E4%B8%8A%E6%B5%B7"},
      {"https://h.cn/a b", "https://h.cn/a%20b"},
      {"https://h.cn/a?p=100%", "https://h.cn/a?p=100%25"},
  };
  for (const auto& c : escapes) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(RKDataHelper::percentEscapedURL(c.url), c.escaped);
  }
}

}  // namespace
