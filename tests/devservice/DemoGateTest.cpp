// What the demo's routes let through before their handlers run: a body only of a type the
// signature covers (so that a pair made for a call without one carries none), no NUL in any name or
// value (a digest taken up to it would prove a shorter call), a log-out that ends its token, and a
// list of routes that says who may call each.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

namespace demo_gate_test {

using demotest::kSeededPhone;
using demotest::kForm;
using demotest::kJson;
constexpr const char* kAddress = "/v2/api/usertrade/order/district";
constexpr const char* kOrders = "/v2/api/usertrade/order";

const char* nameOf(devservice::Caller caller) {
  switch (caller) {
    case devservice::Caller::anyone: return "anyone";
    case devservice::Caller::user: return "user";
    case devservice::Caller::uploader: return "uploader";
    case devservice::Caller::owner: return "owner";
  }
  return "?";
}

class DemoGateTest : public demotest::DemoServiceTest {
 protected:
  // The seeded user's pair for a call of `target` without parameters or body.
  httplib::Headers pairFor(const std::string& target, const std::string& body = "", const std::string& type = "") {
    return demotest::signedAs(kSeededPhone, seededTokenNow(), demotest::signingSourceOf(port(), target, body, type));
  }
  long long goToShopOrders() { return std::stoll(postForm("/v2/api/user/myself")["data"]["consumeToShopNum"].get<std::string>()); }
  Json person() {
    return body(unsignedClient().Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234", kForm))["data"]["user"];
  }
};

// The pair of a GET that has no parameters, replayed on a POST to the same address with a JSON body
// the signature never covered: refused, and neither the address nor the orders change.
TEST_F(DemoGateTest, ABodyTheSignatureDoesNotCoverIsNeverRead) {
  const Json addressBefore = data(kAddress);
  ASSERT_TRUE(addressBefore.is_object());
  const long long ordersBefore = goToShopOrders();
  const std::string address = R"({"receiverName":"别人","mobileNo":"13900000000","district":"北京市 北京市 东城区",)"
                              R"("detailAddress":"别处1号","postcode":"100000"})";
  const std::string order = R"({"advertisingID":"101","shopID":"7","descp":"","title":""})";
  const struct {
    const char* what;
    const char* type;
  } types[] = {
      {"typed as text", "text/plain"},
      {"not typed", ""},
      {"typed as JSON of another kind", "application/json-patch+json"},
      {"typed as a form of another kind", "application/x-www-form-urlencodedx"},
  };
  for (const auto& t : types) {
    SCOPED_TRACE(t.what);
    for (const auto& [target, sent] : {std::pair{kAddress, address}, std::pair{kOrders, order}}) {
      SCOPED_TRACE(target);
      auto reply = unsignedClient().Post(target, pairFor(target), sent, t.type);
      ASSERT_TRUE(reply);
      EXPECT_EQ(reply->status, 415) << reply->body;
      EXPECT_EQ(body(reply)["status"], 0) << reply->body;
    }
  }
  // A multipart body, which only an upload's token covers.
  auto parts = unsignedClient().Post(kAddress, pairFor(kAddress),
                                     httplib::MultipartFormDataItems{{"detailAddress", "别处1号", "", ""}, {"receiverName", "别人", "", ""}});
  ASSERT_TRUE(parts);
  EXPECT_EQ(parts->status, 415) << parts->body;
  EXPECT_EQ(data(kAddress), addressBefore);
  EXPECT_EQ(goToShopOrders(), ordersBefore);

  // A body of the type its signature covers goes through as before.
  const Json saved = postJson(kAddress, *foundation::parseJson(address));
  EXPECT_EQ(saved["status"], 1) << saved.dump();
  EXPECT_EQ(data(kAddress)["detailAddress"], "别处1号");
  // An empty body of any type is no body.
  auto none = unsignedClient().Post("/v2/api/user/myself", pairFor("/v2/api/user/myself"), "", "text/plain");
  ASSERT_TRUE(none);
  EXPECT_EQ(body(none)["status"], 1) << none->body;
}

// A NUL in a name or value the service decodes (query, form, JSON or path) refuses the request
// whole, however it is signed, and nothing of it is done.
TEST_F(DemoGateTest, ANulInANameOrValueRefusesTheRequest) {
  const std::string sexBefore = person()["sex"];
  ASSERT_NE(sexBefore, "1");
  const Json addressBefore = data(kAddress);
  const std::string history = "/v2/api/payment/user/withdrawal/history";
  const struct {
    const char* what;
    const char* method;
    std::string target;
    std::string body;
    const char* type;
    httplib::Headers headers;
  } cases[] = {
      {"a query value, with the pair of the shorter call", "GET", history + "?pageNumber=1%00&pageSize=100", "", "",
       pairFor(history + "?pageNumber=1")},
      {"a query name", "GET", history + "?page%00Number=1", "", "", {}},
      {"a form value, with the pair of the shorter call", "PUT", "/api/user/person", "name=%E7%94%B2%00&sex=1", kForm,
       pairFor("/api/user/person", "name=%E7%94%B2", kForm)},
      {"a form name", "PUT", "/api/user/person", "sex%00=1", kForm, {}},
      {"a JSON value", "POST", kAddress,
       R"({"receiverName":"a\u0000b","mobileNo":"13900000000","district":"北京市 北京市 东城区","detailAddress":"x","postcode":"100000"})",
       kJson, {}},
      {"a JSON name", "POST", kAddress, R"({"receiverName\u0000":"a","detailAddress":"x"})", kJson, {}},
      {"the path", "POST", "/v2/api/usertrade/order/cancel/9001%00", "", "", {}},
      {"the path of a route for anyone", "GET", "/v2/api/shops/8%00", "", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string method = c.method;
    const auto signer = client();
    const httplib::Headers headers = c.headers.empty() ? signer.headersFor({}, c.target, c.body, c.type) : c.headers;
    auto plain = unsignedClient();
    httplib::Result reply = method == "GET"   ? plain.Get(c.target, headers)
                            : method == "PUT" ? plain.Put(c.target, headers, c.body, c.type)
                                              : plain.Post(c.target, headers, c.body, c.type);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 400) << reply->body;
    EXPECT_EQ(body(reply)["status"], 0) << reply->body;
    EXPECT_TRUE(body(reply)["data"].is_null()) << reply->body;
  }
  EXPECT_EQ(person()["sex"], sexBefore);
  EXPECT_EQ(data(kAddress), addressBefore);
  // The same calls without the NUL go through.
  EXPECT_EQ(get(history + "?pageNumber=1&pageSize=100")["status"], 1);
  EXPECT_EQ(putForm("/api/user/person", "name=%E7%94%B2&sex=1")["status"], 1);
  EXPECT_EQ(person()["sex"], "1");
}

// A log-out ends the token it was signed with, and the upload token made of it, as a password
// change does; the next log-in gives a new one. Other users are not touched.
TEST_F(DemoGateTest, ALogOutEndsTheTokenItWasSignedWith) {
  const std::string other = "15012345678";
  ASSERT_EQ(noteToken(other, postForm("/api/user/registration", "phoneNo=" + other + "&validcode=1234&password=abc123"))["status"], 1);
  const std::string upload = uploadToken();
  const std::string before = seededTokenNow();

  const auto uploadWith = [&](const std::string& token) {
    auto reply = unsignedClient().Post("/", httplib::MultipartFormDataItems{{"token", token, "", ""}, {"file", "\x89PNG x", "a.png", "image/png"}});
    return reply ? reply->status : 0;
  };
  ASSERT_EQ(uploadWith(upload), 200);
  const Json out = body(client().Delete("/api/user/authentication"));
  EXPECT_EQ(out["status"], 1) << out.dump();
  EXPECT_EQ(out["message"], "已退出");

  EXPECT_EQ(client().Get("/v2/api/account/summary")->status, 401);
  EXPECT_EQ(uploadWith(upload), 401);
  EXPECT_EQ(client().Delete("/api/user/authentication")->status, 401) << "the ended token signs no second log-out";
  EXPECT_EQ(unsignedClient().Delete("/api/user/authentication")->status, 401);
  EXPECT_EQ(getAs(other, "/v2/api/account/summary")["status"], 1);

  const std::string after = demotest::seededToken(port());
  ASSERT_FALSE(after.empty());
  EXPECT_NE(after, before);
  useSeededToken(after);
  EXPECT_EQ(get("/v2/api/account/summary")["status"], 1);
  // It holds after a restart.
  restart();
  EXPECT_EQ(clientOf(kSeededPhone, before).Get("/v2/api/account/summary")->status, 401);
  EXPECT_EQ(get("/v2/api/account/summary")["status"], 1);
}

// The list of routes says who may call each, as each was installed; a picture upload takes only a
// multipart body, and an ad is taken down by its shop's owner alone.
TEST_F(DemoGateTest, TheRoutesSayWhoMayCallThem) {
  std::map<std::pair<std::string, std::string>, devservice::Caller> callers;
  for (const auto& [method, path, caller, access] : service().routes()) callers[{method, path}] = caller;
  const struct {
    const char* method;
    const char* path;
    devservice::Caller caller;
  } cases[] = {
      {"DELETE", "/api/shop/advertising/*", devservice::Caller::owner},
      {"POST", "/", devservice::Caller::uploader},
      {"DELETE", "/api/user/authentication", devservice::Caller::user},
      {"POST", "/api/user/authentication", devservice::Caller::anyone},
      {"GET", "/v2/api/account/summary", devservice::Caller::user},
      {"POST", "/v2/api/trade/order/notify", devservice::Caller::anyone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    auto found = callers.find({c.method, c.path});
    ASSERT_NE(found, callers.end());
    EXPECT_STREQ(nameOf(found->second), nameOf(c.caller));
  }

  auto form = unsignedClient().Post("/", "token=" + uploadToken(), kForm);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->status, 415) << form->body;

  const std::string other = "15012345678";
  ASSERT_EQ(noteToken(other, postForm("/api/user/registration", "phoneNo=" + other + "&validcode=1234&password=abc123"))["status"], 1);
  const Json refused = body(as(other).Delete("/api/shop/advertising/301"));
  EXPECT_EQ(refused["status"], 0);
  EXPECT_EQ(refused["message"], "广告不存在或已下线");
  EXPECT_EQ(unsignedClient().Delete("/api/shop/advertising/301")->status, 401);
  EXPECT_EQ(body(client().Delete("/api/shop/advertising/301"))["status"], 1);
}

}  // namespace demo_gate_test
