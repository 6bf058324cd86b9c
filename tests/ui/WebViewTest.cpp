// The web view and its script bridge against pages of the local service: loading, history,
// scripts, and handlers answered only for allowed origins.
#include "platform/ui/ScriptBridge.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/ServiceTest.h"
#include "tests/ui/FacilityShots.h"

#include <gmock/gmock.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

using devservice::Reply;

// Turns the view's callbacks into counters and a list that tests can poll with waitUntil. Nothing
// resets them, so the numbers a test compares against run from the start of that test.
class Recorder : public ui::WebViewDelegate {
 public:
  // Refuses an address that contains "blocked" anywhere, query included, and lets the rest
  // through. The address is recorded before the decision, so refused navigations show up in
  // `asked` too.
  bool webViewShouldStartLoad(ui::WebView&, const std::string& url, ui::WebViewNavigationType) override {
    asked.push_back(url);
    return url.find("blocked") == std::string::npos;
  }
  void webViewDidStartLoad(ui::WebView&) override { ++started; }
  // Samples isLoading() from inside the callback, to show that the view already counts as idle
  // when its delegate hears of the finish. The field starts as true, so a callback that never ran
  // cannot pass for an idle view.
  void webViewDidFinishLoad(ui::WebView& view) override {
    ++finished;
    loadingAtFinish = view.isLoading();
  }
  void webViewDidFailLoad(ui::WebView&, const std::string&) override { ++failed; }
  std::vector<std::string> asked;
  int started = 0;
  int finished = 0;
  int failed = 0;
  bool loadingAtFinish = true;
};

// The charset is spelled out because the test pages hold Chinese text and carry no meta charset of
// their own. Without it the engine would have to guess the encoding, and comparisons such as the
// title "第一页" could fail.
Reply page(const std::string& html) { return Reply::text(html, "text/html; charset=utf-8"); }

// A page that asks the app's "getSignature" handler once it is loaded and shows the answer as its title.
const char* const kAskingPage = R"(<html><head><title>asking</title><script>
  WebViewJavascriptBridge.callHandler('getSignature', {requestDescp: 'GET /v2/api/ad/list'}, function(answer) {
    document.title = 'answer:' + answer;
  });
</script></head><body>page</body></html>)";

// Puts one web view into a real key window, with a Recorder as its delegate, on top of the local
// service of ServiceTest. Each test gets a fresh set, so its counters start at zero and its view
// has no history.
class WebViewTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    web = std::make_shared<ui::WebView>(ui::Rect(0, 0, ui::Window::width, ui::Window::height));
    screen->view()->addSubview(web);
    recorder = std::make_shared<Recorder>();
    web->setDelegate(recorder);
  }
  // Drops the fixture's view, screen and window before the base class tears down what they were
  // built on. The recorder is left to the fixture's destructor, so the delegate still exists while
  // these go.
  void TearDown() override {
    web.reset();
    screen.reset();
    window.reset();
    ServiceTest::TearDown();
  }

  // The address of `path` on the second origin: the same service under the name "localhost".
  std::string otherOrigin(const std::string& path) const {
    return "http://localhost:" + std::to_string(const_cast<WebViewTest*>(this)->service().port()) + path;
  }

  // Returns true once the load has ended either way, so a failed load counts as well; callers
  // check the title, the address or `finished` to tell which it was. The sum is read before
  // loadRequest, so that a callback arriving during that call is not missed.
  bool loadAndWait(const std::string& url) {
    int before = recorder->finished + recorder->failed;
    web->loadRequest(url);
    return testsupport::waitUntil([&] { return recorder->finished + recorder->failed > before; });
  }

  // Makes the asynchronous script call synchronous. The callback shares ownership of the result
  // slot, since it may still arrive after the wait has given up and this function has returned.
  // The optional keeps "no answer yet" apart from an answer of null; on a timeout the caller gets
  // the string "no result", which then shows in the failed comparison.
  Json evaluate(const std::string& script) {
    auto result = std::make_shared<std::optional<Json>>();
    web->evaluateJavaScript(script, [result](const Json& value) { *result = value; });
    testsupport::waitUntil([&] { return result->has_value(); });
    return result->value_or(Json("no result"));
  }

  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> screen;
  std::shared_ptr<ui::WebView> web;
  std::shared_ptr<Recorder> recorder;
};

TEST_F(WebViewTest, LoadsAPageAndFollowsItsHistory) {
  service().route("GET", "/html/static/a.html",
                  page("<html><head><title>第一页</title></head><body><a id='next' href='b.html'>next</a></body></html>"));
  service().route("GET", "/html/static/b.html", page("<html><body>no title here</body></html>"));

  ASSERT_TRUE(loadAndWait(url("/html/static/a.html")));
  EXPECT_EQ(recorder->finished, 1);
  EXPECT_GE(recorder->started, 1);
  EXPECT_FALSE(recorder->loadingAtFinish);
  EXPECT_FALSE(web->isLoading());
  EXPECT_EQ(web->title(), "第一页");
  EXPECT_EQ(web->currentURL(), url("/html/static/a.html"));
  EXPECT_FALSE(web->canGoBack());

  // A link followed inside the page opens in the same view.
  evaluate("document.getElementById('next').click()");
  // Waits for the count and the address together, as the address alone may change before the page
  // has finished. The count of 2 is a.html plus b.html.
  ASSERT_TRUE(testsupport::waitUntil([&] { return recorder->finished == 2 && web->currentURL() == url("/html/static/b.html"); }));
  EXPECT_EQ(web->title(), "");  // no <title>: not the address the engine shows instead
  EXPECT_EQ(evaluate("document.title"), "");
  EXPECT_TRUE(web->canGoBack());

  web->goBack();
  // Going back is judged by address and idleness, not by `finished`, so the test does not depend
  // on whether a step through history reports another finish.
  ASSERT_TRUE(testsupport::waitUntil([&] { return web->currentURL() == url("/html/static/a.html") && !web->isLoading(); }))
      << web->currentURL() << " loading " << web->isLoading() << " finished " << recorder->finished << " failed " << recorder->failed;
  EXPECT_EQ(web->title(), "第一页");
  EXPECT_TRUE(web->canGoForward());
  EXPECT_EQ(web->requestedURL(), url("/html/static/a.html"));
}

TEST_F(WebViewTest, ScriptsAnswerAsJson) {
  web->loadHTMLString("<html><head><title>t</title></head><body><p id='p'>你好</p></body></html>", baseURL() + "/");
  ASSERT_TRUE(testsupport::waitUntil([&] { return recorder->finished == 1; }));
  EXPECT_EQ(evaluate("document.getElementById('p').textContent"), "你好");
  EXPECT_EQ(evaluate("1 + 2"), 3);
  // A null inside an object survives as a null member. The three checks below cover values without
  // a JSON form and a script that does not parse: all arrive as plain null, so a null answer alone
  // does not tell a caller which of these happened.
  EXPECT_EQ(evaluate("({list: [true, 'x'], n: null})"), (Json{{"list", {true, "x"}}, {"n", nullptr}}));
  EXPECT_TRUE(evaluate("undefined").is_null());
  EXPECT_TRUE(evaluate("(function() { return function() {}; })()").is_null());
  EXPECT_TRUE(evaluate("this is not a script").is_null());
}

TEST_F(WebViewTest, AddressesThatAreNoPagesLoadNothing) {
  // Covers an empty address, text without a scheme, and two schemes the view does not load. The
  // check follows each call directly, without waiting, so the refusal has to be decided inside
  // loadRequest.
  for (const char* bad : {"", "not an address", "javascript:alert(1)", "ftp://example.com/x"}) {
    web->loadRequest(bad);
    EXPECT_EQ(web->requestedURL(), "") << bad;
  }
  EXPECT_EQ(web->currentURL(), "");
}

TEST_F(WebViewTest, TheDelegateMayRefuseANavigation) {
  service().route("GET", "/a.html", page("<html><head><title>a</title></head><body></body></html>"));
  service().route("GET", "/blocked.html", page("<html><body>should not load</body></html>"));
  ASSERT_TRUE(loadAndWait(url("/a.html")));
  evaluate("location.href = '/blocked.html'");
  // Waits for the question, not for a finish, because the refused page is not expected to load.
  // The two entries are /a.html and /blocked.html.
  ASSERT_TRUE(testsupport::waitUntil([&] { return recorder->asked.size() == 2; }));
  EXPECT_EQ(recorder->asked.back(), url("/blocked.html"));
  EXPECT_EQ(web->currentURL(), url("/a.html"));
  // Zero requests at the service shows that the refusal came before anything was sent, not merely
  // before the page was shown.
  EXPECT_EQ(service().requestCount("GET", "/blocked.html"), 0u);
}

TEST_F(WebViewTest, NewWindowsOpenInTheSameView) {
  service().route("GET", "/a.html", page("<html><head><title>a</title></head><body></body></html>"));
  service().route("GET", "/b.html", page("<html><head><title>b</title></head><body></body></html>"));
  ASSERT_TRUE(loadAndWait(url("/a.html")));
  // The timer lets the script return its 0 first, so that evaluate has its answer before
  // window.open replaces the page the script runs in.
  evaluate("setTimeout(function() { window.open('/b.html'); }, 0); 0");
  ASSERT_TRUE(testsupport::waitUntil([&] { return web->currentURL() == url("/b.html") && web->title() == "b"; }));
}

TEST_F(WebViewTest, AnAllowedPageCallsAHandlerAndGetsItsAnswer) {
  service().route("GET", "/activity.html", page(kAskingPage));
  std::vector<Json> received;
  // The bridge and its handler are set up before the load because the page calls getSignature from
  // its head script. `received` is declared earlier than the bridge, so it outlives the handler
  // that refers to it.
  ui::ScriptBridge bridge(web, {baseURL()});
  bridge.registerHandler("getSignature", [&](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    received.push_back(data);
    respond("signed " + data.value("requestDescp", std::string()));
  });
  ASSERT_TRUE(loadAndWait(url("/activity.html")));
  // rfind with position 0 is a prefix test: it waits for any answer, and the next line then
  // compares the whole text.
  ASSERT_TRUE(testsupport::waitUntil([&] { return web->title().rfind("answer:", 0) == 0; })) << web->title();
  EXPECT_EQ(web->title(), "answer:signed GET /v2/api/ad/list");
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0], (Json{{"requestDescp", "GET /v2/api/ad/list"}}));
}

TEST_F(WebViewTest, APageOfAnotherOriginGetsNoAnswer) {
  // Same service, same path, but the origin "http://localhost:<port>" is not on the list.
  service().route("GET", "/activity.html", page(kAskingPage));
  int calls = 0;
  int defaults = 0;
  ui::ScriptBridge bridge(web, {baseURL()}, [&](const Json&, const ui::ScriptBridge::ResponseCallback& respond) {
    ++defaults;
    respond("ack");
  });
  bridge.registerHandler("getSignature", [&](const Json&, const ui::ScriptBridge::ResponseCallback& respond) {
    ++calls;
    respond("secret");
  });
  ASSERT_TRUE(loadAndWait(otherOrigin("/activity.html")));
  // Makes sure the page really stayed under the name "localhost"; otherwise the zeros below would
  // say nothing about origins.
  ASSERT_EQ(web->currentURL(), otherOrigin("/activity.html"));
  // The second message: the page's own script has already sent the getSignature call, which makes
  // the count of 2 awaited below. One goes to a named handler and one to the default handler, so
  // both ways in are tried.
  evaluate("WebViewJavascriptBridge.send('hello', function(a) { document.title = 'default:' + a; })");
  // The app has taken both messages once the page counts them delivered; an answer would have
  // come before that.
  ASSERT_TRUE(testsupport::waitUntil([&] { return evaluate("WebViewJavascriptBridge.deliveredCount") == 2; }));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(defaults, 0);
  EXPECT_EQ(web->title(), "asking");
  // Nor does the app's own call reach that page.
  bool answered = false;
  bridge.callHandler("showPayError", nullptr, [&](const Json&) { answered = true; });
  EXPECT_FALSE(answered);

  // The same page from the allowed origin is answered by the same bridge.
  ASSERT_TRUE(loadAndWait(url("/activity.html")));
  ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == "answer:secret"; })) << web->title();
  // Still one call in total, so the earlier message from the other origin was dropped and not kept
  // for later.
  EXPECT_EQ(calls, 1);
}

TEST_F(WebViewTest, TheAppCallsPageHandlersAndTheDefaultHandlerTakesUnnamedMessages) {
  service().route("GET", "/love.html", page(R"(<html><head><title>love</title><script>
    WebViewJavascriptBridge.registerHandler('showPayError', function(data, respond) {
      document.title = 'payError';
      respond({shown: true, data: data});
    });
    WebViewJavascriptBridge.init(function(data, respond) { respond('page got ' + data); });
  </script></head><body></body></html>)"));
  std::vector<Json> unnamed;
  ui::ScriptBridge bridge(web, {baseURL()}, [&](const Json& data, const ui::ScriptBridge::ResponseCallback& respond) {
    unnamed.push_back(data);
    respond("ack");
    // Only the first answer counts: the page's title becomes "ack:ack" and is checked again at the
    // end of the test.
    respond("second answers are dropped");
  });
  ASSERT_TRUE(loadAndWait(url("/love.html")));

  std::optional<Json> answer;
  bridge.callHandler("showPayError", nullptr, [&](const Json& response) { answer = response; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
  EXPECT_EQ(*answer, (Json{{"shown", true}}));  // no data: undefined on the page
  EXPECT_EQ(web->title(), "payError");

  std::optional<Json> pageAnswer;
  bridge.send({{"k", 1}}, [&](const Json& response) { pageAnswer = response; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return pageAnswer.has_value(); }));
  // The text comes from joining a string with an object in JavaScript, so it shows that the data
  // reached the page as an object and not as JSON text.
  EXPECT_EQ(*pageAnswer, "page got [object Object]");

  evaluate("WebViewJavascriptBridge.send({x: 'y'}, function(a) { document.title = 'ack:' + a; })");
  ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == "ack:ack"; })) << web->title();
  // Just one entry, because the app's own send above went to the page's init handler and not to
  // this one.
  ASSERT_EQ(unnamed.size(), 1u);
  EXPECT_EQ(unnamed[0], (Json{{"x", "y"}}));

  // A call of a handler the app does not have gets no answer and changes nothing.
  Json delivered = evaluate("WebViewJavascriptBridge.deliveredCount");
  // evaluate returns a string after a timeout, and get<int>() below would throw on that.
  ASSERT_TRUE(delivered.is_number());
  evaluate("WebViewJavascriptBridge.callHandler('nothing', 1, function() { document.title = 'wrong'; })");
  ASSERT_TRUE(testsupport::waitUntil([&] { return evaluate("WebViewJavascriptBridge.deliveredCount") == delivered.get<int>() + 1; }));
  EXPECT_EQ(web->title(), "ack:ack");
}

// Two addresses count as the same origin when these strings are equal, so the form is normalised:
// lower case, no path, query or fragment, and no port where it is the scheme's default. 8080
// stays, while 443 for https and 80 for http go. An address without such an origin gives an empty
// string.
TEST_F(WebViewTest, OriginsAreSchemeHostAndPort) {
  EXPECT_EQ(ui::ScriptBridge::originOf("http://127.0.0.1:8080/a/b?c#d"), "http://127.0.0.1:8080");
  EXPECT_EQ(ui::ScriptBridge::originOf("HTTPS://M.Example.com:443/x"), "https://m.example.com");
  EXPECT_EQ(ui::ScriptBridge::originOf("http://example.com:80"), "http://example.com");
  EXPECT_EQ(ui::ScriptBridge::originOf("data:text/html,hi"), "");
  EXPECT_EQ(ui::ScriptBridge::originOf("not an address"), "");
}

TEST_F(WebViewTest, ScreenshotShowsThePage) {
  service().route("GET", "/help.html", page(R"(<html><head><title>帮助</title></head>
    <body style="margin:0;background:#e3383e;color:white;font-size:32px">
    <div style="height:200px;background:white;color:#333">提升收益</div><p>如何提升收益？</p></body></html>)"));
  ASSERT_TRUE(loadAndWait(url("/help.html")));
  // The page is composed a moment after it has loaded.
  QImage shot;
  // Takes a new screenshot on each try until both colours are there. The limits leave room for
  // text: the red area has 375 × 300 = 112500 pixels and needs over 50000, the white one 75000 and
  // needs over 40000.
  ASSERT_TRUE(testsupport::waitUntil([&] {
    shot = facility::screenshot(*window, "webview");
    return facility::countColour(shot, QRect(0, 300, 375, 300), QColor(0xe3, 0x38, 0x3e)) > 50000 &&
           facility::countColour(shot, QRect(0, 0, 375, 200), Qt::white) > 40000;
  }));
  EXPECT_GT(facility::countColour(shot, QRect(0, 0, 200, 50), QColor(0x33, 0x33, 0x33)), 50);  // glyphs
}

}  // namespace

namespace {

TEST_F(WebViewTest, TheDriverWaitsForAPageAndReadsWhatItShows) {
  service().route("GET", "/html/static/shown.html", page("<html><body><p>店铺活动</p><p>满100减20</p></body></html>"));
  testsupport::ScreenDriver driver(*window);
  // Starts the load without loadAndWait, so that the waiting is left entirely to the driver under
  // test.
  web->loadRequest(url("/html/static/shown.html"));
  ASSERT_TRUE(driver.waitForPage(*web));
  EXPECT_THAT(driver.pageText(*web), testing::HasSubstr("满100减20"));
  EXPECT_EQ(driver.evaluate(*web, "1 + 2"), 3);
}

}  // namespace
