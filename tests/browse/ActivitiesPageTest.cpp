// The activity web page and its script bridge through the screen driver, against pages of the
// local service.
#include "api/RKLog.h"
#include "api/UJLoginStore.h"
#include "browse/GEBStoreDetailsViewController.h"
#include "browse/RKActivitiesViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/sdk/RecordingAnalytics.h"
#include "platform/sdk/RecordingShare.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ScriptBridge.h"
#include "platform/ui/WebView.h"
#include "shell/RKCustomButton.h"
#include "tests/browse/CollectScreenTest.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace activities_page_test {

using collecttest::CollectScreenTest;
using devservice::Reply;

// A page titled `title` that runs `script` with the bridge `b` once it is there.
Reply bridgePage(const std::string& title, const std::string& script, const std::string& body = "") {
  // The two branches cover both load orders: if the bridge is already injected, go() runs at once,
  // otherwise it waits for the ready event. Title, body and script are pasted in unescaped, so a
  // script must not contain a closing script tag, and the callers use single quotes for their
  // strings.
  return Reply::text("<html><head><meta charset='utf-8'><title>" + title + "</title></head><body>" + body +
                         "<script>function go(b){" + script +
                         "}if(window.WebViewJavascriptBridge){go(window.WebViewJavascriptBridge);}else{"
                         "document.addEventListener('WebViewJavascriptBridgeReady',function(){"
                         "go(window.WebViewJavascriptBridge);});}</script></body></html>",
                     "text/html; charset=utf-8");
}

// Logs a user in, opens activity pages and reads back what their scripts and the share recorder
// saw. A typical test registers a route, calls openPage(), waits with pageValue() until the bridge
// has answered, and only then taps or checks the screen.
class ActivitiesPageTest : public CollectScreenTest {
 protected:
  // The id and phone stored here come back in the expectations: "42" as the URL fragment and the
  // userid header, the phone as the masked share text and the mobileno header. No name is stored,
  // so share texts fall back to the phone.
  void SetUp() override {
    CollectScreenTest::SetUp();
    defaults().setObject(UJLoginStore::kUserInfoKey, Json{{"user", {{"id", "42"}, {"mobileNo", "13800138000"}}}});
    defaults().setObject(UJLoginStore::kPhoneKey, "13800138000");
  }
  // The signature test installs a sink that captures a local vector. Clearing it here also covers
  // a test that ended early on a failed ASSERT, so the sink is not carried into the base teardown
  // or the next test.
  void TearDown() override {
    RKLog::setSink({});
    CollectScreenTest::TearDown();
  }
  // Suits pages that are expected to load. The checks are EXPECT because ASSERT cannot be used in
  // a function that returns a value, so a test goes on with the screen even if a wait times out.
  std::shared_ptr<RKActivitiesViewController> openPage(const Json& arguments) {
    auto screen = open<RKActivitiesViewController>("RKActivitiesViewController", arguments);
    EXPECT_TRUE(driver->waitForPage(*screen->webView()));
    // The title arrives from the page after the load.
    EXPECT_TRUE(waitFor([&] { return !screen->rightBarButton()->isHidden() || screen->isHiddenShareBtn(); }));
    driver->settle();
    return screen;
  }
  // Waits for a value the page's script sets on `window`.
  Json pageValue(RKActivitiesViewController& screen, const std::string& name) {
    // An unset property is mapped to null, which keeps the wait going, so a page cannot signal
    // anything by setting null itself. Values such as 0 or an empty string do count as set. After
    // a timeout the result is null and no failure is recorded here, so a caller that depends on
    // the value has to check it.
    Json value;
    waitFor([&] {
      value = driver->evaluate(*screen.webView(), "window." + name + " === undefined ? null : window." + name);
      return !value.is_null();
    });
    return value;
  }
  // Calling back() on an empty list is undefined, so tests first assert that a record exists.
  const sdk::ShareRecord& lastShare() { return sdks.share->records().back(); }
};

// The expected form is the first three characters, "xxxx", then the four characters from index 7.
// For "13800138000" that is 138, xxxx, 8000; a twelfth digit is dropped. With ten digits only
// three would remain for the tail, so it is left out altogether, and shorter input keeps what it
// has in front of the mask.
TEST(ActivitiesMaskTest, PhoneMaskNeverReadsPastTheNumber) {
  struct Case {
    const char* phone;
    const char* shown;
  } cases[] = {{"13800138000", "138xxxx8000"}, {"138001380001", "138xxxx8000"}, {"1380013800", "138xxxx"},
               {"13", "13xxxx"},               {"", "xxxx"}};
  for (const auto& c : cases) EXPECT_EQ(RKActivitiesViewController::maskedPhone(c.phone), c.shown) << c.phone;
}

// A string of digits and a non-negative integer are both accepted and come out as text, so a page
// may send either '12' or 12.
TEST(ActivitiesShopIdTest, OnlyDigitsReachTheShopPath) {
  EXPECT_EQ(RKActivitiesViewController::shopIdFrom(Json("7")), "7");
  EXPECT_EQ(RKActivitiesViewController::shopIdFrom(Json(12)), "12");
  // The strings would change the request if pasted into a path: a slash adds segments, "?" starts
  // a query and "%37" is an encoded 7. The numbers -3 and 1.5 fail because their text holds more
  // than digits.
  for (const Json& bad : {Json("7/../../user"), Json("7?x=1"), Json("%37"), Json(""), Json(-3), Json(1.5),
                          Json(nullptr), Json::object(), Json(" 7")}) {
    EXPECT_EQ(RKActivitiesViewController::shopIdFrom(bad), std::nullopt) << bad.dump();
  }
}

TEST_F(ActivitiesPageTest, ARankingPageCarriesTheUserAndSharesItsRank) {
  service().route("GET", "/app/ranking/appranklist.html",
                  bridgePage("我的排行", "b.callHandler('toRankingNum',{rankingNum:'5'},function(r){window.answer=r;});"));
  auto screen = openPage({{"activityUrl", url("/app/ranking/appranklist.html")},
                          {"activityTitle", "排行榜"},
                          {"isRanking", true}});
  // For a ranking page the user id is appended to the address as a fragment.
  EXPECT_EQ(screen->webView()->requestedURL(), url("/app/ranking/appranklist.html") + "#42");
  // The reply arrives after the handler has been called, so waiting for it here makes the rank
  // check below independent of timing.
  EXPECT_EQ(pageValue(*screen, "answer"), RKActivitiesViewController::kResponseText);
  EXPECT_EQ(screen->rankingNum(), "5");
  // The page's own title has replaced the activityTitle passed in.
  EXPECT_EQ(screen->navigationItem().title(), "我的排行");
  screenshot("activity-ranking");

  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  driver->settle();
  ASSERT_FALSE(sdks.share->records().empty());
  EXPECT_THAT(lastShare().shareText,
              ::testing::StartsWith("你的朋友138xxxx8000Ta在Orvalo友排行榜里位居第5位，快来和Ta一起赚钱吧"));
  // A ranking share uses a fixed title instead of the page's, and its mark is added behind the
  // complete address, user fragment included.
  EXPECT_EQ(lastShare().platformContent.at("qq"),
            (sdk::SharePlatformContent{"看广告就赚钱", url("/app/ranking/appranklist.html") + "#42?noapp"}));
  EXPECT_THAT(sdks.analytics->events(), ::testing::Contains("mymoney_chart_share"));

  // A name, when the user has one, stands in for the phone.
  defaults().setObject(UJLoginStore::kUserInfoKey, Json{{"user", {{"id", "42"}, {"name", "小王"}}}});
  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  // If the second tap had recorded nothing, the last record would still be the one with the masked
  // phone and this would fail.
  EXPECT_THAT(lastShare().shareText, ::testing::StartsWith("你的朋友小王Ta在"));
}

// Rank '0' counts as having no place: the text must not mention the ranking list and invites the
// reader to try instead.
TEST_F(ActivitiesPageTest, RankZeroSharesThePromotionText) {
  service().route("GET", "/app/ranking/appranklist.html",
                  bridgePage("排行", "b.callHandler('toRankingNum',{rankingNum:'0'},function(r){window.answer=r;});"));
  auto screen = openPage({{"activityUrl", url("/app/ranking/appranklist.html")}, {"isRanking", true}});
  // The rank has to reach the screen before the tap, since the share text depends on it.
  pageValue(*screen, "answer");
  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  ASSERT_FALSE(sdks.share->records().empty());
  EXPECT_THAT(lastShare().shareText, ::testing::Not(::testing::HasSubstr("排行榜")));
  EXPECT_THAT(lastShare().shareText, ::testing::HasSubstr("快来试试吧"));
}

TEST_F(ActivitiesPageTest, APageWithoutShareLinkSharesItsOwnAddressAndTitle) {
  service().route("GET", "/act/summer.html",
                  bridgePage("夏日活动", "b.callHandler('shareContent',{content:'一起来'},function(r){window.answer=r;});"));
  auto screen = openPage({{"activityUrl", url("/act/summer.html")}, {"activityTitle", "活动"}, {"imgUrl", ""}});
  pageValue(*screen, "answer");
  EXPECT_EQ(screen->navigationItem().title(), "夏日活动");
  // Without isRanking in the arguments the rank handler is not registered at all.
  EXPECT_FALSE(screen->bridge()->hasHandler("toRankingNum"));
  ASSERT_TRUE(driver->tap(screen->rightBarButton()));
  ASSERT_FALSE(sdks.share->records().empty());
  EXPECT_THAT(lastShare().shareText, ::testing::StartsWith("一起来"));
  // Unlike on a ranking page, neither the user id nor a mark is added to the shared address.
  EXPECT_EQ(lastShare().platformContent.at("qq"), (sdk::SharePlatformContent{"夏日活动", url("/act/summer.html")}));
}

TEST_F(ActivitiesPageTest, HiddenShareButtonStaysHiddenAfterTheLoad) {
  service().route("GET", "/act/quiet.html",
                  bridgePage("安静", "b.callHandler('hiddenRightShareBtn',null,function(r){window.answer=r;});"));
  auto screen = openPage({{"activityUrl", url("/act/quiet.html")}});
  pageValue(*screen, "answer");
  // The page's script may hide the button before the load has finished. Settling first gives the
  // end of the load its chance to show the button again, which is what must not happen.
  driver->settle();
  EXPECT_TRUE(screen->isHiddenShareBtn());
  EXPECT_TRUE(screen->rightBarButton()->isHidden());
}

TEST_F(ActivitiesPageTest, SignaturesOnlyForPagesOfTheServiceAndNothingLogged) {
  std::vector<std::string> logged;
  RKLog::setSink([&](const std::string& line) { logged.push_back(line); });
  // The word "secret-source" serves as a marker to search for in the log. The asked flag is set
  // inside go() after the call, so it proves that the bridge was present and the request was made,
  // even when no reply follows.
  const std::string script =
      "b.callHandler('getSignature',{requestDescp:'GET /v2/api/secret-source'},function(r){window.sig=r;});"
      "window.asked=true;";
  service().route("GET", "/act/sign.html", bridgePage("签名", script));

  auto screen = openPage({{"activityUrl", url("/act/sign.html")}});
  Json answer = pageValue(*screen, "sig");
  ASSERT_TRUE(answer.is_string()) << answer.dump();
  // The bridge hands the headers over as JSON text inside a string, hence the second parse.
  auto headers = foundation::parseJson(answer.get<std::string>());
  ASSERT_TRUE(headers && headers->is_object());
  EXPECT_TRUE(headers->contains("signature"));
  EXPECT_TRUE(headers->contains("ak"));
  EXPECT_EQ(headers->value("userid", ""), "42");
  EXPECT_EQ(headers->value("mobileno", ""), "13800138000");
  for (const auto& line : logged) {
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr("secret-source")));
    EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(headers->value("signature", "?"))));
  }
  stack()->popViewController(true);
  driver->settle();

  // The same page under another origin (another host name for the same server) gets nothing.
  const std::string foreign = "http://localhost:" + baseURL().substr(baseURL().rfind(':') + 1) + "/act/sign.html";
  auto other = open<RKActivitiesViewController>("RKActivitiesViewController", Json{{"activityUrl", foreign}});
  ASSERT_TRUE(driver->waitForPage(*other->webView()));
  ASSERT_TRUE(waitFor([&] { return driver->evaluate(*other->webView(), "window.asked === true") == Json(true); }));
  // A missing reply cannot be waited for, so these round trips to the page give a late one time to
  // arrive before the check.
  for (int i = 0; i < 20; ++i) driver->evaluate(*other->webView(), "1");
  EXPECT_EQ(driver->evaluate(*other->webView(), "window.sig === undefined"), Json(true));
}

// After a district switch a service page may live on another host of the service's domains: the
// bridge serves it as the love-card page does (one rule for both pages).
TEST_F(ActivitiesPageTest, APageOnAnotherHostOfTheServicesDomainsGetsItsSignature) {
  // The entry also covers hosts below it, which is why act.orvalo.localhost is accepted further
  // down.
  foundation::Configuration::shared().setValue("service.allowedDomains", Json::array({"orvalo.localhost"}));
  service().route("GET", "/act/sign.html",
                  bridgePage("签名", "b.callHandler('getSignature',{requestDescp:'GET /x'},function(r){window.sig=r;});"));
  const std::string port = baseURL().substr(baseURL().rfind(':') + 1);
  const std::string page = "http://act.orvalo.localhost:" + port + "/act/sign.html";
  auto screen = openPage({{"activityUrl", page}});
  EXPECT_EQ(screen->webView()->currentURL(), page);
  Json answer = pageValue(*screen, "sig");
  ASSERT_TRUE(answer.is_string()) << answer.dump();
  auto headers = foundation::parseJson(answer.get<std::string>());
  ASSERT_TRUE(headers && headers->is_object());
  EXPECT_TRUE(headers->contains("signature"));
  EXPECT_EQ(headers->value("userid", ""), "42");
  // The page's own origin comes last in the list, as scheme, host and port without the path.
  EXPECT_EQ(RKWebViewController::bridgeOrigins(page).back(), "http://act.orvalo.localhost:" + port);
  // A host outside the service's domains is not added.
  const auto outside = RKWebViewController::bridgeOrigins("http://localhost:" + port + "/act/sign.html");
  // Counting over the whole list shows that the origin is absent everywhere, not just from the
  // last place.
  EXPECT_EQ(std::count(outside.begin(), outside.end(), "http://localhost:" + port), 0);
}

// Only http and https addresses load: a link to a local file or a data address shows nothing.
TEST_F(ActivitiesPageTest, OnlyWebAddressesLoad) {
  // The upper-case FILE shows that letter case does not get a scheme through, and the relative
  // path is refused because it names no scheme.
  for (const char* address : {"file:///etc/hostname", "FILE:///etc/hostname", "data:text/html,<p>secret</p>",
                              "javascript:alert(1)", "about:blank", "ftp://127.0.0.1/x", "/act/relative.html", ""}) {
    SCOPED_TRACE(address);
    EXPECT_FALSE(RKActivitiesViewController::opensAddress(address));
    // openPage() would wait for a load that never starts here. The screen itself still opens and
    // keeps the title from its arguments, as no page supplies another.
    auto screen = open<RKActivitiesViewController>("RKActivitiesViewController",
                                                   Json{{"activityUrl", address}, {"activityTitle", "活动"}});
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->webView()->requestedURL(), "");
    EXPECT_EQ(screen->navigationItem().title(), "活动");
    stack()->popViewController(false);
    driver->settle();
  }
  // These are checked through the static rule alone, without opening a screen, so the test needs
  // no outside host.
  for (const char* address : {"http://127.0.0.1/a", "HTTPS://act.orvalo.com.cn/b?c=1"}) {
    EXPECT_TRUE(RKActivitiesViewController::opensAddress(address)) << address;
  }
}

TEST_F(ActivitiesPageTest, APageOpensAShopByItsNumberOnly) {
  // The page only exposes a function, so the test picks the id and the moment of each call; the
  // ready value tells that the bridge was there and the function exists.
  service().route("GET", "/act/shop.html",
                  bridgePage("商家", "window.open7=function(id){b.callHandler('toShopVC',{shopId:id},function(r){window.answer=r;});};"
                                     "window.ready=true;"));
  auto screen = openPage({{"activityUrl", url("/act/shop.html")}});
  pageValue(*screen, "ready");
  driver->evaluate(*screen->webView(), "window.open7('7/../../user')");
  // A refused id gets the same reply as an accepted one, so only the top screen tells whether a
  // shop was opened.
  EXPECT_EQ(pageValue(*screen, "answer"), RKActivitiesViewController::kResponseText);
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKActivitiesViewController");

  // The old answer must be cleared first, or pageValue() would return it at once without waiting
  // for the second call.
  driver->evaluate(*screen->webView(), "window.answer=undefined; window.open7('8')");
  pageValue(*screen, "answer");
  driver->settle();
  auto* store = dynamic_cast<GEBStoreDetailsViewController*>(driver->topScreen());
  ASSERT_NE(store, nullptr) << driver->topScreenName();
  EXPECT_EQ(store->storeId(), "8");
}

TEST_F(ActivitiesPageTest, BackWalksThroughThePageHistoryFirst) {
  service().route("GET", "/act/one.html",
                  Reply::text("<html><head><title>一</title></head><body><a id='next' href='two.html'>下一页</a></body></html>",
                              "text/html; charset=utf-8"));
  service().route("GET", "/act/two.html",
                  Reply::text("<html><head><title>二</title></head><body>第二页</body></html>", "text/html; charset=utf-8"));
  auto screen = openPage({{"activityUrl", url("/act/one.html")}, {"activityTitle", "活动"}});
  driver->evaluate(*screen->webView(), "document.getElementById('next').click()");
  // The address alone is not enough, as it can change while the page is still loading; the back
  // tap should meet a finished page.
  ASSERT_TRUE(waitFor([&] { return screen->webView()->currentURL() == url("/act/two.html") && !screen->webView()->isLoading(); }));
  ASSERT_TRUE(waitFor([&] { return screen->navigationItem().title() == "二"; }));
  ASSERT_TRUE(driver->tap(screen->leftBarButton()));
  ASSERT_TRUE(waitFor([&] { return screen->webView()->currentURL() == url("/act/one.html") && !screen->webView()->isLoading(); }));
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKActivitiesViewController");
  // The history is now used up, so the same button leaves the screen.
  ASSERT_TRUE(driver->tap(screen->leftBarButton()));
  driver->settle();
  EXPECT_NE(driver->topScreenName(), "RKActivitiesViewController");
}

TEST_F(ActivitiesPageTest, TheDemoActivityPageTalksToTheApp) {
  auto screen = openPage({{"activityUrl", url("/demo/activity/summer.html")}, {"activityTitle", "活动"}});
  EXPECT_EQ(screen->navigationItem().title(), "夏日美食节");
  // The share content is set by the page's script through the bridge and may come after openPage()
  // has returned.
  ASSERT_TRUE(waitFor([&] { return !screen->shareContentStr().empty(); }));
  EXPECT_TRUE(waitFor([&] {
    auto events = sdks.analytics->events();
    return std::find(events.begin(), events.end(), "activity_summer_open") != events.end();
  }));
  driver->evaluate(*screen->webView(), "document.getElementById('sign').click()");
  // The click is handled in the page, so its result is awaited in the visible text before the
  // screenshot is taken.
  ASSERT_TRUE(waitFor([&] { return driver->pageText(*screen->webView()).find("已领取") != std::string::npos; }));
  screenshot("activity-demo");
  driver->evaluate(*screen->webView(), "document.getElementById('shop').click()");
  ASSERT_TRUE(waitFor([&] { return dynamic_cast<GEBStoreDetailsViewController*>(driver->topScreen()) != nullptr; }));
  driver->settle();
  EXPECT_EQ(dynamic_cast<GEBStoreDetailsViewController*>(driver->topScreen())->storeId(), "7");
}

}  // namespace activities_page_test
