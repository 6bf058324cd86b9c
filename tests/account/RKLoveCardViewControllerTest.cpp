// The love-card page of the demo service through the mine tab: the bridge's answers (signature
// by the signing rule, payment, reload), what a payment result does to the page, the back
// history, and a page of another origin that gets nothing.
#include "account/RKLoveCardViewController.h"
#include "api/RKLog.h"
#include "api/Utils.h"
#include "payment/Alipay.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Crypto.h"
#include "platform/sdk/Payment.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/WebView.h"
#include "tests/account/MineScreenTest.h"

#include <gmock/gmock.h>

#include <chrono>

namespace lovecard_test {

using minetest::MineScreenTest;

// A path without a host, because the tests load it from two origins: the demo service's own
// address and `otherOrigin()`.
constexpr const char* kPagePath = "/app/lovecard/index.html";

// Adds the demo configuration and a record of the log to the mine tab's fixture. The log is
// collected from before the page opens, so the checks at the end of a test also cover the loading
// of the page and its first exchange with the app.
class LoveCardTest : public MineScreenTest {
 protected:
  void SetUp() override {
    MineScreenTest::SetUp();
    std::string why;
    // Merged before any page opens. If the file cannot be merged, the test stops here and `why`
    // gives the reason.
    ASSERT_TRUE(foundation::Configuration::shared().mergeFile(*foundation::Bundle::pathForResource("config.demo.json"), &why)) << why;
    RKLog::setSink([this](const std::string& line) { logLines.push_back(line); });
  }
  // The sink holds a pointer to this fixture, so it is removed first. Anything logged during the
  // base class's teardown would otherwise still be sent to it.
  void TearDown() override {
    RKLog::setSink({});
    MineScreenTest::TearDown();
  }

  // Returns only after two waits. A loaded page is not enough: it first says that it is
  // identifying the user and shows 爱心用户 once the bridge has answered. After this call the bridge
  // is known to work.
  RKLoveCardViewController& openLoveCard() {
    auto& mine = showMine();
    tapRow(*mine.mineTableView(), 3, 0);
    auto* screen = dynamic_cast<RKLoveCardViewController*>(driver->topScreen());
    EXPECT_NE(screen, nullptr) << driver->topScreenName();
    EXPECT_TRUE(driver->waitForPage(*screen->webView()));
    EXPECT_TRUE(waitFor([&] { return pageShows(*screen, "爱心用户"); }));
    return *screen;
  }

  // Looks at the page's text at this moment. The page changes on its own time, so callers wrap
  // this in `waitFor` when they expect a text to appear.
  bool pageShows(RKLoveCardViewController& screen, const std::string& text) {
    return driver->pageText(*screen.webView()).find(text) != std::string::npos;
  }

  // Asks the app's handler from the page; the answer lands in window.answer.
  std::optional<std::string> askSignature(RKLoveCardViewController& screen) {
    auto& web = *screen.webView();
    // The old answer is cleared first, otherwise a second call could pick up the first one's
    // signature. The closing `0` makes the script's own result a plain number.
    driver->evaluate(web, "window.answer = null; WebViewJavascriptBridge.callHandler('getSignature', null, "
                          "function(a) { window.answer = a; }); 0");
    std::optional<std::string> answer;
    // The outcome of the wait is not checked here: with no answer in time the result stays empty,
    // and the caller asserts on it.
    waitFor([&] {
      Json a = driver->evaluate(web, "window.answer");
      if (a.is_string()) answer = a.get<std::string>();
      return answer.has_value();
    });
    return answer;
  }

  // The page is composed a moment after its text changed: let it paint before a screenshot.
  void shoot(const std::string& name) {
    // Uses the real clock and not the test's virtual one, because painting the page takes real
    // time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    testsupport::waitUntil([&] { return std::chrono::steady_clock::now() >= until; });
    screenshot(name);
  }

  // The same service and port under another host name. That is enough to make it a different
  // origin, although the page it serves is the same.
  std::string otherOrigin(const std::string& path) { return "http://localhost:" + std::to_string(service().port()) + path; }

  std::vector<std::string> logLines;
};

TEST_F(LoveCardTest, SignatureAnswersFollowTheSigningRuleWithTheUsersIdAndPhone) {
  auto& screen = openLoveCard();
  EXPECT_EQ(screen.activityUrl(), url(kPagePath));
  EXPECT_TRUE(waitFor([&] { return screen.title() == "爱心卡"; }));
  // The user's number, masked as every number the demo shows.
  EXPECT_TRUE(pageShows(screen, "爱心用户 138xxxx8000")) << driver->pageText(*screen.webView());
  shoot("lovecard-page");

  auto first = askSignature(screen);
  ASSERT_TRUE(first.has_value());
  auto answer = foundation::parseJson(*first);
  ASSERT_TRUE(answer && answer->is_object()) << *first;
  EXPECT_EQ(answer->value("userid", ""), "10001");
  EXPECT_EQ(answer->value("mobileno", ""), kDemoPhone);
  for (const char* key : {"platform", "version", "longitude", "latitude"}) EXPECT_TRUE(answer->contains(key)) << key;
  // ak = base64(phone:timestamp:md5(source)); the signature is over the same timestamp.
  auto ak = foundation::Crypto::base64Decode(answer->value("ak", ""));
  ASSERT_TRUE(ak.has_value());
  auto parts = std::vector<std::string>{};
  // Splits at the colons and keeps empty parts. For "a:b:c", of size 5, the parts start at 0, 2
  // and 4, and the next start of 6 ends the loop. The `<=` matters for a text ending in a colon:
  // "a:b:" still gives three parts, the last one empty.
  for (size_t start = 0, colon; start <= ak->size(); start = colon + 1) {
    colon = ak->find(':', start);
    if (colon == std::string::npos) colon = ak->size();
    parts.push_back(ak->substr(start, colon - start));
  }
  ASSERT_EQ(parts.size(), 3u) << *ak;
  EXPECT_EQ(parts[0], kDemoPhone);
  EXPECT_EQ(parts[2], Utils::md5("webTest"));
  // Computes the signature again from the timestamp the answer itself carries, so the test need
  // not know what time the app used.
  EXPECT_EQ(answer->value("signature", ""), Utils::getSignatureWith("webTest", parts[1]));

  // One second later the timestamp differs, and so must the signature. An answer kept from the
  // first call would fail here.
  clock().advance(1);
  auto second = askSignature(screen);
  ASSERT_TRUE(second.has_value());
  EXPECT_NE(foundation::parseJson(*second)->value("signature", ""), answer->value("signature", ""));

  // Nothing the bridge carried reached the log.
  for (const auto& line : logLines) {
    EXPECT_EQ(line.find(answer->value("signature", "")), std::string::npos) << line;
    EXPECT_EQ(line.find(kDemoPhone), std::string::npos) << line;
  }
}

TEST_F(LoveCardTest, APageOfAnotherOriginGetsNoAnswerAndCannotPay) {
  auto& screen = openLoveCard();
  auto& web = *screen.webView();
  web.loadRequest(otherOrigin(kPagePath));
  // The address may change before the page has finished loading, so both are awaited before a
  // script is run.
  ASSERT_TRUE(waitFor([&] { return web.currentURL() == otherOrigin(kPagePath) && !web.isLoading(); }));
  driver->evaluate(web, "WebViewJavascriptBridge.callHandler('getSignature', null, function(a) { window.answer = a; });"
                        "WebViewJavascriptBridge.callHandler('goAlibabaToPay', {orderNo: 'X1', productName: 'p', "
                        "productDescp: 'd', returnUrl: 'http://x/', totalFee: '1.00'}); 0");
  // A missing answer proves nothing while the calls may still be on their way, so the bridge's
  // count is awaited before looking.
  ASSERT_TRUE(waitFor([&] { return driver->evaluate(web, "WebViewJavascriptBridge.deliveredCount").get<int>() >= 3; }));
  // `undefined` has no JSON form, so the script turns it into null before handing it back.
  EXPECT_TRUE(driver->evaluate(web, "window.answer === undefined ? null : window.answer").is_null());
  EXPECT_TRUE(sdks.payment->orders().empty());
  // The page never learns who the user is.
  EXPECT_TRUE(pageShows(screen, "正在识别用户"));
  EXPECT_FALSE(pageShows(screen, "爱心用户"));
}

// Takes one page through the results of a payment: a failed one shows a message in place, a paid
// one loads the page again, and one that arrives while another screen covers the page changes
// nothing.
TEST_F(LoveCardTest, APaymentStartsFromThePageAndItsResultReachesThePage) {
  auto& screen = openLoveCard();
  auto& web = *screen.webView();
  // The sub-page, so that a paid order shows the page it was paid on again.
  driver->evaluate(web, "document.getElementById('donate').click(); 0");
  ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() == 1; }));
  auto fields = sdk::Payment::orderFields(sdks.payment->orders()[0].orderStr);
  // A map, so the fields can be looked up by name. A missing field reads as an empty text and
  // fails its comparison.
  std::map<std::string, std::string> order(fields.begin(), fields.end());
  EXPECT_EQ(order["out_trade_no"], "LC000001");
  EXPECT_EQ(order["subject"], "爱心卡捐赠");
  EXPECT_EQ(order["total_fee"], "1.00");
  EXPECT_EQ(order["notify_url"], url("/app/lovecard/notify"));
  EXPECT_EQ(order["seller_id"], "deposit@demo.orvalo.invalid");

  // Failed: the page hears of it.
  ASSERT_TRUE(sdks.payment->complete(sdk::kPaymentCancelled));
  ASSERT_TRUE(waitFor([&] { return pageShows(screen, "支付未完成，请重试"); }));
  shoot("lovecard-pay-error");

  // Paid: the page loads again.
  const size_t loads = service().requests("GET", kPagePath).size();
  driver->evaluate(web, "document.getElementById('donate').click(); 0");
  ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() == 2; }));
  ASSERT_TRUE(sdks.payment->complete(sdk::kPaymentSucceeded));
  // The address stays the same on a reload, so the reload is recognised by exactly one more
  // request than was counted before the second order.
  ASSERT_TRUE(waitFor([&] { return service().requests("GET", kPagePath).size() == loads + 1; }));
  ASSERT_TRUE(driver->waitForPage(web));
  // The new page has to identify the user again, and the message of the failed payment must be
  // gone with the old page.
  EXPECT_TRUE(waitFor([&] { return pageShows(screen, "爱心用户") && !pageShows(screen, "支付未完成"); }));

  // A result while another screen covers the page is not passed on.
  auto& mine = *dynamic_cast<ui::NavigationController*>(screen.navigationController());
  // An empty screen on top is enough: the love-card page stays in the stack but is no longer the
  // visible one.
  mine.pushViewController(std::make_shared<ui::ViewController>(), false);
  driver->settle();
  // Empties the message first, so that a text found below could only come from the notification
  // posted next.
  driver->evaluate(web, "document.getElementById('message').textContent = ''; 0");
  foundation::NotificationCenter::defaultCenter().postNotification(Alipay::kCompleteNotification, Alipay::sender(),
                                                                   Json{{Alipay::kResultKey, false}});
  clock().advance(1);
  EXPECT_FALSE(pageShows(screen, "支付未完成"));

  for (const auto& line : logLines) EXPECT_EQ(line.find("LC00000"), std::string::npos) << line;
}

TEST_F(LoveCardTest, TradeNumbersWithQuotesOrAmpersandsAreRefused) {
  auto& screen = openLoveCard();
  auto& web = *screen.webView();
  // The backslashes in the first value are meant for the JavaScript text around it, so the page
  // sends A1"&seller_id="evil. The second value has an ampersand but no quote. Inside an order
  // string, either could read as a further field.
  const char* values[] = {R"(A1\"&seller_id=\"evil)", "A2&total_fee=0.01"};
  for (const char* orderNo : values) {
    SCOPED_TRACE(orderNo);
    driver->evaluate(web, std::string("WebViewJavascriptBridge.callHandler('goAlibabaToPay', {orderNo: \"") + orderNo +
                              "\", productName: 'p', productDescp: 'd', returnUrl: 'http://127.0.0.1/n', totalFee: '1.00'}); 0");
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
    EXPECT_EQ(driver->alert()->message(), Alipay::kRefusedOrderMessage);
    // The alert has to be answered, otherwise the next round would find this one still showing and
    // pass without a refusal of its own.
    EXPECT_TRUE(driver->answerAlert("确定"));
  }
  EXPECT_TRUE(sdks.payment->orders().empty());
  // The refused number must not turn up in the log either.
  for (const auto& line : logLines) EXPECT_EQ(line.find("evil"), std::string::npos) << line;
}

// The page's amount is signed only when it is a positive sum with at most two decimals.
TEST_F(LoveCardTest, AmountsThatAreNoPayableSumAreRefused) {
  auto& screen = openLoveCard();
  auto& web = *screen.webView();
  auto pay = [&](const std::string& totalFee) {
    driver->evaluate(web, "WebViewJavascriptBridge.callHandler('goAlibabaToPay', {orderNo: 'LC9', productName: 'p', "
                          "productDescp: 'd', returnUrl: 'http://127.0.0.1/n', totalFee: '" + totalFee + "'}); 0");
  };
  // A negative sum, a zero, a text that is no number, an exponent and a third decimal. "1e9" would
  // be a positive number if parsed loosely, so the written form counts and not just the value.
  for (const char* totalFee : {"-1", "0", "abc", "1e9", "0.001"}) {
    SCOPED_TRACE(totalFee);
    pay(totalFee);
    ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
    EXPECT_EQ(driver->alert()->message(), Alipay::kRefusedOrderMessage);
    EXPECT_TRUE(driver->answerAlert("确定"));
  }
  EXPECT_TRUE(sdks.payment->orders().empty());
  // Sent from the same page after five refusals, so a refused order must not block the next one.
  // The amount is passed on as written: "20.50" keeps its last zero.
  pay("20.50");
  ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() == 1; }));
  EXPECT_EQ(driver->alert(), nullptr);
  auto fields = sdk::Payment::orderFields(sdks.payment->orders()[0].orderStr);
  std::map<std::string, std::string> order(fields.begin(), fields.end());
  EXPECT_EQ(order["total_fee"], "20.50");
  EXPECT_EQ(order["out_trade_no"], "LC9");
}

// Two ways lead back to the first page: the page's own home button, which asks the app to reload,
// and the screen's back button, which follows the history while there is one.
TEST_F(LoveCardTest, BackFollowsThePageHistoryAndReloadReturnsToTheFirstPage) {
  auto& screen = openLoveCard();
  auto& web = *screen.webView();
  driver->evaluate(web, "document.getElementById('records').click(); 0");
  ASSERT_TRUE(waitFor([&] { return web.currentURL() == url("/app/lovecard/records.html") && !web.isLoading(); }));
  EXPECT_TRUE(waitFor([&] { return screen.title() == "捐赠记录"; }));

  // "reloadWebView" from the sub-page: the first page again.
  driver->evaluate(web, "document.getElementById('home').click(); 0");
  ASSERT_TRUE(waitFor([&] { return web.currentURL() == url(kPagePath) && !web.isLoading(); }))
      << web.currentURL() << " loading " << web.isLoading();

  driver->evaluate(web, "document.getElementById('records').click(); 0");
  ASSERT_TRUE(waitFor([&] { return web.currentURL() == url("/app/lovecard/records.html") && !web.isLoading(); }));
  shoot("lovecard-records");
  // By now the visits were first page, records, first page, records. This press goes back to the
  // first page, and the next one closes the screen; it does not step on to the earlier visit to
  // the records.
  screen.onReturnBtnClicked();
  ASSERT_TRUE(waitFor([&] { return web.currentURL() == url(kPagePath) && !web.isLoading(); }));
  // Only the page inside the web view went back; the screen itself is still the same one.
  EXPECT_EQ(driver->topScreen(), &screen);
  // On the first page back closes the screen.
  screen.onReturnBtnClicked();
  driver->settle();
  EXPECT_NE(dynamic_cast<DLNMineViewController*>(driver->topScreen()), nullptr) << driver->topScreenName();
}

}  // namespace lovecard_test
