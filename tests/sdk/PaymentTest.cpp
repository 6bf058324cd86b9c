/*
 * Checks how payment orders are parsed and how a payment ends in exactly one result, delivered to
 * its handler on a later turn of the main queue. The scripted service answers after a set delay,
 * on request, or from a result URL; the desktop service asks the payer through a confirmation
 * callback or an action sheet in the key window. Each handler appends to one shared results list
 * under a tag, so the tests can tell which payment was answered and in what order. Results appear
 * only after the clock has run.
 */
#include "platform/sdk/DesktopPayment.h"
#include "platform/sdk/ScriptedPayment.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/Window.h"
#include "tests/sdk/SdkTest.h"

namespace {

using sdk::Payment;

// Holds 14 fields, with sign at index 12 and sign_type last. The tests rely on its subject, amount
// and trade number, and on the percent signs in sign, which show whether values are decoded.
const char* kSigned =
    R"(partner="2088000000000000"&seller_id="pay@orvalo.com.cn"&out_trade_no="T20240101"&subject="到店付款"&body="星巴克"&total_fee="25.50"&notify_url="http://api.orvalo.com.cn/notify"&service="mobile.securitypay.pay"&payment_type="1"&_input_charset="utf-8"&it_b_pay="30m"&show_url="m.alipay.com"&sign="abc%2B%3D"&sign_type="RSA")";

class PaymentTest : public sdktest::SdkTest {
 protected:
  // The tag is copied into the handler, so one list can tell several payments apart. The handler
  // also keeps a pointer to the fixture and must not run after the test has ended.
  Payment::ResultHandler collect(const std::string& tag) {
    return [this, tag](const Json& result) { results.emplace_back(tag, result); };
  }
  std::vector<std::pair<std::string, Json>> results;
};

TEST_F(PaymentTest, OrderFieldsKeepValuesAsTheyStand) {
  auto fields = Payment::orderFields(kSigned);
  ASSERT_EQ(fields.size(), 14u);
  EXPECT_EQ(fields[0], (std::pair<std::string, std::string>{"partner", "2088000000000000"}));
  // The value still contains %2B and %3D: parsing must not percent-decode, because the string has
  // to stay as it was signed.
  EXPECT_EQ(fields[12].second, "abc%2B%3D");

  // Quotes and ampersands inside values are not escaped in an order string.
  auto tricky = Payment::orderFields(R"(subject="A "best" & cheap&x="1"&body=""&sign="s")");
  ASSERT_EQ(tricky.size(), 3u);
  // A value ends only where a quote is directly followed by an ampersand and the next field. The
  // quote after best is followed by a space, and &x= has no quote before it, so both stay inside
  // the value; "&body= ends it.
  EXPECT_EQ(tricky[0].second, R"(A "best" & cheap&x="1)");
  EXPECT_EQ(tricky[1], (std::pair<std::string, std::string>{"body", ""}));

  // In order: nothing at all, no equals sign, no quotes, no closing quote, an empty name, and a
  // name with a space. Each one yields an empty list instead of a partial one.
  for (const char* bad : {"", "subject", "subject=1", R"(subject="open)", R"(="x")", R"(a b="x")"}) {
    EXPECT_TRUE(Payment::orderFields(bad).empty()) << bad;
  }
}

TEST_F(PaymentTest, ScriptedStatusArrivesLaterOnTheMainQueue) {
  sdk::ScriptedPayment payment;
  payment.script(sdk::kPaymentSucceeded, 3.0);
  payment.payOrder(kSigned, "RKOrvalo", collect("a"));
  ASSERT_EQ(payment.orders().size(), 1u);
  EXPECT_EQ(payment.orders()[0].orderStr, kSigned);
  EXPECT_EQ(payment.orders()[0].scheme, "RKOrvalo");
  // The clock stops at 2.9 of the 3.0 seconds, so the next 0.1 is what makes the result due.
  clock().advance(2.9);
  EXPECT_TRUE(results.empty());
  clock().advance(0.1);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].second["resultStatus"], "9000");
  EXPECT_EQ(payment.waitingCount(), 0u);
}

TEST_F(PaymentTest, UnscriptedPaymentsWaitForTheTestInOrder) {
  sdk::ScriptedPayment payment;
  payment.payOrder("one", "RKOrvalo", collect("first"));
  payment.payOrder("two", "RKOrvalo", collect("second"));
  // However long the clock runs, a payment without a script stays open until complete is called.
  clock().advance(100);
  EXPECT_TRUE(results.empty());
  // Each call ends the oldest waiting payment, so "first" gets 6001 and "second" gets 4000. The
  // third call finds nobody waiting and returns false.
  for (const char* status : {"6001", "4000"}) EXPECT_TRUE(payment.complete(status));
  EXPECT_FALSE(payment.complete("9000"));
  clock().runPending();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0], (std::pair<std::string, Json>{"first", Payment::result("6001")}));
  EXPECT_EQ(results[1].second["resultStatus"], "4000");
}

TEST_F(PaymentTest, AResultUrlEndsTheWaitingPaymentOrReachesTheStandbyCallback) {
  sdk::ScriptedPayment payment;
  payment.payOrder(kSigned, "RKOrvalo", collect("pay"));
  std::string url = Payment::resultURL("RKOrvalo", Payment::result("9000", "付款成功"));
  EXPECT_EQ(url.rfind("RKOrvalo://safepay/?", 0), 0u);

  // URL schemes do not tell case apart.
  std::string lower = "rkorvalo" + url.substr(std::string("RKOrvalo").size());
  // Only the scheme is lowercased; the rest of the URL is kept. A payment is still waiting, so its
  // own handler must get the result and the standby handler must stay silent.
  EXPECT_TRUE(payment.processOrderWithPaymentResult(lower, collect("standby")));
  clock().runPending();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, "pay");
  EXPECT_EQ(results[0].second["memo"], "付款成功");

  // Nobody waits now.
  EXPECT_TRUE(payment.processOrderWithPaymentResult(url, collect("standby")));
  clock().runPending();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[1].first, "standby");

  // None of these is a payment result: a foreign scheme, a payload that is not JSON, a payload
  // that decodes to the empty object {}, plain text, and an empty string. Each returns false and
  // calls no handler.
  for (const char* other : {"wx123://oauth?code=1", "RKOrvalo://safepay/?notjson", "RKOrvalo://safepay/?%7B%7D",
                            "not a url", ""}) {
    EXPECT_FALSE(payment.processOrderWithPaymentResult(other, collect("standby"))) << other;
  }
  clock().runPending();
  EXPECT_EQ(results.size(), 2u);
}

TEST_F(PaymentTest, DesktopAsksThePayerAndAnswersPaidOrCancelled) {
  sdk::DesktopPayment payment;
  std::vector<sdk::DesktopPayment::Summary> asked;
  std::vector<std::function<void(bool)>> answers;
  // Storing the answer callbacks instead of replying at once leaves the test free to choose when,
  // and in which order, the payer decides.
  payment.setConfirmation([&](const sdk::DesktopPayment::Summary& s, std::function<void(bool)> answer) {
    asked.push_back(s);
    answers.push_back(std::move(answer));
  });
  payment.payOrder(kSigned, "RKOrvalo", collect("first"));
  payment.payOrder(kSigned, "RKOrvalo", collect("second"));
  // Both questions are asked inside payOrder, before the clock runs, and the second does not wait
  // for the first to be answered.
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].amount, "25.50");
  EXPECT_EQ(asked[0].subject, "到店付款");
  EXPECT_EQ(asked[0].tradeNo, "T20240101");
  EXPECT_EQ(asked[0].scheme, "RKOrvalo");

  // Answering in reverse shows that results follow the order of the answers, not of the orders,
  // and that each answer stays tied to its own payment.
  answers[1](false);
  answers[0](true);
  answers[0](true);  // a second answer changes nothing
  clock().runPending();
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].first, "second");
  EXPECT_EQ(results[0].second["resultStatus"], sdk::kPaymentCancelled);
  EXPECT_EQ(results[1].second["resultStatus"], sdk::kPaymentSucceeded);
}

TEST_F(PaymentTest, DesktopFailsBadOrdersWithoutAsking) {
  sdk::DesktopPayment payment;
  int asked = 0;
  payment.setConfirmation([&](const sdk::DesktopPayment::Summary&, std::function<void(bool)>) { ++asked; });
  // The first two cannot be parsed, the third has no sign, the fourth has an empty one, and the
  // fifth is signed but has no total_fee.
  const char* bad[] = {"", "garbage", R"(subject="x"&total_fee="1")",
                       R"(subject="x"&sign="")", R"(subject="x"&sign="s"&sign_type="RSA")"};
  // The order text doubles as the tag, so a failed check below names the order that caused it.
  for (const char* order : bad) payment.payOrder(order, "RKOrvalo", collect(order));
  clock().runPending();
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(results.size(), std::size(bad));
  for (const auto& [order, result] : results) {
    EXPECT_EQ(result["resultStatus"], sdk::kPaymentFailed) << order;
    EXPECT_FALSE(result["memo"].get<std::string>().empty()) << order;
  }
}

// Looks only at the window's direct subviews and returns the first sheet, or null if there is
// none. Null is used below as proof that the sheet has been dismissed.
std::shared_ptr<ui::ActionSheet> sheetIn(ui::Window& window) {
  for (const auto& view : window.subviews()) {
    if (auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(view)) return sheet;
  }
  return nullptr;
}

TEST_F(PaymentTest, DesktopSheetConfirmsInTheKeyWindow) {
  ui::Window window;
  // No confirmation callback is set in this test, so the service falls back to its own sheet and
  // needs a key window to show it in.
  window.makeKeyAndVisible();
  sdk::DesktopPayment payment;
  struct Case {
    const char* button;
    const char* status;
  } cases[] = {{sdk::DesktopPayment::kPayTitle, "9000"}, {sdk::DesktopPayment::kCancelTitle, "6001"}};
  for (const Case& c : cases) {
    results.clear();
    payment.payOrder(kSigned, "RKOrvalo", collect(c.button));
    auto sheet = sheetIn(window);
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->title().find("到店付款"), std::string::npos) << sheet->title();
    EXPECT_NE(sheet->title().find("¥25.50"), std::string::npos) << sheet->title();
    // Finding the button by its title keeps the test independent of the order of the buttons; -1
    // means that no title matched.
    int index = -1;
    for (int i = 0; i < sheet->numberOfButtons(); ++i) {
      if (sheet->buttonTitleAtIndex(i) == c.button) index = i;
    }
    ASSERT_GE(index, 0) << c.button;
    // Sends the same event as a tap. The sheet has to leave the window at once, while the result
    // waits for the queue.
    sheet->buttons()[static_cast<size_t>(index)]->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_EQ(sheetIn(window), nullptr);
    EXPECT_TRUE(results.empty());  // the result comes on a later turn
    clock().runPending();
    ASSERT_EQ(results.size(), 1u) << c.button;
    EXPECT_EQ(results[0].second["resultStatus"], c.status) << c.button;
  }
}

TEST_F(PaymentTest, DesktopWithoutAWindowCannotAsk) {
  // Checks the precondition: with a key window left over from elsewhere, a sheet would open and
  // the payment would wait instead of failing.
  ASSERT_EQ(ui::Window::keyWindow(), nullptr);
  sdk::DesktopPayment payment;
  payment.payOrder(kSigned, "RKOrvalo", collect("x"));
  clock().runPending();
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].second["resultStatus"], sdk::kPaymentFailed);
}

}  // namespace
