// The demo service knows the app's signed calls as the app signs them: whatever the kind of call
// (a query, a form, a JSON body, lists, blanks and Chinese text, an address with a query of its
// own, an escaped path), the request that arrives proves its user, and a call changed on the way
// proves none.
#include "api/RKHTTPClient.h"
#include "devservice/DemoRoute.h"
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace demo_signed_calls_test {

using devservice::RecordedRequest;
using devservice::Reply;

class DemoSignedCallsTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    devservice::installDemoProfile(service());
    // A route of a user's own: it answers the number whose token signed the call.
    devservice::demoRouteForUser(service(), "*", "/own/*", [](const RecordedRequest&, const std::string& phone) {
      return Reply::envelope(Json{{"phone", phone}});
    });
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject("USERDEFAULTS_NETWORK_STATUS", true);
    defaults.setObject("USERDEFAULTS_USER_TOKEN_KEY", demotest::seededToken(service().port()));
    defaults.setObject("USERDEFAULTS_USER_PHONE_NUM_KEY", demotest::kSeededPhone);
  }
  void TearDown() override {
    RKHTTPClient::shareInstance().cancelAllRequests();
    ServiceTest::TearDown();
  }

  // What the app's client made of a call: "user <number>" or "failed <message>".
  std::string outcomeOf(const std::string& url, const Json& parameters, unsigned mode, bool json) {
    auto outcome = std::make_shared<std::optional<std::string>>();
    outcomes_.push_back(outcome);
    auto success = [outcome](const Json& data) { *outcome = "user " + data.value("phone", std::string("?")); };
    auto failure = [outcome](const std::optional<std::string>& message) { *outcome = "failed " + message.value_or("-"); };
    if (json) {
      RKHTTPClient::shareInstance().httpJSONParaRequest(url, parameters, mode, true, success, failure);
    } else {
      RKHTTPClient::shareInstance().httpRequest(url, parameters, mode, true, success, failure);
    }
    if (!testsupport::waitUntil([&] { return outcome->has_value(); })) return "no answer";
    return **outcome;
  }

 private:
  std::vector<std::shared_ptr<std::optional<std::string>>> outcomes_;
};

TEST_F(DemoSignedCallsTest, EveryKindOfSignedCallProvesItsUser) {
  enum Mode : unsigned { GET = 0, POST = 1, DELETE = 2, PUT = 3 };
  const struct {
    const char* what;
    std::string path;
    Json parameters;
    unsigned mode;
    bool json;
  } cases[] = {
      {"a GET without parameters", "/own/a", Json(), GET, false},
      {"a GET with an empty set", "/own/a", Json::object(), GET, false},
      {"a GET with pages", "/own/list", {{"pageSize", 10}, {"pageNumber", 1}}, GET, false},
      {"a GET with a list, blanks, signs and Chinese", "/own/list",
       {{"ids", {"b", "a"}}, {"q", "a b&c=d+e%f"}, {"Name", "小红"}, {"flag", true}}, GET, false},
      {"a GET on an address with a query of its own", "/own/detail?adId=5", {{"pageNumber", 2}}, GET, false},
      {"a GET on an address with a query of its own alone", "/own/detail?adId=5", Json(), GET, false},
      {"a DELETE with an id", "/own/order", {{"id", "9103"}}, DELETE, false},
      {"a POST form", "/own/person", {{"name", "小 红"}, {"sex", 1}}, POST, false},
      {"a POST without parameters", "/own/person", Json(), POST, false},
      {"a PUT form with a list", "/own/person", {{"interests", {"3", "1"}}, {"salary", "2"}}, PUT, false},
      {"a POST with a JSON object", "/own/order", {{"shopID", "7"}, {"descp", "加 小菜"}, {"amount", 1.5}}, POST, true},
      {"a PUT with a JSON array", "/own/near", Json::array({1, "b"}), PUT, true},
      {"a POST with an empty JSON object", "/own/order", Json::object(), POST, true},
      {"a path escaped before sending", "/own/%E5%BA%97", Json(), GET, false},
      {"a path with Chinese as it stands", "/own/店", {{"p", "1"}}, GET, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(outcomeOf(url(c.path), c.parameters, c.mode, c.json), std::string("user ") + demotest::kSeededPhone);
  }
}

// The request as it arrives is what the signature covers: a call whose parameters changed on the
// way proves no user.
TEST_F(DemoSignedCallsTest, ACallChangedOnTheWayProvesNoUser) {
  ASSERT_EQ(outcomeOf(url("/own/list"), {{"pageNumber", 1}}, 0, false), std::string("user ") + demotest::kSeededPhone);
  const auto arrived = service().requests("GET", "/own/list");
  ASSERT_FALSE(arrived.empty());
  httplib::Headers replayed;
  for (const char* name : {"ak", "signature"}) replayed.emplace(name, arrived.back().header(name).value_or(""));
  httplib::Client client("127.0.0.1", service().port());
  client.set_keep_alive(false);
  auto same = client.Get("/own/list?pageNumber=1", replayed);
  auto changed = client.Get("/own/list?pageNumber=2", replayed);
  ASSERT_TRUE(same && changed);
  EXPECT_EQ(same->status, 200);
  EXPECT_EQ(changed->status, 401);
}

}  // namespace demo_signed_calls_test
