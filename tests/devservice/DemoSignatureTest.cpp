// A signature proves the request it was made for and the time it was made: a captured pair of
// "ak" and "signature" signs no other call, nor its own call ten minutes before or after the
// demo's clock; and no token stands in the repository: the seeded user's is made at the first
// start on a data directory.
#include "devservice/DemoRoute.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace demo_signature_test {

constexpr const char* kPublishedToken = "demo-token-13800138000";
using demotest::kForm;
using demotest::kJson;

// One call as it goes out: what a signature is made for.
struct Call {
  const char* method;
  std::string target;
  std::string body;
  const char* type;
};

class DemoSignatureTest : public demotest::DemoServiceTest {
 protected:
  // The call sent with the headers given.
  httplib::Result send(const Call& call, const httplib::Headers& headers) {
    httplib::Client client = unsignedClient();
    const std::string method = call.method;
    if (method == "GET") return client.Get(call.target, headers);
    if (method == "DELETE") return client.Delete(call.target, headers);
    if (method == "PUT") return client.Put(call.target, headers, call.body, call.type);
    return client.Post(call.target, headers, call.body, call.type);
  }
  // The seeded user's signature of a call, made at `atMs`.
  httplib::Headers signatureOf(const Call& call, long long atMs = devservice::demoNowMillis()) {
    return demotest::signedAs(demotest::kSeededPhone, seededTokenNow(),
                              demotest::signingSourceOf(port(), call.target, call.body, call.type), atMs);
  }
  static bool refused(const httplib::Result& reply) {
    return reply && reply->status == 401 && body(reply)["code"] == "AU100006";
  }
  Json login() {
    return body(unsignedClient().Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234", kForm))["data"]["user"];
  }
};

TEST_F(DemoSignatureTest, APairSignedForOneCallSignsNoOther) {
  const Call summary{"GET", "/v2/api/account/summary", "", ""};
  const Call person{"PUT", "/api/user/person", "name=%E5%B0%8F%E7%BA%A2", kForm};
  const Call funds{"GET", "/v2/api/payment/user/funds?fundType=1&pageNumber=1", "", ""};
  const Call order{"POST", "/v2/api/usertrade/order", R"({"advertisingID":"101","shopID":"7","descp":"","title":""})", kJson};
  const struct {
    const char* what;
    Call signedFor;
    Call sent;
  } cases[] = {
      {"the summary's pair on a profile save", summary, person},
      {"the summary's pair on another path", summary, {"POST", "/v2/api/user/myself", "", kForm}},
      {"the summary's pair with a query added", summary, {"GET", "/v2/api/account/summary?pageNumber=2", "", ""}},
      {"a list's pair on another page", funds, {"GET", "/v2/api/payment/user/funds?fundType=1&pageNumber=2", "", ""}},
      {"a list's pair with a pair left out", funds, {"GET", "/v2/api/payment/user/funds?fundType=1", "", ""}},
      {"a profile save's pair with another name", person, {"PUT", "/api/user/person", "name=x", kForm}},
      {"a profile save's pair with a field added", person, {"PUT", "/api/user/person", "name=%E5%B0%8F%E7%BA%A2&sex=1", kForm}},
      {"an order's pair on another shop's order", order,
       {"POST", "/v2/api/usertrade/order", R"({"advertisingID":"101","shopID":"8","descp":"","title":""})", kJson}},
      {"an order's pair on the same body with a blank more", order,
       {"POST", "/v2/api/usertrade/order", R"({"advertisingID":"101", "shopID":"7","descp":"","title":""})", kJson}},
      {"an order's pair as a form", order, {"POST", "/v2/api/usertrade/order", "advertisingID=101&shopID=7", kForm}},
  };
  const std::string nameBefore = login()["name"];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = send(c.sent, signatureOf(c.signedFor));
    ASSERT_TRUE(reply);
    EXPECT_TRUE(refused(reply)) << reply->status << " " << reply->body;
  }
  // Nothing the refused calls asked for was done.
  EXPECT_EQ(login()["name"], nameBefore);

  // Each pair signs its own call.
  for (const Call& call : {summary, funds, person}) {
    SCOPED_TRACE(call.target);
    auto reply = send(call, signatureOf(call));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    EXPECT_EQ(body(reply)["status"], 1) << reply->body;
  }
  EXPECT_EQ(login()["name"], "小红");
}

TEST_F(DemoSignatureTest, APairMadeMoreThanTenMinutesFromTheDemosClockIsRefused) {
  const Call summary{"GET", "/v2/api/account/summary", "", ""};
  const long long now = devservice::demoNowMillis();
  const long long minute = 60 * 1000;
  const struct {
    const char* what;
    long long at;
    bool signs;
  } cases[] = {
      {"made in 1970", 1, false},
      {"made eleven minutes before", now - 11 * minute, false},
      {"made eleven minutes after", now + 11 * minute, false},
      {"made a day before", now - 24 * 60 * minute, false},
      {"made nine minutes before", now - 9 * minute, true},
      {"made nine minutes after", now + 9 * minute, true},
      {"made now", now, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = send(summary, signatureOf(summary, c.at));
    ASSERT_TRUE(reply);
    if (c.signs) {
      EXPECT_EQ(reply->status, 200) << reply->body;
    } else {
      EXPECT_TRUE(refused(reply)) << reply->status << " " << reply->body;
    }
  }

  // The window follows the demo's clock: the pair made now is old once that clock has moved on.
  const httplib::Headers madeNow = signatureOf(summary, now);
  clock().advance(11 * 60);
  EXPECT_TRUE(refused(send(summary, madeNow)));
  EXPECT_EQ(send(summary, signatureOf(summary))->status, 200);
}

TEST_F(DemoSignatureTest, TheSeededUsersTokenIsMadeAtTheFirstStartOnADataDirectory) {
  const std::string first = seededTokenNow();
  EXPECT_NE(first, kPublishedToken);
  EXPECT_GE(first.size(), 32u);
  // The published token signs for no one.
  EXPECT_TRUE(refused(clientOf(demotest::kSeededPhone, kPublishedToken).Get("/v2/api/account/summary")));
  // The same data directory keeps it.
  restart();
  EXPECT_EQ(demotest::seededToken(port()), first);

  // Another data directory makes its own.
  const auto before = foundation::UserDefaults::dataDirectory();
  const auto other = before / "another";
  std::filesystem::create_directories(other);
  foundation::UserDefaults::setDataDirectory(other);
  std::string second;
  {
    devservice::LocalService elsewhere;
    std::string error;
    ASSERT_TRUE(elsewhere.startDemo(&error)) << error;
    second = demotest::seededToken(elsewhere.port());
    elsewhere.stop();
  }
  foundation::UserDefaults::setDataDirectory(before);
  EXPECT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_NE(second, kPublishedToken);
}

// A database made by a version that gave the seeded user the published token: at the next start
// that user gets a token of its own, and the published one signs nothing.
TEST_F(DemoSignatureTest, ADatabaseHoldingThePublishedTokenGetsATokenOfItsOwn) {
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE users SET token = :token WHERE phone = :phone")
        .bind(":token", kPublishedToken)
        .bind(":phone", demotest::kSeededPhone)
        .run();
  }
  ASSERT_EQ(demotest::seededToken(port()), kPublishedToken);
  restart();
  const std::string token = demotest::seededToken(port());
  EXPECT_FALSE(token.empty());
  EXPECT_NE(token, kPublishedToken);
  EXPECT_TRUE(refused(clientOf(demotest::kSeededPhone, kPublishedToken).Get("/v2/api/account/summary")));
  EXPECT_EQ(clientOf(demotest::kSeededPhone, token).Get("/v2/api/account/summary")->status, 200);
}

// A web page's calls are signed over the one text the page names: on its routes such a pair proves
// its user within the same ten minutes, and on no other route.
TEST_F(DemoSignatureTest, APagesPairProvesItsUserOnThePagesRoutesAlone) {
  devservice::demoRouteForPageUser(service(), "POST", "/page/own", "webTest",
                                   [](const devservice::RecordedRequest&, const std::string& phone) {
                                     return devservice::Reply::envelope(Json{{"phone", phone}});
                                   });
  const Call onPage{"POST", "/page/own", R"({"userid":"10001","totalFee":"1.00"})", kJson};
  auto pagePair = [&](long long at) {
    return demotest::signedAs(demotest::kSeededPhone, seededTokenNow(), "webTest", at);
  };
  const long long now = devservice::demoNowMillis();
  auto mine = send(onPage, pagePair(now));
  ASSERT_TRUE(mine);
  EXPECT_EQ(body(mine)["data"]["phone"], demotest::kSeededPhone) << mine->body;
  EXPECT_TRUE(refused(send(onPage, pagePair(now - 11 * 60 * 1000))));
  EXPECT_TRUE(refused(send(onPage, signatureOf(onPage))));
  EXPECT_TRUE(refused(send(Call{"GET", "/v2/api/account/summary", "", ""}, pagePair(now))));
}

// The recovery check still answers a registered number's token for any four-digit code: it
// stands in for the text message.
TEST_F(DemoSignatureTest, TheRecoveryCheckAnswersTheNumbersToken) {
  const Json checked = postForm("/api/user/forgetpw", "phoneNo=13800138000&validatCode=4321");
  EXPECT_EQ(checked["status"], 1) << checked.dump();
  EXPECT_EQ(checked["token"], seededTokenNow());
}

}  // namespace demo_signature_test
