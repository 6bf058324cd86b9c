/*
 * Exercises RKHTTPClient against a local service: when a request is sent, what it carries, which
 * block runs, and what an expired login leaves behind. start() issues a call without waiting, so a
 * test can look at the outcome at once or keep several calls in flight; waitFor() then covers the
 * asynchronous cases. Time-outs and the delayed login check run on the fixture's clock, which the
 * tests move by hand. Since stored defaults, the request log and the login-check count outlast a
 * single call, the tests restore, clear or measure them before relying on them.
 */
#include "platform/foundation/Crypto.h"
#include "tests/api/ApiServiceTest.h"
#include "tests/api/CallChecks.h"

#include <gtest/gtest.h>

namespace {

using devservice::Reply;

// Works on its own copy, so an ordinary envelope can be given another HTTP status without touching
// the caller's reply.
Reply withStatus(Reply reply, int status) {
  reply.status = status;
  return reply;
}

class RKHTTPClientTest : public apitest::ApiServiceTest {
 protected:
  // By default this is a signed GET without parameters. The json flag picks the entry point that
  // sends the parameters as a JSON body; everything else is passed on alike.
  std::shared_ptr<apitest::Outcome> start(const std::string& path, const Json& parameters = nullptr,
                                          unsigned mode = 0, bool sign = true, bool json = false) {
    auto outcome = std::make_shared<apitest::Outcome>();
    if (json) {
      client().httpJSONParaRequest(url(path), parameters, mode, sign, successInto(outcome), failureInto(outcome));
    } else {
      client().httpRequest(url(path), parameters, mode, sign, successInto(outcome), failureInto(outcome));
    }
    return outcome;
  }

  void storeLogin() {
    defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", "token-1");
    defaults().setObject("USERDEFAULTS_USER_PHONE_NUM_KEY", "13800138000");
    defaults().setObject("USERDEFAULTS_USERINFO", {{"user", {{"id", "9"}}}});
    defaults().setObject("USERDEFAULTS_USER_INCOME", 1200);
    defaults().setObject("USERDEFAULTS_USER_USERNATURE", "1");
    defaults().setObject("NOTIFICATION_HASNOTIF", true);
    // Puts the values into storage, so that finding them gone after a restart proves that their
    // removal was stored too.
    defaults().synchronize();
  }
};

TEST_F(RKHTTPClientTest, OfflineTheFailureComesBeforeTheCallReturnsAndNothingIsSent) {
  service().route("*", "/*", Reply::envelope(Json::object()));
  // A stored null counts as offline just like false.
  for (Json flag : {Json(false), Json()}) {
    SCOPED_TRACE(flag.dump());
    defaults().setObject("USERDEFAULTS_NETWORK_STATUS", flag);
    auto outcome = start("/p", {{"a", 1}});
    // Checked without waiting, since the failure must run inside the call itself.
    EXPECT_EQ(outcome->failures, 1) << "inside the call";
    EXPECT_EQ(outcome->message, "网络连接失败");
    auto json = start("/p", {{"a", 1}}, 1, true, true);
    EXPECT_EQ(json->message, "网络连接失败");
  }
  // A request sent once online again is the first the service sees.
  defaults().setObject("USERDEFAULTS_NETWORK_STATUS", true);
  auto online = start("/p");
  ASSERT_TRUE(waitFor(online));
  // The loop made four offline calls, two for each flag. A count of one after the online call has
  // finished shows that none of them was sent late.
  EXPECT_EQ(service().requestCount(), 1u);
}

// Success needs a JSON object whose status is 1, as a number or as the text "1"; data may be
// missing and is then null. An expiry code replaces the reply's own message with the login text,
// whether or not a token is stored and even under HTTP 500. HTTP 401 by itself counts as expiry
// only while a token is stored. Unusable bodies, including one nested 100,000 levels deep that
// could exhaust a recursive parser's stack, must end as plain failures.
TEST_F(RKHTTPClientTest, TheEnvelopeDecidesWhichBlockRunsAndWhatItGets) {
  // Both kinds of expiry remove the login data, but only the envelope path also sets the
  // notification flag to false.
  enum Expiry { none, envelopePath, httpPath };
  struct Case {
    const char* name;
    Reply reply;
    bool tokenStored;
    int successes;
    Json data;                            // for a success
    // An empty value expects a failure with no text, which is distinct from the offline text used
    // when no answer came.
    std::optional<std::string> message;   // for a failure
    Expiry expiry;
  } cases[] = {
      {"status 1 with a list", Reply::envelope(Json::array({1, 2})), true, 1, Json::array({1, 2}), {}, none},
      {"status as text \"1\"", Reply::json({{"status", "1"}, {"data", {{"k", "v"}}}}), true, 1, {{"k", "v"}}, {},
       none},
      {"status 1 without data", Reply::json({{"status", 1}}), true, 1, nullptr, {}, none},
      {"status 0 with a message", Reply::envelope(nullptr, 0, "余额不足"), true, 0, nullptr, "余额不足", none},
      {"status 0 without a message", Reply::json({{"status", 0}}), true, 0, nullptr, std::nullopt, none},
      {"status that is no number", Reply::json({{"status", "ok"}, {"message", "m"}}), true, 0, nullptr, "m", none},
      {"code AU100006", Reply::envelope(nullptr, 0, "token invalid", "AU100006"), true, 0, nullptr,
       "登陆失效，请重新登陆", envelopePath},
      {"code AU100007 with status text", Reply::json({{"status", "0"}, {"code", "AU100007"}, {"message", "x"}}),
       false, 0, nullptr, "登陆失效，请重新登陆", envelopePath},
      {"HTTP 401 with a stored token", Reply::json({{"message", "unauthorised"}}, 401), true, 0, nullptr,
       "登陆失效，请重新登陆", httpPath},
      {"HTTP 401 without a token", Reply::json({{"message", "unauthorised"}}, 401), false, 0, nullptr,
       "unauthorised", none},
      {"HTTP 401 without a token or body", Reply::text("denied", "text/plain", 401), false, 0, nullptr,
       std::nullopt, none},
      {"HTTP 500 carrying an expiry code", Reply::json({{"code", "AU100007"}}, 500), false, 0, nullptr,
       "登陆失效，请重新登陆", httpPath},
      {"HTTP 500 with an envelope", withStatus(Reply::envelope(nullptr, 0, "服务器错误"), 500), true, 0, nullptr,
       "服务器错误", none},
      {"a reply that is not JSON", Reply::text("<html></html>", "text/html"), true, 0, nullptr, std::nullopt, none},
      {"an empty JSON body", Reply::text("", "application/json"), true, 0, nullptr, std::nullopt, none},
      {"an empty object", Reply::json(Json::object()), true, 0, nullptr, std::nullopt, none},
      {"an array", Reply::json(Json::array({1})), true, 0, nullptr, std::nullopt, none},
      {"a bare value", Reply::json(5), true, 0, nullptr, std::nullopt, none},
      {"data nesting 100,000 deep",
       Reply::text(R"({"status":1,"data":)" + std::string(100000, '[') + std::string(100000, ']') + "}",
                   "application/json"),
       true, 0, nullptr, std::nullopt, none},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An expiry in the previous row may have removed these values, so every row stores them afresh
    // before deciding about the token.
    storeLogin();
    if (!c.tokenStored) defaults().removeObjectForKey("USERDEFAULTS_USER_TOKEN_KEY");
    service().route("*", "/p", c.reply);
    // The count runs on through all rows, so only the difference is meaningful.
    int checksBefore = loginChecks();

    auto outcome = start("/p");
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->calls(), 1);
    EXPECT_EQ(outcome->successes, c.successes);
    if (c.successes) {
      EXPECT_EQ(outcome->data, c.data);
    } else {
      EXPECT_EQ(outcome->message, c.message);
    }

    // What the expiry removes, per path.
    bool anyExpiry = c.expiry != none;
    // A row that starts without a token must not end up with one either.
    EXPECT_EQ(defaults().hasKey("USERDEFAULTS_USER_TOKEN_KEY"), c.tokenStored && !anyExpiry);
    EXPECT_EQ(defaults().hasKey("USERDEFAULTS_USERINFO"), !anyExpiry);
    EXPECT_EQ(defaults().hasKey("USERDEFAULTS_USER_INCOME"), !anyExpiry);
    EXPECT_EQ(defaults().hasKey("USERDEFAULTS_USER_USERNATURE"), !anyExpiry);
    // The flag was stored as true and is overwritten, not removed, so the check compares its value
    // instead of asking whether the key exists.
    EXPECT_EQ(defaults().objectForKey("NOTIFICATION_HASNOTIF"), Json(c.expiry != envelopePath));
    EXPECT_EQ(defaults().objectForKey("USERDEFAULTS_USER_PHONE_NUM_KEY"), "13800138000") << "never removed";
    if (anyExpiry) {
      // Written to storage at once.
      restartDefaults();
      EXPECT_FALSE(defaults().hasKey("USERDEFAULTS_USERINFO"));
    }

    // The login check follows an expiry 3.0 seconds later, and only then.
    clock().advance(2.9);
    EXPECT_EQ(loginChecks(), checksBefore);
    // Completes the 3.0 seconds. It also uses up this row's pending check, so that it cannot fall
    // into the next row's count.
    clock().advance(0.1);
    EXPECT_EQ(loginChecks(), checksBefore + (anyExpiry ? 1 : 0));
  }
}

TEST_F(RKHTTPClientTest, ARequestThatGetsNoAnswerFailsWithTheOfflineText) {
  storeLogin();
  // Time-out: the service holds the request past the client's 60 seconds.
  service().route("GET", "/slow", Reply::envelope(Json::object()).held());
  auto slow = start("/slow");
  // The clock may move only once the request is known to be in flight; the check after it shows
  // that nothing has ended the call before the time-out.
  ASSERT_TRUE(waitForHeld(1, "/slow"));
  EXPECT_EQ(slow->calls(), 0);
  clock().advance(60);
  ASSERT_TRUE(waitFor(slow));
  EXPECT_EQ(slow->failures, 1);
  EXPECT_EQ(slow->message, "网络连接失败");

  // Refused: nothing listens where the request goes.
  devservice::LocalService gone;
  gone.recordRequests();
  // Started merely to obtain a port that really existed; once the service is stopped, a connection
  // to that address is refused.
  ASSERT_TRUE(gone.start());
  const std::string nowhere = gone.baseURL() + "/v2/api/x";
  gone.stop();
  for (bool json : {false, true}) {
    auto refused = std::make_shared<apitest::Outcome>();
    if (json) client().httpJSONParaRequest(nowhere, {{"a", 1}}, 1, true, successInto(refused), failureInto(refused));
    else client().httpRequest(nowhere, {{"a", 1}}, 0, true, successInto(refused), failureInto(refused));
    ASSERT_TRUE(waitFor(refused));
    EXPECT_EQ(refused->failures, 1);
    EXPECT_EQ(refused->message, "网络连接失败");
  }
  // None of this is an expired login.
  EXPECT_TRUE(defaults().hasKey("USERDEFAULTS_USER_TOKEN_KEY"));
  // Well past the 3.0 seconds after which an expiry would have run its login check.
  clock().advance(5);
  EXPECT_EQ(loginChecks(), 0);
}

TEST_F(RKHTTPClientTest, ARedirectIsAFailureAndTakesNothingElsewhere) {
  storeLogin();
  devservice::LocalService elsewhere;
  elsewhere.recordRequests();
  ASSERT_TRUE(elsewhere.start());
  elsewhere.route("*", "/*", Reply::envelope(Json::object()));
  // Status 307 asks for the same method and body to be sent again, so a client that followed it
  // would repeat the PUT, password included, at the other service.
  Reply moved = Reply::text("", "text/plain", 307);
  moved.headers["Location"] = elsewhere.baseURL() + "/v2/api/user/password";
  service().route("*", "/v2/api/user/password", moved);
  for (bool json : {false, true}) {
    SCOPED_TRACE(json ? "JSON body" : "form body");
    auto outcome = start("/v2/api/user/password", {{"password", "secret1"}}, 3, true, json);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->failures, 1);
    // The service did answer, so this failure has no text; the offline text is kept for requests
    // without an answer.
    EXPECT_EQ(outcome->message, std::nullopt);
  }
  // One request for each body kind, so neither was retried.
  EXPECT_EQ(service().requestCount("PUT", "/v2/api/user/password"), 2u);
  EXPECT_EQ(elsewhere.requestCount(), 0u) << "neither the signature nor the password left";
}

TEST_F(RKHTTPClientTest, TheSignatureCoversTheAddressAsSentWithoutItsFragment) {
  storeLogin();
  service().route("*", "/*", Reply::envelope(Json::object()));
  // The fragment must be missing both from the target the service sees and from the text that is
  // signed, or the two would not agree.
  auto outcome = start("/v2/api/p#part", {{"a", "1"}});
  ASSERT_TRUE(waitFor(outcome));
  auto request = service().lastRequest();
  ASSERT_TRUE(request);
  EXPECT_EQ(request->target, "/v2/api/p?a=1");
  apitest::expectSignedOver(*request, url("/v2/api/p") + "?a=1", "token-1", "13800138000");
  EXPECT_EQ(RKHTTPClient::signingSource("https://h.cn/a#b", nullptr, false), "https://h.cn/a");
  // With a JSON body, the signed text is the address without its fragment, a question mark and the
  // compact JSON, so /a#b with k = 1 ends in /a?{"k":1}.
  EXPECT_EQ(RKHTTPClient::signingSource("https://h.cn/a#b", Json{{"k", 1}}, true), "https://h.cn/a?{\"k\":1}");
}

TEST_F(RKHTTPClientTest, FailedAddressesInTheLogShowNoPhoneNumber) {
  service().route("*", "/*", Reply::json({{"status", 0}}, 500));
  // The number stands both in the path and in the query, and the log line must show it in neither.
  auto outcome = start("/v2/api/validcode/forgetpw/13912345678/0?phone=13912345678");
  ASSERT_TRUE(waitFor(outcome));
  ASSERT_FALSE(logLines().empty());
  const std::string& line = logLines().back();
  EXPECT_EQ(line.find("13912345678"), std::string::npos) << line;
  // Masking keeps the first three and the last two digits and puts six stars between them. The
  // short path segment 0 stays readable.
  EXPECT_NE(line.find("/v2/api/validcode/forgetpw/139******78/0"), std::string::npos) << line;
}

// Modes 0 to 3 give GET, POST, DELETE and PUT. GET and DELETE carry their parameters in the query,
// POST and PUT in the form body. With any other mode, here 4, neither block is ever called, so a
// caller must not wait for one.
TEST_F(RKHTTPClientTest, ModesGiveTheirMethodsAndAnUnknownModeSendsNothing) {
  service().route("*", "/*", Reply::envelope("ok"));
  struct Case {
    unsigned mode;
    const char* method;
    bool inQuery;
  } cases[] = {{0, "GET", true}, {1, "POST", false}, {2, "DELETE", true}, {3, "PUT", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    service().clearLog();
    auto outcome = start("/m", {{"k", "v 1"}}, c.mode);
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_EQ(outcome->data, "ok");
    auto request = service().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->method, c.method);
    // Each row checks both places, so a parameter sent twice, once in the query and once in the
    // body, fails too.
    EXPECT_EQ(request->queryValue("k"), c.inQuery ? std::optional<std::string>("v 1") : std::nullopt);
    EXPECT_EQ(request->formValue("k"), c.inQuery ? std::nullopt : std::optional<std::string>("v 1"));
  }

  service().clearLog();
  auto unknown = start("/m", {{"k", "v"}}, 4);
  auto after = start("/after");
  ASSERT_TRUE(waitFor(after));
  // Twice the 60-second time-out, so a request that was pending unseen would have failed by now.
  clock().advance(120);
  // The condition is never true, so this is simply a pause of 0.05 seconds in real time, giving a
  // stray request the chance to arrive.
  testsupport::waitUntil([] { return false; }, 0.05);
  EXPECT_EQ(unknown->calls(), 0);
  EXPECT_EQ(service().requestCount(), 1u) << "only the later call reached the service";
}

// Signed calls in these rows carry the form type even without a body, as on GET and DELETE. The
// JSON type appears only when there are parameters to send as JSON; without them the call falls
// back to the form type. Unsigned calls have a content type only when they send a body.
TEST_F(RKHTTPClientTest, ContentTypeFollowsSigningAndBodyKind) {
  service().route("*", "/*", Reply::envelope(Json::object()));
  const char* form = "application/x-www-form-urlencoded";
  struct Case {
    const char* name;
    unsigned mode;
    bool sign;
    bool json;
    Json parameters;
    std::optional<std::string> contentType;
  } cases[] = {
      {"signed GET", 0, true, false, {{"a", 1}}, form},
      {"signed GET without parameters", 0, true, false, nullptr, form},
      {"signed DELETE", 2, true, false, {{"a", 1}}, form},
      {"signed POST", 1, true, false, {{"a", 1}}, form},
      {"JSON POST", 1, true, true, {{"a", 1}}, "application/json"},
      {"JSON PUT of an array", 3, true, true, Json::array({1}), "application/json"},
      {"JSON PUT without parameters", 3, true, true, nullptr, form},
      {"unsigned GET", 0, false, false, {{"a", 1}}, std::nullopt},
      {"unsigned DELETE", 2, false, false, nullptr, std::nullopt},
      {"unsigned POST", 1, false, false, {{"a", 1}}, form},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    service().clearLog();
    auto outcome = start("/t", c.parameters, c.mode, c.sign, c.json);
    ASSERT_TRUE(waitFor(outcome));
    auto request = service().lastRequest();
    ASSERT_TRUE(request);
    EXPECT_EQ(request->header("Content-Type"), c.contentType);
  }
}

TEST_F(RKHTTPClientTest, OverlappingRequestsShareNothing) {
  defaults().setObject("USERDEFAULTS_USER_TOKEN_KEY", "token-1");
  service().route("*", "/json", Reply::envelope("j").held());
  service().route("*", "/form", Reply::envelope("f").held());
  service().route("*", "/plain", Reply::envelope("p").held());
  // A JSON call, then at once a form call, then an unsigned call, all in flight together.
  auto json = start("/json", {{"b", 2}}, 1, true, true);
  auto form = start("/form", {{"z", "1"}, {"a", "2"}}, 1, true, false);
  auto plain = start("/plain", {{"q", "1"}}, 0, false, false);
  // All three requests must be at the service before any reply is released; otherwise they could
  // run one after another and the overlap would not be tested.
  ASSERT_TRUE(waitForHeld(3));
  service().releaseAll();
  ASSERT_TRUE(testsupport::waitUntil([&] { return json->calls() && form->calls() && plain->calls(); }));
  EXPECT_EQ(json->data, "j");
  EXPECT_EQ(form->data, "f");
  EXPECT_EQ(plain->data, "p");

  auto formRequest = service().lastRequest("/form");
  ASSERT_TRUE(formRequest);
  EXPECT_EQ(formRequest->header("Content-Type"), "application/x-www-form-urlencoded");
  // Given as z, then a, the pairs are sent in sorted order.
  EXPECT_EQ(formRequest->body, "a=2&z=1");
  std::string akText = *foundation::Crypto::base64Decode(*formRequest->header("ak"));
  // The decoded ak header ends with an MD5 over the address, a question mark and the sorted pairs,
  // although a POST carries those pairs in its body. A header built from another request's state
  // would end differently.
  EXPECT_TRUE(akText.ends_with(Utils::md5(url("/form") + "?a=2&z=1"))) << "signed over its own sorted pairs";

  auto jsonRequest = service().lastRequest("/json");
  ASSERT_TRUE(jsonRequest);
  EXPECT_EQ(jsonRequest->header("Content-Type"), "application/json");
  EXPECT_EQ(jsonRequest->body, R"({"b":2})");

  auto plainRequest = service().lastRequest("/plain");
  ASSERT_TRUE(plainRequest);
  // The unsigned call started last, right after two signed ones, so any leftover header from them
  // would show up here.
  EXPECT_FALSE(plainRequest->header("ak"));
  EXPECT_FALSE(plainRequest->header("signature"));
  EXPECT_FALSE(plainRequest->header("Content-Type"));
}

// The first expiry comes at 0 seconds and is due at 3.0, the second comes at 1.0 and is due at
// 4.0. The clock therefore shows one check at 3.0 and two at 4.0. If the second expiry restarted
// the first delay, the count at 3.0 would be 0; if it were merged into the first, the count would
// stay at 1. The second counts although the first has already removed the token.
TEST_F(RKHTTPClientTest, EachExpiredReplyRunsItsOwnLoginCheck) {
  storeLogin();
  service().route("*", "/*", Reply::envelope(nullptr, 0, "", "AU100006"));
  auto first = start("/a");
  ASSERT_TRUE(waitFor(first));
  clock().advance(1.0);
  auto second = start("/b");
  ASSERT_TRUE(waitFor(second));
  clock().advance(2.0);
  EXPECT_EQ(loginChecks(), 1);
  clock().advance(1.0);
  EXPECT_EQ(loginChecks(), 2);
}

TEST_F(RKHTTPClientTest, WithoutALoginCheckInstalledAnExpiryStillEndsTheRequest) {
  // An empty hook stands for an app that never installed a login check; the request must still
  // fail with the login text.
  RKHTTPClient::setLoginCheckHook({});
  service().route("*", "/*", Reply::envelope(nullptr, 0, "", "AU100007"));
  auto outcome = start("/a");
  ASSERT_TRUE(waitFor(outcome));
  EXPECT_EQ(outcome->message, "登陆失效，请重新登陆");
  clock().advance(3.0);  // the delayed check finds nothing to run
}

TEST_F(RKHTTPClientTest, AbsentBlocksAreSkipped) {
  service().route("*", "/ok", Reply::envelope(1));
  service().route("*", "/bad", Reply::envelope(nullptr, 0, "m"));
  client().httpRequest(url("/ok"), nullptr, 0, true, {}, {});
  client().httpRequest(url("/bad"), nullptr, 0, true, {}, {});
  // Without blocks there is no outcome to wait for, so the end of both requests is read from the
  // client's pending count.
  ASSERT_TRUE(testsupport::waitUntil([&] { return client().pendingRequestCount() == 0; }));
  EXPECT_EQ(service().requestCount(), 2u);
}

}  // namespace
