/*
 * Exercises HTTPRequestManager against a local service, from the bytes a request puts on the wire
 * to the one callback that ends it. Tests build a request, start it into a shared Outcome and wait
 * on the event loop, while time-outs run on a virtual clock that moves only when a test advances
 * it. Held replies keep requests pending so that cancelling, overlap and destruction can be tried
 * at a known moment. The later tests use a server that never stops sending, to check the size
 * limit, the closing of connections and the process's memory.
 */
#include "platform/foundation/Configuration.h"
#include "platform/net/BoundedReply.h"
#include "platform/net/HTTPRequestManager.h"
#include "tests/net/EndlessChunkServer.h"
#include "tests/support/ServiceTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace {

using devservice::Reply;
using net::BodyKind;
using net::HTTPErrorKind;
using net::HTTPRequest;
using nettests::EndlessChunkServer;
using nettests::residentBytesNow;
using nettests::socketBufferLimitBytes;
using nettests::expectClosedAndMemoryStill;
using nettests::mib;

// What the two callbacks of one request reported. Both add to calls, so a request that is answered
// twice, or once each way, shows as 2. The success flag stays false until the success callback
// runs, which means it says nothing while calls is 0.
struct Outcome {
  int calls = 0;
  bool success = false;
  bool onMainThread = true;
  net::HTTPResponse response;
  Json body;
  net::HTTPError error;
};

class HTTPRequestManagerTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Made after the service fixture is up and destroyed before it goes down, so the manager never
    // outlives the surroundings it was built in. Its time-out is fixed at this point, and later
    // changes to the configuration do not reach it.
    manager_ = std::make_unique<net::HTTPRequestManager>();
  }
  void TearDown() override {
    manager_.reset();
    ServiceTest::TearDown();
  }

  // Parameters default to a JSON null, which stands for no parameters; an empty JSON object is a
  // different value and, sent as a JSON body, arrives as "{}".
  HTTPRequest request(const std::string& method, const std::string& path, const Json& parameters = nullptr,
                      BodyKind body = BodyKind::standard) {
    HTTPRequest r;
    r.method = method;
    r.url = url(path);
    r.parameters = parameters;
    r.body = body;
    return r;
  }

  // Sends without waiting, for tests that act while the request is pending. The callbacks share
  // ownership of the outcome, so a late callback still has a valid place to write after the test
  // has let go of its pointer.
  std::shared_ptr<Outcome> start(const HTTPRequest& r, net::RequestId* id = nullptr) {
    auto outcome = std::make_shared<Outcome>();
    // Taken from the caller, since the rule under test is that callbacks arrive on the thread that
    // called send.
    auto mainThread = std::this_thread::get_id();
    net::RequestId sent = manager_->send(
        r,
        [outcome, mainThread](const net::HTTPResponse& response, const Json& body) {
          ++outcome->calls;
          outcome->success = true;
          outcome->onMainThread = std::this_thread::get_id() == mainThread;
          outcome->response = response;
          outcome->body = body;
        },
        [outcome, mainThread](const net::HTTPError& error) {
          ++outcome->calls;
          outcome->onMainThread = std::this_thread::get_id() == mainThread;
          outcome->error = error;
        });
    if (id) *id = sent;
    return outcome;
  }

  std::shared_ptr<Outcome> sendAndWait(const HTTPRequest& r) {
    auto outcome = start(r);
    // A wait that runs out is recorded as a failure but does not stop the test, so the outcome may
    // come back with calls still at 0.
    EXPECT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0; })) << r.method << " " << r.url;
    EXPECT_TRUE(outcome->onMainThread);
    return outcome;
  }

  net::HTTPRequestManager& manager() { return *manager_; }

 private:
  std::unique_ptr<net::HTTPRequestManager> manager_;
};

struct WireCase {
  const char* name;
  std::string method;
  std::string path;  // may carry its own query
  Json parameters;
  BodyKind body;
  // Unset leaves the choice to the manager, which picks the type from the body kind, or sends none
  // for GET and DELETE.
  std::optional<std::string> contentType;  // what the request sets
  std::string expectedQuery;
  std::string expectedBody;
  std::optional<std::string> expectedContentType;  // absent: no Content-Type header
};

TEST_F(HTTPRequestManagerTest, EachMethodAndBodyKindArrivesAsBuilt) {
  // Keys are written in sorted order, not in the order given here, so b and a come out as
  // "a=1&b=2". Parameters go after a query that the URL already has: "/w?ad=7" becomes
  // "ad=7&a=1&b=2".
  const Json params = {{"b", "2"}, {"a", 1}};
  const std::vector<WireCase> cases = {
      {"GET query", "GET", "/w", params, BodyKind::standard, {}, "a=1&b=2", "", std::nullopt},
      {"GET keeps the URL's query", "GET", "/w?ad=7", params, BodyKind::standard, {}, "ad=7&a=1&b=2", "", std::nullopt},
      {"GET without parameters", "GET", "/w", nullptr, BodyKind::standard, {}, "", "", std::nullopt},
      {"GET with a form type", "GET", "/w", params, BodyKind::standard, "application/x-www-form-urlencoded",
       "a=1&b=2", "", "application/x-www-form-urlencoded"},
      {"DELETE query", "DELETE", "/w", params, BodyKind::standard, {}, "a=1&b=2", "", std::nullopt},
      {"DELETE with a form type", "DELETE", "/w", nullptr, BodyKind::query, "application/x-www-form-urlencoded", "",
       "", "application/x-www-form-urlencoded"},
      {"POST form", "POST", "/w", params, BodyKind::standard, {}, "", "a=1&b=2", "application/x-www-form-urlencoded"},
      {"POST form without parameters", "POST", "/w", nullptr, BodyKind::form, {}, "", "",
       "application/x-www-form-urlencoded"},
      {"PUT form", "PUT", "/w", params, BodyKind::form, {}, "", "a=1&b=2", "application/x-www-form-urlencoded"},
      {"POST JSON object", "POST", "/w", Json{{"z", {1, 2}}, {"a", "x"}}, BodyKind::json, {}, "",
       R"({"a":"x","z":[1,2]})", "application/json"},
      {"PUT JSON array", "PUT", "/w", Json::array({Json{{"id", "1"}}}), BodyKind::json, {}, "", R"([{"id":"1"}])",
       "application/json"},
      {"POST JSON empty object", "POST", "/w", Json::object(), BodyKind::json, {}, "", "{}", "application/json"},
      {"POST form, nested, numbers and flags", "POST", "/w",
       Json{{"user", {{"name", "n"}}}, {"flag", true}, {"off", false}, {"n", 1.5}, {"k", 10.0}}, BodyKind::form, {},
       "", "flag=1&k=10&n=1.5&off=0&user%5Bname%5D=n", "application/x-www-form-urlencoded"},
  };
  service().route("*", "/w", Reply::envelope(nullptr));
  for (const WireCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The log is emptied for each case, so that the request found below cannot be one left over
    // from the case before.
    service().clearLog();
    HTTPRequest r = request(c.method, c.path, c.parameters, c.body);
    r.contentType = c.contentType;
    auto outcome = sendAndWait(r);
    EXPECT_TRUE(outcome->success) << outcome->error.description;
    auto arrived = service().lastRequest("/w");
    ASSERT_TRUE(arrived);
    EXPECT_EQ(arrived->method, c.method);
    EXPECT_EQ(arrived->path, "/w");
    // GET and DELETE carry their parameters here and leave the body empty, while the POST and PUT
    // cases do the reverse.
    EXPECT_EQ(arrived->rawQuery, c.expectedQuery);
    EXPECT_EQ(arrived->body, c.expectedBody);
    EXPECT_EQ(arrived->header("Content-Type"), c.expectedContentType);
  }
}

TEST_F(HTTPRequestManagerTest, ListsKeepTheirOrderAndValuesArePercentEncoded) {
  // Keys are sorted but the values of a list are not: ids must arrive as b, then a. A space is
  // written as %20 and a plus sign as %2B, since a bare plus would be read back as a space from
  // form data.
  const Json params = {{"ids", {"b", "a"}}, {"q", "a&b c=d"}, {"city", "北京"}, {"plus", "1+1"}};
  const std::string encoded =
      "city=%E5%8C%97%E4%BA%AC&ids%5B%5D=b&ids%5B%5D=a&plus=1%2B1&q=a%26b%20c%3Dd";
  const std::vector<std::pair<std::string, std::string>> decoded = {
      {"city", "北京"}, {"ids[]", "b"}, {"ids[]", "a"}, {"plus", "1+1"}, {"q", "a&b c=d"}};
  service().route("*", "/list", Reply::envelope(nullptr));

  ASSERT_TRUE(sendAndWait(request("GET", "/list", params))->success);
  auto get = service().lastRequest("/list");
  EXPECT_EQ(get->rawQuery, encoded);
  EXPECT_EQ(get->query, decoded);

  ASSERT_TRUE(sendAndWait(request("POST", "/list", params))->success);
  auto post = service().lastRequest("/list");
  // The same encoder serves the query and the form body, so one expected text holds for both.
  EXPECT_EQ(post->body, encoded);
  EXPECT_EQ(post->form, decoded);
  EXPECT_EQ(post->formValues("ids[]"), (std::vector<std::string>{"b", "a"}));
}

TEST_F(HTTPRequestManagerTest, EncodingOfUnusualValues) {
  struct Case {
    Json parameters;
    std::string expected;
  };
  // A null value gives the bare key without an equals sign, and an empty list gives nothing.
  // Sorting goes by character code, which puts "B" before "a". Objects in a list repeat the same
  // prefix, so rows with ids 1 and 2 become rows[][id]=1 and rows[][id]=2, with the brackets
  // percent-encoded.
  const std::vector<Case> cases = {
      {nullptr, ""},
      {Json::object(), ""},
      {Json{{"k", nullptr}}, "k"},
      {Json{{"k", ""}}, "k="},
      {Json{{"B", 1}, {"a", 2}, {"ab", 3}}, "B=1&a=2&ab=3"},
      {Json{{"n", -3}, {"f", 0.1}, {"big", 12345678901LL}}, "big=12345678901&f=0.1&n=-3"},
      {Json{{"rows", Json::array({Json{{"id", 1}}, Json{{"id", 2}}})}}, "rows%5B%5D%5Bid%5D=1&rows%5B%5D%5Bid%5D=2"},
      {Json{{"empty", Json::array()}}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(net::HTTPRequestManager::encodeParameters(c.parameters), c.expected) << c.parameters.dump();
  }
}

TEST_F(HTTPRequestManagerTest, OverlappingRequestsCarryOnlyTheirOwnHeaders) {
  // Both replies are held so that the two requests are in flight together, which is when headers
  // kept in shared state would mix.
  service().route("*", "/signed", Reply::envelope(nullptr).held());
  service().route("*", "/plain", Reply::envelope(nullptr).held());

  HTTPRequest signedRequest = request("POST", "/signed", Json{{"x", 1}}, BodyKind::json);
  signedRequest.headers = {{"ak", "AK"}, {"signature", "SIG"}, {"platform", "ios"}};
  HTTPRequest plainRequest = request("GET", "/plain", Json{{"y", 2}});
  plainRequest.headers = {{"platform", "ios"}, {"version", "1.0"}};

  auto first = start(signedRequest);
  auto second = start(plainRequest);
  ASSERT_TRUE(waitForHeld(2));
  // The count confirms that both requests were still waiting for their reply at this moment.
  EXPECT_EQ(service().releaseAll(), 2u);
  ASSERT_TRUE(testsupport::waitUntil([&] { return first->calls && second->calls; }));
  auto third = sendAndWait(request("POST", "/plain-after", Json{{"z", 3}}));  // 404, but it arrives

  auto signedArrived = service().lastRequest("/signed");
  auto plainArrived = service().lastRequest("/plain");
  auto lastArrived = service().lastRequest("/plain-after");
  ASSERT_TRUE(signedArrived && plainArrived && lastArrived);
  EXPECT_EQ(signedArrived->header("ak"), "AK");
  EXPECT_EQ(signedArrived->header("signature"), "SIG");
  EXPECT_EQ(signedArrived->header("Content-Type"), "application/json");
  // The header belongs to the other request; finding it here would mean that the later request had
  // changed the earlier one.
  EXPECT_EQ(signedArrived->header("version"), std::nullopt);

  EXPECT_EQ(plainArrived->header("ak"), std::nullopt);
  EXPECT_EQ(plainArrived->header("signature"), std::nullopt);
  EXPECT_EQ(plainArrived->header("version"), "1.0");
  EXPECT_EQ(plainArrived->header("Content-Type"), std::nullopt);

  // The third request sets no headers of its own, so any of these names would be a leftover from
  // the first two.
  for (const char* name : {"ak", "signature", "platform", "version"}) {
    EXPECT_EQ(lastArrived->header(name), std::nullopt) << name;
  }
  EXPECT_EQ(lastArrived->header("Content-Type"), "application/x-www-form-urlencoded");
}

struct ReplyCase {
  const char* name;
  int status;
  std::string contentType;
  std::string body;
  bool success;
  // Ignored in the rows that succeed, where it holds just a default value.
  HTTPErrorKind kind;  // when it fails
  Json decoded;        // body handed to success, or the error's decoded body
};

// The rows fix the order in which a reply is judged. An error status comes first, so a 404 with
// HTML and a 503 with broken JSON are both http errors. The content type comes next, which refuses
// text/html even when it holds valid JSON. Decoding is last, and an empty body fails there.
TEST_F(HTTPRequestManagerTest, ReplyRules) {
  const Json envelope = {{"status", 0}, {"data", nullptr}, {"message", "服务器错误"}, {"code", "E500"}};
  const std::vector<ReplyCase> cases = {
      {"200 application/json", 200, "application/json", R"({"status":1})", true, {}, Json{{"status", 1}}},
      {"200 with charset", 200, "application/json; charset=utf-8", R"({"a":"中"})", true, {}, Json{{"a", "中"}}},
      {"200 text/javascript", 200, "text/javascript", "[1,2]", true, {}, Json{1, 2}},
      {"200 text/json", 200, "text/json", "\"x\"", true, {}, Json("x")},
      {"201 JSON", 201, "application/json", "{}", true, {}, Json::object()},
      {"200 text/html", 200, "text/html", "<html></html>", false, HTTPErrorKind::contentType, nullptr},
      {"200 text/html holding JSON", 200, "text/html", R"({"a":1})", false, HTTPErrorKind::contentType, nullptr},
      {"200 invalid JSON", 200, "application/json", "{oops", false, HTTPErrorKind::decode, nullptr},
      {"200 empty body", 200, "application/json", "", false, HTTPErrorKind::decode, nullptr},
      {"500 with an envelope", 500, "application/json", envelope.dump(), false, HTTPErrorKind::http, envelope},
      {"401 with JSON", 401, "application/json", R"({"message":"expired"})", false, HTTPErrorKind::http,
       Json{{"message", "expired"}}},
      {"404 with HTML", 404, "text/html", "missing", false, HTTPErrorKind::http, nullptr},
      {"503 with bad JSON", 503, "application/json", "{", false, HTTPErrorKind::http, nullptr},
      // Decoding would succeed; copying or writing the value afterwards would overflow the stack.
      {"200 nesting 100,000 deep", 200, "application/json",
       R"({"status":1,"data":)" + std::string(100000, '[') + std::string(100000, ']') + "}", false,
       HTTPErrorKind::decode, nullptr},
  };
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    service().route("GET", "/reply", Reply::text(c.body, c.contentType, c.status));
    auto outcome = sendAndWait(request("GET", "/reply"));
    EXPECT_EQ(outcome->calls, 1);
    ASSERT_EQ(outcome->success, c.success) << outcome->error.description;
    if (c.success) {
      EXPECT_EQ(outcome->body, c.decoded);
      EXPECT_EQ(outcome->response.statusCode, c.status);
      EXPECT_EQ(outcome->response.rawBody, c.body);
      EXPECT_EQ(outcome->response.contentType, c.contentType);
    } else {
      EXPECT_EQ(outcome->error.kind, c.kind) << net::errorKindName(outcome->error.kind);
      EXPECT_EQ(outcome->error.statusCode, c.status);
      // An error status still has its body decoded where possible, so that the caller can read the
      // service's message; where decoding fails the body is null and the error stays an http one.
      EXPECT_EQ(outcome->error.body, c.decoded);
      // The bytes are kept for these failures too, including those refused by type or by decoding.
      EXPECT_EQ(outcome->error.rawBody, c.body);
      EXPECT_FALSE(outcome->error.description.empty());
    }
  }
}

TEST_F(HTTPRequestManagerTest, SuccessCarriesTheReplyHeaders) {
  Reply reply = Reply::envelope(Json{{"id", 3}});
  reply.headers["X-Trace"] = "t-1";
  service().route("GET", "/h", reply);
  auto outcome = sendAndWait(request("GET", "/h"));
  ASSERT_TRUE(outcome->success);
  // The service sends "X-Trace", and the header is found under its lower-case name.
  EXPECT_EQ(outcome->response.headers["x-trace"], "t-1");
  EXPECT_EQ(outcome->body["data"]["id"], 3);
}

TEST_F(HTTPRequestManagerTest, TimesOutOnTheVirtualClockWhileTheServiceHolds) {
  foundation::Configuration::shared().setValue("http.timeoutSeconds", 20);
  // Made after the setting changed and therefore uses 20 seconds, while the fixture's manager
  // keeps the 60 it started with.
  net::HTTPRequestManager configured;
  EXPECT_EQ(configured.timeoutSeconds(), 20);
  EXPECT_EQ(manager().timeoutSeconds(), 60);  // made before the change

  service().route("GET", "/slow", Reply::envelope(nullptr).held());
  net::RequestId id = 0;
  auto outcome = start(request("GET", "/slow"), &id);
  // The request must have reached the service before the clock moves, so that the time-out strikes
  // a request that is waiting for its answer.
  ASSERT_TRUE(waitForHeld(1));
  // The two steps bracket the limit: at 59.9 seconds nothing may happen, and at 60.1 the request
  // must have timed out.
  clock().advance(59.9);
  EXPECT_EQ(outcome->calls, 0);
  EXPECT_TRUE(manager().isPending(id));
  clock().advance(0.2);
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_EQ(outcome->error.kind, HTTPErrorKind::timeout);
  EXPECT_EQ(outcome->error.statusCode, 0);
  EXPECT_FALSE(manager().isPending(id));

  // The late reply reaches nobody.
  service().release("/slow");
  // A full round trip after the release gives the late reply time to arrive, so that the unchanged
  // count below means something.
  auto probe = sendAndWait(request("GET", "/missing"));
  EXPECT_EQ(probe->error.statusCode, 404);
  EXPECT_EQ(outcome->calls, 1);
}

TEST_F(HTTPRequestManagerTest, PerRequestTimeoutOverridesTheManagers) {
  service().route("GET", "/slow", Reply::envelope(nullptr).held());
  HTTPRequest r = request("GET", "/slow");
  r.timeoutSeconds = 5;
  auto outcome = start(r);
  ASSERT_TRUE(waitForHeld(1));
  // Reaching the limit exactly is enough; the clock need not pass it. The manager's own 60 seconds
  // would not have run out.
  clock().advance(5);
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_EQ(outcome->error.kind, HTTPErrorKind::timeout);
}

TEST_F(HTTPRequestManagerTest, RefusedConnectionFails) {
  // Starting and stopping a service yields an address that was just in use and now has no
  // listener, so the connection is refused instead of hanging.
  devservice::LocalService gone;
  gone.recordRequests();
  ASSERT_TRUE(gone.start());
  std::string address = gone.baseURL() + "/v2/api/x";
  gone.stop();

  HTTPRequest r;
  r.url = address;
  auto outcome = sendAndWait(r);
  EXPECT_FALSE(outcome->success);
  EXPECT_EQ(outcome->error.kind, HTTPErrorKind::connection);
  EXPECT_EQ(outcome->error.statusCode, 0);
  EXPECT_TRUE(outcome->error.body.is_null());
}

TEST_F(HTTPRequestManagerTest, CancelReportsCancelledOnceAndLateRepliesAreDropped) {
  service().route("*", "/held", Reply::envelope(nullptr).held());
  net::RequestId notified = 0, silent = 0, other = 0;
  auto a = start(request("GET", "/held"), &notified);
  auto b = start(request("POST", "/held"), &silent);
  auto c = start(request("PUT", "/held"), &other);
  ASSERT_TRUE(waitForHeld(3));
  // Held replies keep the three requests pending, so each way of cancelling has a live request to
  // act on.
  EXPECT_EQ(manager().pendingCount(), 3u);

  manager().cancel(notified);
  ASSERT_EQ(a->calls, 1);  // at once, inside cancel
  EXPECT_EQ(a->error.kind, HTTPErrorKind::cancelled);
  // With false the request is dropped without telling its owner, so b must stay at 0 to the end of
  // the test.
  manager().cancel(silent, false);
  EXPECT_EQ(b->calls, 0);
  manager().cancel(notified);  // already finished: nothing
  EXPECT_EQ(a->calls, 1);

  // Only the third request is left by now. The two cancelled earlier must not be reported again.
  manager().cancelAll();
  EXPECT_EQ(c->calls, 1);
  EXPECT_EQ(c->error.kind, HTTPErrorKind::cancelled);
  EXPECT_EQ(manager().pendingCount(), 0u);

  service().releaseAll();
  sendAndWait(request("GET", "/missing"));
  // Goes well beyond the 60-second limit, so a timer left running by a cancelled request would
  // fire here and raise a count.
  clock().advance(120);
  EXPECT_EQ(a->calls, 1);
  EXPECT_EQ(b->calls, 0);
  EXPECT_EQ(c->calls, 1);
}

TEST_F(HTTPRequestManagerTest, DestroyingTheManagerAbandonsItsRequests) {
  service().route("GET", "/held", Reply::envelope(nullptr).held());
  auto outcome = std::make_shared<Outcome>();
  {
    // Destroyed at the end of the block with its request still held. Unlike cancel, destruction
    // calls neither callback, so owners must not count on a final call after they destroy the
    // manager.
    net::HTTPRequestManager shortLived;
    shortLived.GET(
        url("/held"), nullptr, [outcome](const net::HTTPResponse&, const Json&) { ++outcome->calls; },
        [outcome](const net::HTTPError&) { ++outcome->calls; });
    ASSERT_TRUE(waitForHeld(1));
  }
  service().releaseAll();
  sendAndWait(request("GET", "/missing"));
  // Moves past the time-out as well, in case a timer survived the manager.
  clock().advance(120);
  EXPECT_EQ(outcome->calls, 0);
}

TEST_F(HTTPRequestManagerTest, AManagerKeptAliveOnlyByItsCallbackGoesAwayCleanly) {
  // The older service client makes a manager per call and lets the call's blocks hold it.
  service().route("GET", "/one", Reply::envelope("ok"));
  auto outcome = std::make_shared<Outcome>();
  // The manager holds the callbacks and the callbacks hold the manager, a cycle that only the end
  // of the request can break.
  auto manager = std::make_shared<net::HTTPRequestManager>();
  std::weak_ptr<net::HTTPRequestManager> watch = manager;
  manager->GET(
      url("/one"), nullptr,
      [outcome, manager](const net::HTTPResponse&, const Json& body) {
        ++outcome->calls;
        outcome->body = body;
      },
      [outcome, manager](const net::HTTPError&) { ++outcome->calls; });
  // From here on the callbacks are the sole owners. The manager is therefore destroyed when it
  // lets go of them, and must not touch its own members after that.
  manager.reset();
  ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0; }));
  EXPECT_EQ(outcome->body["data"], "ok");
  // Shows that both callbacks were released, including the failure one that never ran; either of
  // them would keep the manager alive.
  EXPECT_TRUE(watch.expired());
}

TEST_F(HTTPRequestManagerTest, CallbacksMayStartTheNextRequest) {
  service().route("GET", "/first", Reply::envelope(1));
  service().route("GET", "/second", Reply::envelope(2));
  Json second;
  manager().GET(
      url("/first"), nullptr,
      [&](const net::HTTPResponse&, const Json&) {
        // Sent from inside the manager's own callback, so its list of pending requests must stand
        // a new entry at that point. The failure callback may be left out, as the nullptr
        // arguments show.
        manager().GET(
            url("/second"), nullptr, [&](const net::HTTPResponse&, const Json& body) { second = body["data"]; },
            nullptr);
      },
      nullptr);
  // The value starts as null and is set only by the inner callback, so a failure of either request
  // shows up as a wait that runs out.
  ASSERT_TRUE(testsupport::waitUntil([&] { return !second.is_null(); }));
  EXPECT_EQ(second, 2);
}

TEST_F(HTTPRequestManagerTest, UnusableRequestsFailLaterWithAClearDescription) {
  struct Case {
    std::string method;
    std::string address;
    Json parameters;
  };
  // Four ways to be unusable: an address that is no URL, a scheme other than HTTP, a method in
  // lower case, and a list as form parameters. A list has no keys to write as a form, though it is
  // accepted as a JSON body.
  const std::vector<Case> cases = {
      {"GET", "not a url", nullptr},
      {"GET", "ftp://127.0.0.1/x", nullptr},
      {"get", url("/x"), nullptr},
      {"POST", url("/x"), Json::array({1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    HTTPRequest r;
    r.method = c.method;
    r.url = c.address;
    r.parameters = c.parameters;
    auto outcome = start(r);
    // Callers may rely on send returning before any callback runs, even for a request that cannot
    // be sent, so the failure waits for the pending work run below.
    EXPECT_EQ(outcome->calls, 0);  // never inside send
    clock().runPending();
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error.kind, HTTPErrorKind::connection);
    EXPECT_NE(outcome->error.description.find("invalid request"), std::string::npos);
  }
  EXPECT_EQ(service().requestCount(), 0u);
}

TEST_F(HTTPRequestManagerTest, MultipartUploadArrivesAsParts) {
  service().route("POST", "/upload", Reply::json(Json{{"key", "stored-1"}}));
  HTTPRequest r = request("POST", "/upload", nullptr, BodyKind::multipart);
  net::Multipart multipart;
  multipart.fields = {{"token", "up:tok=="}, {"x:name", "图片"}};
  // The length is given because the text contains zero bytes; without it the string would end
  // after the first four. The line break followed by dashes looks like the start of a form
  // boundary and must not split the part.
  std::string jpeg("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\r\n--not-a-boundary\r\n\xFF\xD9", 30);
  multipart.file = net::MultipartFile{"file", "photo.jpg", "image/jpeg", jpeg};
  r.multipart = multipart;
  auto outcome = sendAndWait(r);
  ASSERT_TRUE(outcome->success) << outcome->error.description;
  EXPECT_EQ(outcome->body["key"], "stored-1");

  auto arrived = service().lastRequest("/upload");
  ASSERT_TRUE(arrived);
  // Only the beginning is compared, because the boundary that follows is chosen by the sender.
  EXPECT_EQ(arrived->header("Content-Type").value_or("").rfind("multipart/form-data; boundary=", 0), 0u);
  // Two fields and one file, so a part split by the file's own content would raise the count.
  ASSERT_EQ(arrived->parts.size(), 3u);
  ASSERT_TRUE(arrived->part("token") && arrived->part("x:name") && arrived->part("file"));
  EXPECT_EQ(arrived->part("token")->content, "up:tok==");
  EXPECT_EQ(arrived->part("x:name")->content, "图片");
  EXPECT_EQ(arrived->part("file")->filename, "photo.jpg");
  EXPECT_EQ(arrived->part("file")->contentType, "image/jpeg");
  EXPECT_EQ(arrived->part("file")->content, jpeg);
}

TEST_F(HTTPRequestManagerTest, RedirectsAreNeverFollowed) {
  // Where a hostile or misconfigured service points: it must see neither the signature nor the body.
  devservice::LocalService elsewhere;
  elsewhere.recordRequests();
  ASSERT_TRUE(elsewhere.start());
  // The target would answer with a success, so a redirect that was followed could not go
  // unnoticed.
  elsewhere.route("*", "/*", Reply::envelope(Json{{"token", "t"}}));
  for (int status : {301, 302, 303, 307, 308}) {
    SCOPED_TRACE(status);
    Reply redirect = Reply::json(Json{{"status", 0}, {"message", "moved"}}, status);
    redirect.headers["Location"] = elsewhere.baseURL() + "/api/user/authentication";
    service().route("POST", "/api/user/authentication", redirect);
    HTTPRequest r = request("POST", "/api/user/authentication", Json{{"phoneNo", "13800138000"}, {"password", "pw"}});
    r.headers = {{"ak", "a"}, {"signature", "s"}};
    auto outcome = sendAndWait(r);
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->error.kind, HTTPErrorKind::http);
    EXPECT_EQ(outcome->error.statusCode, status);
    // The redirect is reported like other error statuses, with its own body decoded for the
    // caller.
    EXPECT_EQ(outcome->error.body["message"], "moved");
  }
  // One request for each of the five statuses: there is no second attempt at the original address
  // either.
  EXPECT_EQ(service().requestCount("POST", "/api/user/authentication"), 5u);
  EXPECT_EQ(elsewhere.requestCount(), 0u);
}

TEST_F(HTTPRequestManagerTest, AReplyLongerThanTheLimitFailsWithItsOwnKind) {
  // The limit itself is allowed: 1000 bytes succeed and 1001 fail.
  manager().setMaxReplyBytes(1000);
  // A JSON text of exactly `length` bytes.
  auto text = [](size_t length) { return "\"" + std::string(length - 2, 'x') + "\""; };
  struct Case {
    size_t length;
    bool success;
  } cases[] = {{1000, true}, {1001, false}, {1000000, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    service().route("GET", "/long", Reply::text(text(c.length), "application/json"));
    auto outcome = sendAndWait(request("GET", "/long"));
    EXPECT_EQ(outcome->calls, 1);
    ASSERT_EQ(outcome->success, c.success) << outcome->error.description;
    if (!c.success) {
      EXPECT_EQ(outcome->error.kind, HTTPErrorKind::tooLarge);
      EXPECT_STREQ(net::errorKindName(outcome->error.kind), "tooLarge");
      // Unlike the other failures that follow a reply, this one hands over no partial body.
      EXPECT_TRUE(outcome->error.rawBody.empty());
    }
  }
}

TEST_F(HTTPRequestManagerTest, AnEndlessReplyEndsAtTheLimitNotAtTheTimeOut) {
  EXPECT_EQ(manager().maxReplyBytes(), net::HTTPRequestManager::kDefaultMaxReplyBytes);
  // With parameters the type is one the local service does not compress: the bytes come as fast as
  // it can send them.
  Reply endless = Reply::text("[1,", "application/json; charset=utf-8");
  // The text "[1," opens an array that is never closed, so the reply can end neither by completing
  // nor by failing to decode.
  endless.endless = true;
  service().route("GET", "/endless", endless);
  // The virtual clock stands still: only the size limit can end the request.
  auto outcome = sendAndWait(request("GET", "/endless"));
  ASSERT_EQ(outcome->calls, 1);
  EXPECT_FALSE(outcome->success);
  EXPECT_EQ(outcome->error.kind, HTTPErrorKind::tooLarge);
  EXPECT_EQ(manager().pendingCount(), 0u);
}

TEST_F(HTTPRequestManagerTest, EveryMethodsReplyHasTheSameLimit) {
  manager().setMaxReplyBytes(1000);
  // Two megabytes of JSON text, sent as it is made (no length declared), as a stream would be.
  Reply huge = Reply::text("\"" + std::string(2 * 1024 * 1024, 'x') + "\"", "application/json; charset=utf-8");
  service().route("*", "/huge", huge);
  service().route("*", "/small", Reply::text("[1]", "application/json"));
  const Json parameters = {{"channelId", "c"}};
  struct Case {
    const char* method;
    BodyKind body;
  } cases[] = {{"POST", BodyKind::standard}, {"POST", BodyKind::json},    {"PUT", BodyKind::standard},
               {"PUT", BodyKind::json},      {"GET", BodyKind::standard}, {"DELETE", BodyKind::standard}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method) + (c.body == BodyKind::json ? " JSON" : ""));
    auto outcome = sendAndWait(request(c.method, "/huge", parameters, c.body));
    ASSERT_EQ(outcome->calls, 1);
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->error.kind, HTTPErrorKind::tooLarge) << outcome->error.description;
    EXPECT_TRUE(outcome->error.rawBody.empty());
    EXPECT_EQ(manager().pendingCount(), 0u);
    // A short reply through the same manager and method shows that the failure before it left
    // nothing behind that blocks later requests.
    EXPECT_TRUE(sendAndWait(request(c.method, "/small", parameters, c.body))->success);
  }
}

// An endless reply ends at the real limit whatever the method and body, the connection really
// closes and memory stays flat afterwards: Qt's HTTP thread would otherwise go on reading into
// memory, even after the request has failed.
TEST_F(HTTPRequestManagerTest, AnEndlessReplyToEveryMethodEndsAtTheRealLimitAndClosesTheConnection) {
  const std::int64_t limit = net::HTTPRequestManager::kDefaultMaxReplyBytes;
  // The bounds below are multiples of the default limit, so they hold only if the manager really
  // uses it.
  ASSERT_EQ(manager().maxReplyBytes(), limit);
  EndlessChunkServer server;
  const Json parameters = {{"channelId", "c"}, {"shopId", 7}};
  struct Case {
    const char* name;
    const char* method;
    BodyKind body;
    Json parameters;
  } cases[] = {
      {"GET", "GET", BodyKind::standard, parameters},       {"DELETE", "DELETE", BodyKind::standard, parameters},
      {"POST form", "POST", BodyKind::standard, parameters}, {"POST empty", "POST", BodyKind::standard, nullptr},
      {"POST JSON", "POST", BodyKind::json, parameters},     {"multipart", "POST", BodyKind::multipart, nullptr},
      {"PUT form", "PUT", BodyKind::standard, parameters},   {"PUT JSON", "PUT", BodyKind::json, parameters},
  };
  // Carried from case to case: the helper at the end of the loop waits for one more closed
  // connection than this and then updates it.
  size_t closed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HTTPRequest r;
    r.method = c.method;
    r.url = server.url("/v2/api/endless");
    r.parameters = c.parameters;
    r.body = c.body;
    if (c.body == BodyKind::multipart) {
      // A multipart body takes its content from here and not from the parameters, which are null
      // for this case.
      r.multipart = net::Multipart{{{"token", "t"}}, net::MultipartFile{"file", "a.jpg", "image/jpeg", "jpeg"}};
    }
    // Started without waiting, because the test has to look at the transfer before it ends.
    auto outcome = start(r);
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.bodyBytesSent() > 0; }, 5)) << "the reply never began";
    // While the app is busy elsewhere and takes nothing, Qt must not read on into memory.
    const auto farAhead = static_cast<size_t>(2 * limit + socketBufferLimitBytes());
    // This wait blocks the event loop, so the app reads nothing meanwhile. Getting as far as twice
    // the limit plus the kernel's buffers would mean that data was piling up inside Qt, and
    // therefore the wait is expected to run out.
    EXPECT_FALSE(server.waitForBodyBytes(farAhead, 0.5))
        << mib(server.bodyBytesSent()) << " read while the app's thread was busy";
    // The virtual clock stands still: only the size limit can end the request.
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0; }, 20))
        << "no outcome after " << mib(server.bodyBytesSent()) << " sent";
    EXPECT_EQ(outcome->error.kind, HTTPErrorKind::tooLarge) << outcome->error.description;
    // The server can have sent what the app read and what the kernels hold on the way. Qt's HTTP
    // thread may read ahead of the app for as long as a request takes to learn its read bound;
    // reading on without a bound runs into hundreds of megabytes.
    const auto sent = static_cast<std::int64_t>(server.bodyBytesSent());
    // Fewer bytes than the limit would mean that the request was ended for some other reason.
    EXPECT_GE(sent, limit);
    EXPECT_LE(sent, 5 * limit + socketBufferLimitBytes()) << mib(sent) << " sent";
    EXPECT_EQ(manager().pendingCount(), 0u);
    // The transfer really ends, and nothing goes on filling memory afterwards.
    expectClosedAndMemoryStill(server, closed);
  }
}

// A gzip-encoded endless reply grows in memory far faster than on the wire: Qt gives it up
// (its own guard against such replies) and says so, and the request ends then with the failure
// that fits, promptly, not at its time-out; the connection closes and memory stays still.
TEST_F(HTTPRequestManagerTest, AGzipEncodedEndlessReplyEndsWhenQtGivesItUpNotAtTheTimeOut) {
  EndlessChunkServer server;
  size_t closed = 0;
  HTTPRequest r;
  // The beginning of the path selects the compressed stream. Each piece of about 1 KiB unpacks to
  // 1 MiB, so the memory used runs far ahead of the bytes sent.
  r.url = server.url("/gzip/endless");
  auto outcome = start(r);
  // The virtual clock stands still: the time-out cannot end the request.
  ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0; }, 20))
      << "no outcome after " << mib(server.bodyBytesSent()) << " sent";
  EXPECT_FALSE(outcome->success);
  EXPECT_EQ(outcome->error.kind, HTTPErrorKind::tooLarge) << outcome->error.description;
  EXPECT_EQ(manager().pendingCount(), 0u);
  expectClosedAndMemoryStill(server, closed);
}

// The app's thread may be preempted just after it has handed a request to Qt: the request must
// already be bounded then, whatever its method, and a request that fails (too large, timed out,
// cancelled) must stop reading and close its connection, with memory flat.
TEST_F(HTTPRequestManagerTest, ARequestHandedToQtJustBeforeTheAppPausesReadsNoFurtherAndEndsCleanly) {
  const std::int64_t limit = net::HTTPRequestManager::kDefaultMaxReplyBytes;
  ASSERT_EQ(manager().maxReplyBytes(), limit);
  EndlessChunkServer server;
  enum class Ending { tooLarge, timeout, cancelled };
  struct Case {
    const char* name;
    const char* method;
    BodyKind body;
    Ending ending;
  } cases[] = {
      {"GET too large", "GET", BodyKind::standard, Ending::tooLarge},
      {"DELETE too large", "DELETE", BodyKind::standard, Ending::tooLarge},
      {"POST JSON too large", "POST", BodyKind::json, Ending::tooLarge},
      {"GET timed out", "GET", BodyKind::standard, Ending::timeout},
      {"GET cancelled", "GET", BodyKind::standard, Ending::cancelled},
  };
  // Bounded, Qt holds a quarter of a megabyte ahead of the app, the kernels the rest.
  const auto farAhead = static_cast<size_t>(limit + socketBufferLimitBytes());
  // One server serves the five cases, so its count of closed connections keeps growing and has to
  // be compared with the last known value.
  size_t closed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HTTPRequest r;
    r.method = c.method;
    r.url = server.url("/v2/api/endless");
    r.parameters = Json{{"shopId", 7}};
    r.body = c.body;
    // Matches the clock step in the time-out case. In the other cases the clock is not advanced,
    // so this limit has no effect there.
    r.timeoutSeconds = 30;
    // The server's byte count keeps the value of the last connection until it accepts a new one.
    // The wait below therefore also asks for a higher connection count, or it could be satisfied
    // by the previous case.
    const size_t connectionsBefore = server.connections();
    // Taken before the request is sent, so that the growth measured at the end includes what was
    // read during the pause.
    const std::int64_t residentBefore = residentBytesNow();
    // The pause a preempted thread makes, right after Qt has the request.
    net::BoundedReply::pauseForTests = [] { std::this_thread::sleep_for(std::chrono::milliseconds(250)); };
    net::RequestId id = 0;
    auto outcome = start(r, &id);
    // The hook is shared by all replies and not tied to this request, so it is cleared at once;
    // left in place, it would delay later requests.
    net::BoundedReply::pauseForTests = nullptr;
    // The app's thread stays busy a while longer and takes nothing.
    EXPECT_FALSE(server.waitForBodyBytes(farAhead, 0.4))
        << mib(server.bodyBytesSent()) << " read while the app's thread was paused";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return server.connections() > connectionsBefore && server.bodyBytesSent() > 0; }, 5))
        << "the reply never began";
    // The three endings share the same start and differ only here. Timing out and cancelling must
    // stop the transfer just as exceeding the limit does, although they come from outside it.
    switch (c.ending) {
      case Ending::tooLarge: break;  // the virtual clock stands still: only the size limit ends it
      case Ending::timeout: clock().advance(30); break;
      case Ending::cancelled: manager().cancel(id); break;
    }
    ASSERT_TRUE(testsupport::waitUntil([&] { return outcome->calls > 0; }, 20))
        << "no outcome after " << mib(server.bodyBytesSent()) << " sent";
    const HTTPErrorKind expected = c.ending == Ending::tooLarge  ? HTTPErrorKind::tooLarge
                                   : c.ending == Ending::timeout ? HTTPErrorKind::timeout
                                                                 : HTTPErrorKind::cancelled;
    EXPECT_EQ(outcome->error.kind, expected) << outcome->error.description;
    EXPECT_EQ(manager().pendingCount(), 0u);
    // The transfer really ends, and memory stays still afterwards.
    const std::int64_t residentAtClose = expectClosedAndMemoryStill(server, closed);
    const auto sent = static_cast<std::int64_t>(server.bodyBytesSent());
    // Tighter than the five limits allowed in the test of the methods, as the read bound has to be
    // in place here before the pause begins.
    EXPECT_LE(sent, 2 * limit + socketBufferLimitBytes()) << mib(sent) << " sent";
    // The process may grow by the reply it was reading and some overhead, but not by twice the
    // limit, which holds even where the request ended early.
    EXPECT_LT(residentAtClose - residentBefore, 2 * limit)
        << mib(residentBefore) << " resident before the request, " << mib(residentAtClose) << " when it closed";
  }
}

TEST_F(HTTPRequestManagerTest, TheConfiguredTimeOutCountsOnlyAsASaneNumberOfSeconds) {
  struct Case {
    Json configured;
    double used;
  } cases[] = {
      {20, 20},       {0.5, 0.5},  {3600, 3600}, {nullptr, 60}, {1e10, 60},
      {3600.5, 60},   {0, 60},     {-5, 60},     {"30", 60},    {Json::array({30}), 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.configured.dump());
    foundation::Configuration::shared().setValue("http.timeoutSeconds", c.configured);
    // A new manager is needed for each case, because the setting is read when the manager is made.
    net::HTTPRequestManager configured;
    EXPECT_EQ(configured.timeoutSeconds(), c.used);
  }
}

TEST(HTTPContentType, JSONTypes) {
  // Case, spaces around the type and parameters after the semicolon do not matter.
  for (const char* type : {"application/json", "text/json", "text/javascript", "Application/JSON; charset=UTF-8",
                           " application/json ;charset=utf-8"}) {
    EXPECT_TRUE(net::HTTPRequestManager::isJSONContentType(type)) << type;
  }
  // The whole type has to match: "application/json-patch+json" begins like an accepted one and is
  // still refused. So is "application/javascript", although "text/javascript" is accepted.
  for (const char* type : {"", "text/html", "application/javascript", "application/json-patch+json", "text/plain"}) {
    EXPECT_FALSE(net::HTTPRequestManager::isJSONContentType(type)) << type;
  }
}

}  // namespace
