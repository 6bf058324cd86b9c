/*
 * Drives a devservice::LocalService over real loopback HTTP and checks both what a client receives
 * and what the service records. The fixture tests script routes on service(), send requests with
 * httplib, and then read the request log or the held and deferred counts. Where a request must
 * stay in flight, the client runs in std::async, because a blocking call would stall the very
 * thread that has to release, answer or stop. Several tests build a LocalService of their own
 * instead, to check its log setting, its demo start or its independence from another instance.
 */
#include "devservice/DemoData.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Configuration.h"
#include "tests/support/RawRequest.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>
#include <poll.h>

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>

namespace {

using devservice::Reply;

class LocalServiceTest : public testsupport::ServiceTest {
 protected:
  // A plain blocking client on the test thread: the service answers from its own threads.
  httplib::Client client() {
    // Built anew on each call with the port the service reports at that moment. Keep-alive is off,
    // so no idle connection outlives its request.
    httplib::Client c("127.0.0.1", service().port());
    c.set_keep_alive(false);
    return c;
  }

  std::filesystem::path writeFile(const std::string& name, const std::string& text) {
    auto path = dataDir() / name;
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the path is handed to a reader. An existing file of that name is overwritten, so
    // a loop may reuse one name.
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
};

TEST_F(LocalServiceTest, TheFixturePointsTheConfigurationAtTheService) {
  EXPECT_EQ(baseURL(), "http://127.0.0.1:" + std::to_string(service().port()));
  // Both keys must hold the fixture's address, so that code reading either one from the
  // configuration reaches this service.
  EXPECT_EQ(foundation::Configuration::shared().text("service.api"), baseURL());
  EXPECT_EQ(foundation::Configuration::shared().text("service.upload"), baseURL());
}

TEST_F(LocalServiceTest, AnswersAsScripted) {
  // A status other than 200 shows that the scripted value arrives, not a default.
  Reply reply = Reply::text("<p>hi</p>", "text/html; charset=utf-8", 202);
  reply.headers["X-Extra"] = "yes";
  service().route("GET", "/page", reply);
  auto res = client().Get("/page");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 202);
  EXPECT_EQ(res->body, "<p>hi</p>");
  EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_EQ(res->get_header_value("X-Extra"), "yes");

  // The same path with another method is not scripted.
  auto other = client().Post("/page", "", "text/plain");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->status, 404);
}

TEST_F(LocalServiceTest, RouteChoiceExactBeforePrefixAndMethodBeforeAny) {
  // GET /v2/api/ad/list matches the first four routes at once, and the exact one for its own
  // method must win. GET /v2/api/ad/detail matches both prefixes and must get the longer one,
  // while GET /v2/api/user/info fits only the shorter.
  service().route("GET", "/v2/api/ad/*", Reply::envelope("ad prefix"));
  service().route("GET", "/v2/api/*", Reply::envelope("api prefix"));
  service().route("GET", "/v2/api/ad/list", Reply::envelope("exact"));
  service().route("*", "/v2/api/ad/list", Reply::envelope("any method"));
  service().route("*", "/any", Reply::envelope("any"));
  struct Case {
    std::string method, path, expected;
  };
  const std::vector<Case> cases = {
      {"GET", "/v2/api/ad/list", "exact"},
      {"POST", "/v2/api/ad/list", "any method"},
      {"GET", "/v2/api/ad/detail", "ad prefix"},
      {"GET", "/v2/api/user/info", "api prefix"},
      {"DELETE", "/any", "any"},
  };
  for (const Case& c : cases) {
    // Whatever is neither GET nor POST goes out as DELETE, so a case with a further method needs a
    // branch here.
    auto res = c.method == "GET" ? client().Get(c.path.c_str())
               : c.method == "POST" ? client().Post(c.path.c_str(), "", "text/plain")
                                    : client().Delete(c.path.c_str());
    ASSERT_TRUE(res) << c.path;
    EXPECT_EQ(Json::parse(res->body)["data"], c.expected) << c.method << " " << c.path;
  }

  // Scripting the same method and path again replaces the earlier reply.
  service().route("GET", "/v2/api/ad/list", Reply::envelope("replaced"));
  EXPECT_EQ(Json::parse(client().Get("/v2/api/ad/list")->body)["data"], "replaced");
  // With the exact GET route gone, two kinds still match: the "*" route for this very path and the
  // GET prefixes. "any method" must answer, which shows that an exact path counts before a
  // matching method.
  service().removeRoute("GET", "/v2/api/ad/list");
  EXPECT_EQ(Json::parse(client().Get("/v2/api/ad/list")->body)["data"], "any method");
}

TEST_F(LocalServiceTest, UnscriptedPathsAnswer404WithAnEnvelopeAndAreLogged) {
  auto res = client().Get("/nowhere?x=1");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 404);
  EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
  auto body = foundation::parseJson(res->body);
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["status"], 0);
  EXPECT_TRUE(body->contains("data") && body->contains("message") && body->contains("code"));
  // The request is counted under its path alone, without "?x=1".
  EXPECT_EQ(service().requestCount("GET", "/nowhere"), 1u);
}

TEST_F(LocalServiceTest, LogsEveryPartOfARequest) {
  service().route("*", "/log", Reply::envelope(nullptr));
  httplib::Headers headers = {{"ak", "A"}, {"platform", "ios"}};
  // The query holds an escaped character, a repeated key whose values are out of numeric order,
  // and a key without a value. Sorting, merging or dropping any of these would show in the checks
  // below.
  auto res = client().Put("/log?a=%E4%B8%AD&ids%5B%5D=2&ids%5B%5D=1&flag", headers,
                          "name=%E5%BC%A0+%E4%B8%89&x=1%262", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  client().Post("/log", R"({"k":[1]})", "application/json");

  // "*" asks for requests of any method. They come oldest first, so the PUT is at index 0 and the
  // POST at index 1.
  auto all = service().requests("*", "/log");
  ASSERT_EQ(all.size(), 2u);
  const auto& put = all[0];
  EXPECT_EQ(put.method, "PUT");
  EXPECT_EQ(put.path, "/log");
  // target and rawQuery keep the escapes just as sent, whereas the query pairs are decoded and
  // stay in order: "ids%5B%5D=2" becomes {"ids[]", "2"}, and the bare "flag" gets an empty value.
  EXPECT_EQ(put.target, "/log?a=%E4%B8%AD&ids%5B%5D=2&ids%5B%5D=1&flag");
  EXPECT_EQ(put.rawQuery, "a=%E4%B8%AD&ids%5B%5D=2&ids%5B%5D=1&flag");
  EXPECT_EQ(put.query, (devservice::RecordedRequest::Pairs{{"a", "中"}, {"ids[]", "2"}, {"ids[]", "1"}, {"flag", ""}}));
  EXPECT_EQ(put.queryValues("ids[]"), (std::vector<std::string>{"2", "1"}));
  // An absent key gives nullopt, which keeps it apart from a key that is present but empty, such
  // as "flag".
  EXPECT_EQ(put.queryValue("missing"), std::nullopt);
  // Sent as "ak" and asked for as "AK": header names are matched without regard to case.
  EXPECT_EQ(put.header("AK"), "A");
  EXPECT_EQ(put.header("platform"), "ios");
  EXPECT_EQ(put.body, "name=%E5%BC%A0+%E4%B8%89&x=1%262");
  // In a form body "+" stands for a space, so the two escaped characters come back with a space
  // between them.
  EXPECT_EQ(put.formValue("name"), "张 三");
  // The body must be split at "&" before it is unescaped: "x=1%262" is one field with the value
  // "1&2", and the other order would cut it in two.
  EXPECT_EQ(put.formValue("x"), "1&2");

  const auto& post = all[1];
  EXPECT_EQ(post.method, "POST");
  // A body typed as JSON yields no form fields; it is reached through jsonBody() instead.
  EXPECT_TRUE(post.form.empty());
  EXPECT_EQ(post.jsonBody(), Json({{"k", {1}}}));
  EXPECT_EQ(service().lastRequest()->method, "POST");

  service().clearLog();
  EXPECT_EQ(service().requestCount(), 0u);
}

// The demo's process answers requests for hours: without a test asking for the log, none is
// kept (it grew by every request before).
TEST_F(LocalServiceTest, KeepsNoLogUnlessAsked) {
  devservice::LocalService quiet;
  quiet.route("GET", "/ping", Reply::json(Json{{"ok", true}}));
  ASSERT_TRUE(quiet.start());
  httplib::Client client("127.0.0.1", quiet.port());
  // Each request has to be answered, so the zero count below cannot come from requests that never
  // arrived.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(client.Get("/ping"));
  EXPECT_EQ(quiet.requestCount(), 0u);
  EXPECT_FALSE(quiet.lastRequest().has_value());
  quiet.stop();
}

TEST_F(LocalServiceTest, LogsMultipartParts) {
  service().route("POST", "/upload", Reply::json(Json{{"key", "k1"}}));
  // Each item lists name, content, file name and content type. The file content is built with an
  // explicit length of 3, because it has a zero byte in the middle and a string made from the bare
  // literal would end after one byte.
  httplib::MultipartFormDataItems items = {
      {"token", "t0", "", ""},
      {"file", std::string("\x01\x00\x02", 3), "a.jpg", "image/jpeg"},
  };
  auto res = client().Post("/upload", items);
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto logged = service().lastRequest("/upload");
  ASSERT_TRUE(logged);
  // Both parts are checked here since the lines below dereference what part() returns.
  ASSERT_TRUE(logged->part("token") && logged->part("file"));
  EXPECT_EQ(logged->part("token")->content, "t0");
  EXPECT_EQ(logged->part("file")->filename, "a.jpg");
  EXPECT_EQ(logged->part("file")->contentType, "image/jpeg");
  EXPECT_EQ(logged->part("file")->content, std::string("\x01\x00\x02", 3));
}

TEST_F(LocalServiceTest, HandlerRoutesComputeTheirReply) {
  // The handler gets the parsed request, so formValue() turns the body "v=42" into "42". A missing
  // field would be answered as an empty string.
  service().route("POST", "/echo", [](const devservice::RecordedRequest& request) {
    return Reply::envelope(Json{{"got", request.formValue("v").value_or("")}});
  });
  auto res = client().Post("/echo", "v=42", "application/x-www-form-urlencoded");
  ASSERT_TRUE(res);
  EXPECT_EQ(Json::parse(res->body)["data"]["got"], "42");
}

TEST_F(LocalServiceTest, HeldRepliesWaitForRelease) {
  service().route("GET", "/held", Reply::envelope("late").held());
  // The port is read on the test thread and captured by value, so the client thread does not touch
  // the fixture.
  auto pending = std::async(std::launch::async, [port = service().port()] {
    httplib::Client c("127.0.0.1", port);
    auto res = c.Get("/held");
    return res ? res->body : std::string("no reply");
  });
  // The request must be held before anything is released; a release that came too early would find
  // nothing to let go, and the client would go on waiting.
  ASSERT_TRUE(waitForHeld(1, "/held"));
  // A wait of zero seconds only polls: timeout means that the client has no answer yet.
  EXPECT_EQ(pending.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
  EXPECT_EQ(service().requestCount("GET", "/held"), 1u);  // logged while held
  // release() returns how many replies it let go, and a path that holds none gives 0 and leaves
  // "/held" waiting.
  EXPECT_EQ(service().release("/other"), 0u);
  EXPECT_EQ(service().release("/held"), 1u);
  EXPECT_EQ(Json::parse(pending.get())["data"], "late");
  EXPECT_EQ(service().heldCount(), 0u);
}

TEST_F(LocalServiceTest, StoppingLetsHeldRequestsGoAtOnce) {
  service().route("GET", "/held", Reply::envelope(nullptr).held());
  // The future of std::async waits for its task when destroyed, so even a test that ends early at
  // an ASSERT first waits for this client call to finish.
  auto pending = std::async(std::launch::async, [port = service().port()] {
    httplib::Client c("127.0.0.1", port);
    auto res = c.Get("/held");
    return res ? res->status : 0;
  });
  ASSERT_TRUE(waitForHeld());
  // Only stop() is timed, since the request is known to be held by now. Stopping must not wait for
  // a release that never comes.
  auto begin = std::chrono::steady_clock::now();
  service().stop();
  EXPECT_LT(std::chrono::steady_clock::now() - begin, std::chrono::seconds(2));
  // The held client gets a real 503 rather than the scripted reply or a dropped connection, which
  // would have given 0.
  EXPECT_EQ(pending.get(), 503);
  EXPECT_FALSE(service().isRunning());
}

// A service names its address before it has made all it answers from: what comes meanwhile waits,
// unlogged and unrouted, and is answered from the routes made by then; stopping lets it go.
TEST_F(LocalServiceTest, RequestsThatComeWhileDeferredWaitForTheRoutesMadeMeanwhile) {
  service().deferRequests();
  // Starts a GET on its own thread and yields the status, a space and the body as one string, such
  // as "200 {...}". The checks below therefore take the first four characters as the status and
  // parse from index 4.
  auto ask = [port = service().port()](const std::string& path) {
    return std::async(std::launch::async, [port, path] {
      httplib::Client c("127.0.0.1", port);
      auto res = c.Get(path);
      return res ? std::to_string(res->status) + " " + res->body : std::string("no reply");
    });
  };
  auto early = ask("/made-later");
  // Waiting for the count to reach 1 proves that the request arrived before its route exists,
  // which is the order under test.
  ASSERT_TRUE(testsupport::waitUntil([&] { return service().deferredRequests() == 1; }));
  EXPECT_EQ(service().requestCount(), 0u);
  service().route("GET", "/made-later", Reply::envelope("made"));
  service().answerRequests();
  const std::string answered = early.get();
  EXPECT_EQ(answered.substr(0, 4), "200 ") << answered;
  EXPECT_EQ(Json::parse(answered.substr(4))["data"], "made");
  EXPECT_EQ(service().deferredRequests(), 0u);

  // What a request may send is known once the routes are made: a picture upload over the service's
  // 1 MB that comes before the upload host's route is taken whole once it is.
  service().deferRequests();
  // 2 * 1024 * 1024 is 2,097,152 bytes, twice the limit named above. The string is declared before
  // the future whose task refers to it, so it outlives that task even if an ASSERT leaves the test
  // early.
  const std::string picture(2 * 1024 * 1024, 'p');
  auto upload = std::async(std::launch::async, [port = service().port(), &picture] {
    httplib::Client c("127.0.0.1", port);
    // The multipart body is written by hand with the boundary "b": "--b" opens the part and
    // "--b--" closes the body.
    const std::string body = "--b\r\nContent-Disposition: form-data; name=\"file\"; filename=\"a.jpg\"\r\n"
                             "Content-Type: image/jpeg\r\n\r\n" + picture + "\r\n--b--\r\n";
    auto res = c.Post("/upload-later", body, "multipart/form-data; boundary=b");
    return res ? std::to_string(res->status) + " " + res->body : std::string("no reply");
  });
  ASSERT_TRUE(testsupport::waitUntil([&] { return service().deferredRequests() == 1; }));
  // The handler answers with the size of the first part as received, or 0 if there is none, so a
  // truncated upload shows up as a wrong number. The route is made for Caller::uploader while the
  // upload is already waiting.
  service().route(
      "POST", "/upload-later",
      [](const devservice::RecordedRequest& r) {
        return Reply::envelope(r.parts.empty() ? Json(0) : Json(r.parts[0].content.size()));
      },
      devservice::Caller::uploader);
  service().answerRequests();
  const std::string uploaded = upload.get();
  ASSERT_EQ(uploaded.substr(0, 4), "200 ") << uploaded.substr(0, 200);
  EXPECT_EQ(Json::parse(uploaded.substr(4))["data"], picture.size());

  // The route for "/made-later" still exists from above, yet the waiting request gets 503:
  // stopping does not answer deferred requests from the routes.
  service().deferRequests();
  auto stopped = ask("/made-later");
  ASSERT_TRUE(testsupport::waitUntil([&] { return service().deferredRequests() == 1; }));
  service().stop();
  EXPECT_EQ(stopped.get().substr(0, 4), "503 ");
}

TEST_F(LocalServiceTest, LoadsDemoData) {
  // A key names a method and a path, with an optional "*" at the end for a prefix. The entries
  // differ in what they leave out, so the checks below also cover the defaults: without "status"
  // the reply is 200, and a "body" without "contentType" is sent as JSON in UTF-8.
  auto file = writeFile("demo.json", R"({
    "_note": "skipped",
    "GET /v2/api/a": {"body": {"status": 1, "data": [1, 2]}},
    "POST /v2/api/b/*": {"status": 500, "text": "down", "headers": {"Retry-After": "3"}},
    "PUT /v2/api/c": {"body": {"ok": true}, "contentType": "text/javascript"}
  })");
  std::string error;
  ASSERT_TRUE(service().loadDemoData(file, &error)) << error;

  auto a = client().Get("/v2/api/a");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  EXPECT_EQ(Json::parse(a->body), Json({{"status", 1}, {"data", {1, 2}}}));
  EXPECT_EQ(a->get_header_value("Content-Type"), "application/json; charset=utf-8");

  auto b = client().Post("/v2/api/b/anything", "", "text/plain");
  ASSERT_TRUE(b);
  EXPECT_EQ(b->status, 500);
  EXPECT_EQ(b->body, "down");
  EXPECT_EQ(b->get_header_value("Retry-After"), "3");

  auto c = client().Put("/v2/api/c", "", "text/plain");
  ASSERT_TRUE(c);
  EXPECT_EQ(c->get_header_value("Content-Type"), "text/javascript");
  // The "_note" entry made no route, so its name is not answered as a path either.
  EXPECT_EQ(client().Get("/_note")->status, 404);
}

TEST_F(LocalServiceTest, RejectsMalformedDemoDataWithAMessage) {
  struct Case {
    const char* text;
    const char* mentions;
  };
  // Pairs a bad file with a fragment its error message must contain. The keys fail for a missing
  // method, a method in lower case and a path without a leading slash; the values fail for a wrong
  // type or, like status 42 and delay -1, for a number out of range.
  const std::vector<Case> cases = {
      {"{not json", "not JSON"},
      {"[1]", "object"},
      {R"({"/v2/api/a": {}})", "METHOD /path"},
      {R"({"get /v2/api/a": {}})", "METHOD /path"},
      {R"({"GET v2": {}})", "METHOD /path"},
      {R"({"GET /a": 3})", "object"},
      {R"({"GET /a": {"status": "200"}})", "status"},
      {R"({"GET /a": {"status": 42}})", "status"},
      {R"({"GET /a": {"headers": {"X": 1}}})", "header"},
      {R"({"GET /a": {"delay": -1}})", "delay"},
  };
  for (const Case& c : cases) {
    std::string error;
    // The same file is rewritten for each case, and each load runs against the one service, which
    // must not keep routes from any of them.
    EXPECT_FALSE(service().loadDemoData(writeFile("bad.json", c.text), &error)) << c.text;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.text << " -> " << error;
  }
  std::string error;
  EXPECT_FALSE(service().loadDemoData(dataDir() / "absent.json", &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos) << error;
  EXPECT_EQ(client().Get("/a")->status, 404);  // nothing half-loaded
}

TEST_F(LocalServiceTest, TheDemoServiceAnswersTheVersionList) {
  devservice::LocalService demo;
  demo.recordRequests();
  std::string error;
  ASSERT_TRUE(demo.startDemo(&error)) << error;
  httplib::Client c("127.0.0.1", demo.port());
  auto res = c.Get("/v2/api/resources/resources_version");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  // Every basic-data list, so that a first demo run downloads them all.
  Json reply = Json::parse(res->body);
  EXPECT_EQ(reply["status"], 1);
  // The pairs stay in the order of the reply, so the comparison below checks the order of the
  // lists as well as their names and versions.
  std::vector<std::pair<std::string, std::string>> versions;
  for (const auto& entry : reply["data"]["versions"]) {
    // The "" defaults turn a missing field into a mismatch in the comparison below.
    versions.emplace_back(entry.value("name", ""), entry.value("version", ""));
  }
  // Lists changed since the first demo carry a later version, so older demo data takes them: the
  // distances once (the entry of an ad without a range), the industries once, the districts twice
  // (the whole area list in place of seven districts).
  EXPECT_EQ(versions, (std::vector<std::pair<std::string, std::string>>{
                          {"distance_ranges", "2"}, {"getIndustry", "2"}, {"getInterests", "1"}, {"getWorks", "1"},
                          {"salary_ranges", "1"}, {"getDistrictDomain", "1"}, {"getCloseToShopConfig", "1"},
                          {"webpageurls", "1"}, {"getDistricts", "3"}}));
}

// No route reads a GET's body, yet one may come (the demo's reads are asked with one to see that
// they keep nothing), also after the answer has begun: it is read and dropped after the answer, so
// that its client reads the whole answer, however long, rather than a reset that cuts it off.
TEST_F(LocalServiceTest, AGetThatBringsABodyIsAnsweredWhole) {
  const std::string whole(4 * 1024 * 1024, 'x');
  service().route("GET", "/long", Reply::text(whole, "text/plain"));
  // The two ways HTTP/1.1 marks the end of a body. The JSON text is exactly 12 bytes, as its
  // Content-Length says; the chunked one carries 7 bytes, "id=301&", and ends with a chunk of size
  // 0.
  struct Case {
    const char* what;
    const char* fields;  // of the head, naming the body
    const char* body;
  } cases[] = {
      {"a body of a named length", "Content-Type: application/json\r\nContent-Length: 12\r\n", R"({"id":"301"})"},
      {"a body in chunks", "Transfer-Encoding: chunked\r\n", "7\r\nid=301&\r\n0\r\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A raw connection lets the test send the head and the body apart, with the start of the
    // answer in between.
    testsupport::RawConnection connection(service().port());
    ASSERT_TRUE(connection.send(std::string("GET /long HTTP/1.1\r\nHost: 127.0.0.1\r\n") + c.fields + "\r\n"));
    // The body comes once the answer has begun.
    pollfd answering{connection.socket(), POLLIN, 0};
    // Waits up to 30 seconds for the first bytes of the answer; 1 means that the socket is ready,
    // 0 would be a timeout. The service must begin to answer without having seen the body that the
    // head announced.
    ASSERT_EQ(::poll(&answering, 1, 30000), 1);
    connection.send(c.body);
    const std::string answer = connection.answer();
    // rfind() with position 0 can match only at the very start, so this tests for a prefix.
    ASSERT_EQ(answer.rfind("HTTP/1.1 200 ", 0), 0u) << answer.substr(0, 200);
    const std::size_t head = answer.find("\r\n\r\n");
    ASSERT_NE(head, std::string::npos);
    // The 4 is the length of the blank line "\r\n\r\n" that ends the head. What follows must be
    // all 4,194,304 bytes; a reset during the answer would leave fewer.
    EXPECT_EQ(answer.size() - head - 4, whole.size());
  }
}

TEST_F(LocalServiceTest, TheDemoServiceServesTheStaticWebPages) {
  devservice::LocalService demo;
  demo.recordRequests();
  std::string error;
  ASSERT_TRUE(demo.startDemo(&error)) << error;
  httplib::Client c("127.0.0.1", demo.port());
  // The pages are checked for type and an "<html>" tag only, so their wording can change without
  // breaking the test.
  for (const char* path :
       {"/html/static/user_privacy.html", "/html/static/guanyu.html", "/html/static/gongnengjieshao.html"}) {
    SCOPED_TRACE(path);
    auto res = c.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_EQ(res->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(res->body.find("<html>"), std::string::npos);
  }
}

// A route reads a body as JSON only when the request types it application/json (parameters and
// blanks aside, in any case): the same text typed otherwise, or none, is not read as JSON, so that
// a signature over a body of another type never vouches for JSON a route acts on.
TEST_F(LocalServiceTest, ABodyIsReadAsJsonOnlyWhenTypedAsJson) {
  // The reply says whether jsonBody() held a value and, separately, what it was, with null in
  // place of none.
  service().route("POST", "/read", [](const devservice::RecordedRequest& request) {
    const auto json = request.jsonBody();
    return Reply::envelope(Json{{"read", json.has_value()}, {"json", json.value_or(Json())}});
  });
  struct Case {
    const char* type;
    const char* body;
    bool read;
  };
  // "application/json-patch+json" and "text/json" rule out a match on a mere prefix or on the word
  // "json". The last case has the right type but text that is cut off, which must come back as no
  // value rather than as a failed request.
  const Case cases[] = {
      {"application/json", R"({"amount": "5.00"})", true},
      {"Application/JSON ; charset=utf-8", R"({"amount": "5.00"})", true},
      {"application/json", R"(["a", 1])", true},
      {"text/plain", R"({"amount": "5.00"})", false},
      {"application/x-www-form-urlencoded", R"({"amount": "5.00"})", false},
      {"application/json-patch+json", R"({"amount": "5.00"})", false},
      {"text/json", R"({"amount": "5.00"})", false},
      {"", R"({"amount": "5.00"})", false},
      {"application/json", R"({"amount": )", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.body);
    auto res = client().Post("/read", std::string(c.body), c.type);
    ASSERT_TRUE(res);
    const auto reply = foundation::parseJson(res->body);
    ASSERT_TRUE(reply) << res->body;
    EXPECT_EQ((*reply)["data"]["read"], c.read);
    EXPECT_EQ((*reply)["data"]["json"], c.read ? Json::parse(c.body) : Json()) << res->body;
  }
}

// Runs without the fixture, as both services are made here. They run at the same time, so each
// must listen on a port of its own.
TEST(LocalServiceAlone, ServicesGetTheirOwnPorts) {
  devservice::LocalService a, b;
  a.recordRequests();
  b.recordRequests();
  ASSERT_TRUE(a.start());
  ASSERT_TRUE(b.start());
  EXPECT_NE(a.port(), b.port());
  EXPECT_TRUE(a.isRunning());
  a.stop();
  a.stop();  // twice is harmless
  EXPECT_FALSE(a.isRunning());
  // Stopping one service leaves the other running.
  EXPECT_TRUE(b.isRunning());
}

}  // namespace
