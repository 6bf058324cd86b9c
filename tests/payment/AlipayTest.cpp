// The payment bridge: configured seller accounts, the signed order string handed to the payment
// SDK, and what each result code posts and stores.
#include "payment/Alipay.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/payment/PaymentScreenTest.h"

#include <gmock/gmock.h>

#include <fstream>
#include <iterator>

namespace alipay_test {

using paymenttest::PaymentScreenTest;

// Records what Alipay posts when a payment ends. `posted`, `senders` and `marksSeen` grow
// together, one entry for each notification, so the same index in all three means the same
// notification.
class AlipayTest : public PaymentScreenTest {
 protected:
  // The base fixture is set up first, as the handler reads the defaults. They are read inside the
  // handler because a later look could not tell whether the marks were written before or after the
  // notification.
  void SetUp() override {
    PaymentScreenTest::SetUp();
    token = foundation::NotificationCenter::defaultCenter().addObserver(
        this, Alipay::kCompleteNotification, [this](const foundation::Notification& n) {
          posted.push_back(n.userInfo);
          senders.push_back(n.object);
          // What an observer reads in its handler.
          marksSeen.push_back({defaults().objectForKey(Alipay::kPayMarkKey), defaults().objectForKey(Alipay::kOrderNumKey)});
        });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to go before the base fixture is taken down;
    // left in place, it would be called on a destroyed test.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    PaymentScreenTest::TearDown();
  }

  // Pays through the entry point that uses account A; callAlipayForPaymentWithTradeOrderNum uses
  // the other account. Only the trade number and amount vary, so tests can compare the rest of the
  // order as fixed text.
  void deposit(const std::string& tradeNo = "D1", const std::string& amount = "6.00") {
    Alipay::callAlipayWithTradeOrderNum(tradeNo, std::string("购买100次-老街面馆"), std::string("广告充值"),
                                        std::string("http://notify.example/n"), amount);
  }

  foundation::NotificationCenter::ObserverToken token = 0;
  std::vector<Json> posted;
  std::vector<const void*> senders;
  // The pay mark comes first in each pair, the order number second.
  std::vector<std::pair<Json, Json>> marksSeen;
};

TEST_F(AlipayTest, AMissingPartnerSellerOrKeyShowsTheAlertAndPaysNothing) {
  auto& configuration = foundation::Configuration::shared();
  // Three cases blank one setting each. The fourth names a key file that does not exist, which has
  // to count as missing just as an empty name does.
  const char* missing[][2] = {{"payment.accountA.partner", ""},
                              {"payment.accountA.seller", ""},
                              {"payment.accountA.privateKeyFile", ""},
                              {"payment.accountA.privateKeyFile", "demo-keys/no-such-key.pem"}};
  for (const auto& m : missing) {
    SCOPED_TRACE(std::string(m[0]) + "=" + m[1]);
    // Starting afresh each round keeps the setting blanked in the previous round from causing this
    // round's alert.
    configuration.reset();
    ASSERT_TRUE(configuration.mergeFile(*foundation::Bundle::pathForResource("config.demo.json")));
    configuration.setValue(m[0], std::string(m[1]));
    deposit();
    auto alert = driver->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "提示");
    EXPECT_EQ(alert->message(), "缺少partner或者seller或者私钥。");
    // The alert is dismissed so that the one found in the next round is its own.
    EXPECT_TRUE(driver->answerAlert("确定"));
    EXPECT_EQ(driver->alert(), nullptr);
  }
  // The bundled configuration names no account at all.
  configuration.reset();
  Alipay::callAlipayForPaymentWithTradeOrderNum(std::string("B1"), std::string("x"), std::string("y"),
                                                std::string("z"), std::string("1.00"));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->message(), Alipay::kMissingAccountMessage);
  // Covers every attempt above, through both entry points: none reached the SDK.
  EXPECT_TRUE(sdks.payment->orders().empty());
}

TEST_F(AlipayTest, TheSignedOrderStringOfEachAccount) {
  deposit("D1", "6.00");
  Alipay::callAlipayForPaymentWithTradeOrderNum(std::string("D1"), std::string("购买100次-老街面馆"),
                                                std::string("广告充值"), std::string("http://notify.example/n"),
                                                std::string("6.00"));
  ASSERT_EQ(sdks.payment->orders().size(), 2u);
  const std::string a = sdks.payment->orders()[0].orderStr;
  const std::string b = sdks.payment->orders()[1].orderStr;
  EXPECT_EQ(sdks.payment->orders()[0].scheme, "RKOrvalo");
  // All that precedes the signature is compared as one string, so the order of the pairs and their
  // quoting count as well as the values.
  EXPECT_EQ(a.substr(0, a.find("&sign=")),
            R"(partner="1000000000000001"&seller_id="deposit@demo.orvalo.invalid"&out_trade_no="D1"&subject="购买100次-老街面馆"&body="广告充值"&total_fee="6.00"&notify_url="http://notify.example/n"&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com")");
  EXPECT_TRUE(lastOrderVerifies());

  // The two differ in partner, seller and signature only.
  auto fieldsA = sdk::Payment::orderFields(a);
  auto fieldsB = sdk::Payment::orderFields(b);
  // Twelve pairs come before the signature, as the literal above shows, and two more from "sign"
  // on.
  ASSERT_EQ(fieldsA.size(), 14u);
  ASSERT_EQ(fieldsB.size(), 14u);
  std::vector<std::string> differing;
  // The pairs are walked by position, so both orders must also write their names in the same
  // sequence. The differing names are gathered in that sequence, which the expected list follows.
  for (size_t i = 0; i < fieldsA.size(); ++i) {
    EXPECT_EQ(fieldsA[i].first, fieldsB[i].first);
    if (fieldsA[i].second != fieldsB[i].second) differing.push_back(fieldsA[i].first);
  }
  EXPECT_EQ(differing, (std::vector<std::string>{"partner", "seller_id", "sign"}));
  EXPECT_EQ(fieldsB[0].second, "1000000000000002");
  EXPECT_EQ(driver->alert(), nullptr);
}

// An absent argument and an empty one differ: nullopt leaves the whole pair out, while "" writes
// the pair with an empty value.
TEST_F(AlipayTest, ArgumentsGoInUnchangedAndAbsentOnesWriteNoPair) {
  Alipay::callAlipayWithTradeOrderNum(std::string("D9"), std::nullopt, std::string(""), std::nullopt,
                                      std::string("6.0"));
  auto fields = lastOrderFields();
  EXPECT_EQ(fields.count("subject"), 0u);
  EXPECT_EQ(fields.count("notify_url"), 0u);
  // at() throws for a missing name, so this also proves that the pair was written.
  EXPECT_EQ(fields.at("body"), "");
  // The amount stays as the caller wrote it: "6.0" is not padded to "6.00".
  EXPECT_EQ(fields.at("total_fee"), "6.0");
  EXPECT_TRUE(lastOrderVerifies());
}

// The name and description are only shown: their '"' and '&' go over in full width. The trade
// number and the amount refuse both, the notify address a quote only.
TEST_F(AlipayTest, QuotesAndAmpersandsByField) {
  // Each field gets the characters that matter to it: '&' in the name, both in the description,
  // and an '&' in the address, where it separates query parameters and must survive.
  Alipay::callAlipayForPaymentWithTradeOrderNum(std::string("B1"), std::string("A&B"),
                                                std::string("\"招牌\"面&饭"),
                                                std::string("http://notify.example/n?a=1&b=2"), std::string("6.00"));
  ASSERT_EQ(driver->alert(), nullptr);
  ASSERT_EQ(sdks.payment->orders().size(), 1u);
  auto fields = lastOrderFields();
  EXPECT_EQ(fields["subject"], "A＆B");
  EXPECT_EQ(fields["body"], "＂招牌＂面＆饭");
  EXPECT_EQ(fields["notify_url"], "http://notify.example/n?a=1&b=2");
  EXPECT_EQ(fields["out_trade_no"], "B1");
  EXPECT_TRUE(lastOrderVerifies());

  struct Refused {
    const char* tradeNo;
    const char* notifyUrl;
  } refused[] = {{"B1\"&total_fee=\"0.01", "http://n"}, {"B1&x", "http://n"}, {"B1", "http://n?a=\"1\""}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(std::string(r.tradeNo) + " " + r.notifyUrl);
    Alipay::callAlipayWithTradeOrderNum(std::string(r.tradeNo), std::string("x"), std::string("y"),
                                        std::string(r.notifyUrl), std::string("6.00"));
    ASSERT_NE(driver->alert(), nullptr);
    EXPECT_EQ(driver->alert()->title(), "提示");
    EXPECT_EQ(driver->alert()->message(), Alipay::kRefusedOrderMessage);
    EXPECT_TRUE(driver->answerAlert("确定"));
  }
  // Still the one order from the start of the test: the refused ones stopped at the alert.
  EXPECT_EQ(sdks.payment->orders().size(), 1u);
}

TEST_F(AlipayTest, OnlyAPositiveAmountWithAtMostTwoDecimalsIsPaid) {
  // Texts such as "1e9", "0x10", "inf" and " 1" are numbers to a general parser like strtod, so
  // the check has to look at the written form and not just the parsed value. "0.001" is positive
  // but has three decimals.
  for (const char* amount : {"-1", "0", "0.00", "abc", "1e9", "0.001", "", " 1", "1.", ".5", "1,00", "0x10", "inf"}) {
    SCOPED_TRACE(amount);
    deposit("D1", amount);
    ASSERT_NE(driver->alert(), nullptr);
    EXPECT_EQ(driver->alert()->message(), Alipay::kRefusedOrderMessage);
    EXPECT_TRUE(driver->answerAlert("确定"));
  }
  // A missing amount is refused with an alert as well, not sent as an order without total_fee.
  Alipay::callAlipayWithTradeOrderNum(std::string("D1"), std::string("x"), std::string("y"), std::string("http://n"),
                                      std::nullopt);
  EXPECT_TRUE(driver->answerAlert("确定"));
  EXPECT_TRUE(sdks.payment->orders().empty());
  for (const char* amount : {"1", "0.5", "12.30", "0.01", "100000"}) {
    SCOPED_TRACE(amount);
    deposit("D1", amount);
    EXPECT_EQ(driver->alert(), nullptr);
    // An accepted amount goes over as text, so "0.5" is not rewritten as "0.50".
    EXPECT_EQ(lastOrderFields()["total_fee"], amount);
  }
  EXPECT_EQ(sdks.payment->orders().size(), 5u);
}

TEST_F(AlipayTest, ResultCodes) {
  // `posts` tells whether a notification goes out, `result` the value it carries, and `marks`
  // whether the pay mark and order number are saved. `result` means nothing where `posts` is
  // false. 4000 and 6001 post a failure, while 8000, 6002 and an empty status post nothing.
  struct Case {
    const char* status;
    bool posts;
    bool result;
    bool marks;
  } cases[] = {
      {"9000", true, true, true},  {"4000", true, false, false}, {"6001", true, false, false},
      {"8000", false, false, false}, {"6002", false, false, false}, {"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.status);
    // Each round starts from a null mark and an old order number, so that both a write and the
    // lack of one can be seen. They are synchronized because the defaults are restarted further
    // down.
    defaults().setObject(Alipay::kPayMarkKey, Json());
    defaults().setObject(Alipay::kOrderNumKey, std::string("OLD"));
    defaults().synchronize();
    posted.clear();
    senders.clear();
    marksSeen.clear();
    // The result is scripted before the order is made; the answer then arrives when the clock's
    // pending work runs.
    sdks.payment->script(c.status);
    deposit("D-" + std::string(c.status));
    clock().runPending();
    // An assertion that stops the test, since the first entries are read by index below.
    ASSERT_EQ(posted.size(), c.posts ? 1u : 0u);
    if (c.posts) {
      EXPECT_EQ(posted[0], (Json{{"ALIPAY_RESULT", c.result}}));
      EXPECT_EQ(senders[0], Alipay::sender());
    }
    restartDefaults();  // what was saved at once
    if (c.marks) {
      EXPECT_EQ(defaults().objectForKey(Alipay::kPayMarkKey), Json(true));
      // The order number is "D-" followed by the status, and 9000 is the one case that saves it.
      EXPECT_EQ(defaults().objectForKey(Alipay::kOrderNumKey), Json("D-9000"));
      // Written before the notification went out.
      EXPECT_EQ(marksSeen[0].first, Json(true));
      EXPECT_EQ(marksSeen[0].second, Json("D-9000"));
    } else {
      // Without a success the old order number must survive and no mark may appear, even when a
      // failure was posted.
      EXPECT_TRUE(defaults().objectForKey(Alipay::kPayMarkKey).is_null());
      EXPECT_EQ(defaults().objectForKey(Alipay::kOrderNumKey), Json("OLD"));
    }
  }
}

TEST_F(AlipayTest, APaidOrdersMarksReachTheDiskAtOnceWhileOtherWritesWaitTheirTurn) {
  // Reads the stored file and not the defaults in memory. Text that does not parse gives a null
  // value.
  auto onDisk = [this] { return foundation::parseJson(defaultsOnDisk()).value_or(Json()); };
  // Turns on the delayed writing that this test is about.
  writeDefaultsAsTheAppDoes();
  // This write is still waiting when the payment succeeds, and the check on the stored count shows
  // that it reaches the disk together with the payment's marks.
  defaults().setObject("USERDEFAULTS_STORE_USABLE_COUNT", "3");
  defaults().synchronize();
  sdks.payment->script("9000");
  deposit("D9");
  clock().runPending();
  ASSERT_EQ(posted.size(), 1u);
  // A kill now loses nothing of the payment.
  Json stored = onDisk();
  EXPECT_EQ(stored.value(Alipay::kPayMarkKey, Json()), Json(true));
  EXPECT_EQ(stored.value(Alipay::kOrderNumKey, Json()), Json("D9"));
  EXPECT_EQ(stored.value("USERDEFAULTS_STORE_USABLE_COUNT", Json()), Json("3"));

  defaults().setObject("USERDEFAULTS_STORE_IS_FASTSEND", "1");
  defaults().synchronize();
  // synchronize() alone has not written this yet; half a second on the app's clock does.
  EXPECT_FALSE(onDisk().contains("USERDEFAULTS_STORE_IS_FASTSEND"));
  clock().advance(0.5);
  EXPECT_EQ(onDisk().value("USERDEFAULTS_STORE_IS_FASTSEND", Json()), Json("1"));
}

TEST_F(AlipayTest, TheResultComesBackThroughTheAppsUrl) {
  deposit("D7");
  // No result was scripted, so the order stays open until the URL brings its answer.
  ASSERT_EQ(sdks.payment->waitingCount(), 1u);
  // The URL carries the scheme the order was made with and a 9000 result. It names no trade
  // number, so the D7 saved below comes from the waiting order.
  EXPECT_TRUE(sdk::Payment::defaultService().processOrderWithPaymentResult(
      sdk::Payment::resultURL("RKOrvalo", sdk::Payment::result("9000")), {}));
  clock().runPending();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0]["ALIPAY_RESULT"], true);
  EXPECT_EQ(defaults().objectForKey(Alipay::kOrderNumKey), Json("D7"));
  // The app's own window stays shown and key through the payment.
  EXPECT_TRUE(window->isKeyWindow());
  EXPECT_FALSE(window->isHidden());
}

}  // namespace alipay_test
