// The bill screen: the order, the amount field, the choices and the service's split.
#include "payment/JMVQuestionViewController.h"
#include "platform/foundation/Scheduler.h"
#include "shell/NSDate+Format.h"
#include "tests/payment/BillScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gmock/gmock.h>

#include <cmath>

namespace paythebill_screen_test {

using billtest::BillScreenTest;
using ::testing::Contains;

// Drives the bill screen against the local test service, from opening an order to typing an
// amount, ticking deductions and reading the split that comes back. A test usually opens a bill,
// commits an amount, waits for the calculation with a running count, then compares the last
// recorded request with what the screen shows. The counts add up within a test, so each further
// choice waits for the next number. Tests that need a special answer replace a service route
// before the step that triggers the request.
TEST_F(BillScreenTest, TheDemoOrderAsItOpens) {
  auto& bill = openBill();
  EXPECT_EQ(bill.title(), "买单");
  ASSERT_TRUE(bill.orderInfo());
  EXPECT_EQ(bill.orderId(), "9002");
  for (const char* text : {"消费总额", "0.00", "  ● 专享", "开业期间全场满100减20", "  ● O币", "OB抵扣", "  ● 抵用",
                           "Orvalo现金抵用", "还需支付", "￥ 0.00"}) {
    EXPECT_TRUE(driver->hasText(text)) << text << "\n" << driver->describe();
  }
  EXPECT_FALSE(screenshot("bill-open").empty());
  // The payment method and shop details are at the bottom of the table, so they are looked for
  // after scrolling there.
  driver->scrollToBottom(*bill.tableView());
  // The demo order was made 1285 minutes before the demo began, as its row in the order list says.
  const std::string made = Format::formatTimeStamp(std::floor(foundation::now()) - 1285 * 60, "MM-dd HH:mm");
  for (const std::string& text : {std::string("支付宝支付"), std::string("订单号:T201604280007"),
                                  std::string("川味坊"), std::string("021-87654321"),
                                  std::string("南京东路88号"), made}) {
    EXPECT_TRUE(driver->hasText(text)) << text << "\n" << driver->describe();
  }
  // The order's id is the last part of the path, and the image size travels in the query.
  auto request = service().lastRequest("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->queryValue("imageHeight"), "120");
  EXPECT_EQ(request->queryValue("imageWidth"), "120");
  // With the amount still at 0.00 there is nothing to pay, so the button starts disabled and grey.
  EXPECT_FALSE(bill.payBtn()->isEnabled());
  EXPECT_EQ(bill.payBtn()->backgroundColor(), Utils::colorWithHexString("#ececec"));
  // The privilege applies by itself: its box is fixed, neither ticked nor to be ticked, and a tap
  // on its row says so.
  EXPECT_TRUE(bill.isSelectPri());
  EXPECT_FALSE(choice(bill, 0)->checkBtn()->isEnabled());
  EXPECT_FALSE(choice(bill, 0)->checkBtn()->isSelected());
  EXPECT_FALSE(driver->tap(choice(bill, 0)->checkBtn()));
  ASSERT_TRUE(driver->tapRow(*bill.tableView(), {1, 0}));
  EXPECT_EQ(driver->toast(), RKPayTheBillViewController::kPrivilegeFixedMessage);
  // Neither opening the bill nor tapping the fixed privilege asks the service for a split.
  EXPECT_EQ(calculations().size(), 0u);
  // The amount row on a 375-point screen; swipe-back is off.
  EXPECT_EQ(bill.tableView()->rectForRow({0, 0}).height(), 241);
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_FALSE(screenshot("bill-open-header").empty());
}

// Each case puts a text in the field and presses one key; an empty key stands for a backspace. The
// five-digit limit counts the digits before the point, so "12345" refuses "6" but takes ".", and a
// refused key leaves the text as it was.
TEST_F(BillScreenTest, TheKeystrokesTheAmountTakes) {
  struct Case {
    const char* current;
    const char* key;
    bool accepted;
  } cases[] = {{"0", "5", false},     {"0", ".", true},        {"0", "0", false},     {"", "0", true},
               {"1234", "5", true},   {"12345", "6", false},   {"12345", ".", true},  {"12.3", "4", true},
               {"12.34", "5", false}, {"12.34", ".", false},   {"12.3", ".", false},  {"12.34", "", true},
               {"0.", "5", true},     {"5", "0", true},        {"", ".", true}};
  auto& bill = openBill();
  auto& amount = field(bill);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.current) + " + " + c.key);
    amount.setText(c.current);
    const std::string current = c.current;
    if (std::string(c.key).empty()) {
      driver->deleteBackward(amount);
      // Deleting takes off the last character whatever the rules for typing say: "12.34" becomes
      // "12.3".
      EXPECT_EQ(amount.text(), current.substr(0, current.size() - 1));
    } else {
      driver->type(amount, c.key);
      EXPECT_EQ(amount.text(), c.accepted ? current + c.key : current);
    }
  }
  // Typed key by key: no leading zero, five digits before the point, two after, one point.
  struct Typed {
    const char* keys;
    const char* shown;
  } typed[] = {{"05", "0"}, {"0.5", "0.5"}, {"1234567", "12345"}, {"123456.789", "12345.78"}, {"1.2.3", "1.23"}};
  // Refused keys are skipped and the later ones still count. In "123456.789" the 6 is dropped, the
  // point and 78 are taken and the 9 is dropped, giving 12345.78; in "1.2.3" the second point is
  // dropped, giving 1.23.
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.keys);
    amount.setText("");
    driver->type(amount, t.keys);
    EXPECT_EQ(amount.text(), t.shown);
    // Tapping outside the field ends this edit before the next sequence begins.
    driver->tapBackground();
  }
}

TEST_F(BillScreenTest, EditingEmptiesTheZeroAndColoursTheAmount) {
  auto& bill = openBill();
  auto& amount = field(bill);
  EXPECT_EQ(amount.text(), "0.00");
  // Typing nothing still begins editing, and that alone clears the 0.00 placeholder amount.
  driver->type(amount, "");
  EXPECT_EQ(amount.text(), "");
  driver->type(amount, "8");
  EXPECT_EQ(amount.textColor(), Utils::colorWithHexString("#444444"));
  EXPECT_EQ(bill.payableCell()->yangLab()->textColor(), Utils::colorWithHexString("#444444"));
  // Removing the one digit empties the field, and both the amount and the currency sign in the
  // payable row go back to grey.
  driver->deleteBackward(amount);
  EXPECT_EQ(amount.textColor(), Utils::colorWithHexString("#999999"));
  EXPECT_EQ(bill.payableCell()->yangLab()->textColor(), Utils::colorWithHexString("#999999"));
}

TEST_F(BillScreenTest, CommittingAnAmountAsksForTheSplitWithTheLastShopPrivilege) {
  // The list mixes privilege types so that position alone cannot pick the right one. Id 44, which
  // has no type, is the one expected; 45 comes later but has type 2 and is passed over, as is 43
  // with type 1.
  service().route("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                  devservice::Reply::envelope(billtest::orderInfo(Json::array({
                      Json{{"privilegeContent", "满50减5"}, {"privilegeId", "41"}, {"privilegeType", "0"}},
                      Json{{"privilegeContent", "O币抵扣"}, {"privilegeId", "43"}, {"privilegeType", "1"}},
                      Json{{"privilegeContent", "满100减15"}, {"privilegeId", "44"}},
                      Json{{"privilegeContent", "新客立减"}, {"privilegeId", "45"}, {"privilegeType", "2"}}}))));
  service().route("GET", "/v2/api/userpay/order/calculatePayment/*",
                  devservice::Reply::envelope(Json{{"thirdPaymentAmount", 7.5}, {"ovbDeduction", "0"},
                                                   {"userAccountDeduction", "0.00"}, {"ovbDiscountRmb", "0"}}));
  // The id is passed as a number here and must reach the screen and the request path as the text
  // "77".
  auto& bill = openBill(Json{{"orderId", 77}});
  EXPECT_EQ(bill.orderId(), "77");
  EXPECT_TRUE(driver->hasText("满100减15"));
  commit(bill, "12.5");
  // The field pads the amount to two decimals, while the held text and the query keep "12.5" as
  // typed.
  EXPECT_EQ(field(bill).text(), "12.50");
  EXPECT_EQ(bill.totalPayStr(), "12.5");
  EXPECT_TRUE(bill.payBtn()->isEnabled());
  EXPECT_EQ(bill.payBtn()->backgroundColor(), Utils::colorWithHexString("#e3383e"));
  ASSERT_TRUE(calculated(bill, 1));
  auto request = calculations().back();
  EXPECT_EQ(request.path, "/v2/api/userpay/order/calculatePayment/77");
  EXPECT_EQ(request.queryValue("amount"), "12.5");
  EXPECT_EQ(request.queryValue("chosenPrivilegeIds"), "44");
  EXPECT_EQ(request.queryValue("balance"), "0");
  EXPECT_EQ(request.queryValue("ovbBalance"), "0");
  // A number in the reply shows in its text form.
  EXPECT_EQ(bill.thirdPaymentAmount(), "7.5");
  EXPECT_EQ(rest(bill), "￥ 7.50");
}

TEST_F(BillScreenTest, AnOrderWithoutAShopPrivilegeHidesItsRowAndSendsNoId) {
  service().route("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                  devservice::Reply::envelope(billtest::orderInfo(
                      Json::array({Json{{"privilegeContent", "O币抵扣"}, {"privilegeId", "43"}, {"privilegeType", "1"}}}))));
  service().route("GET", "/v2/api/userpay/order/calculatePayment/*",
                  devservice::Reply::envelope(Json{{"thirdPaymentAmount", "20.00"}}));
  auto& bill = openBill(Json{{"orderId", "77"}});
  // A privilege of type 1 does not count as the shop's, so none is held, nothing is selected and
  // the row has no height.
  EXPECT_FALSE(bill.ovPrivilege());
  EXPECT_FALSE(bill.isSelectPri());
  EXPECT_EQ(bill.tableView()->rectForRow({1, 0}).height(), 0);
  commit(bill, "20");
  ASSERT_TRUE(calculated(bill, 1));
  EXPECT_EQ(calculations().back().queryValue("chosenPrivilegeIds"), "");
}

TEST_F(BillScreenTest, NothingAboveZeroIsNoAmount) {
  auto& bill = openBill();
  // These entries all come to zero or to no number, and each settles at 0.00 with the button
  // disabled.
  for (const char* keys : {"0", ".", "", "0.0"}) {
    SCOPED_TRACE(keys);
    commit(bill, keys);
    EXPECT_EQ(field(bill).text(), "0.00");
    EXPECT_FALSE(bill.payBtn()->isEnabled());
    EXPECT_EQ(bill.payBtn()->backgroundColor(), Utils::colorWithHexString("#ececec"));
  }
  // Moving the clock on half a second gives a calculation that was merely delayed the time to show
  // up before the list is checked.
  clock().advance(0.5);
  EXPECT_TRUE(calculations().empty());
  // A choice still calculates with the text held, when there is one.
  commit(bill, "0");
  ASSERT_TRUE(driver->tap(choice(bill, 1)->checkBtn()));
  ASSERT_TRUE(calculated(bill, 1));
  // The query carries the held text "0", not the "0.00" shown in the field.
  EXPECT_EQ(calculations().back().queryValue("amount"), "0");
  EXPECT_EQ(rest(bill), "￥ 0.00");
}

TEST_F(BillScreenTest, TheChoicesSendWhatTheOrderOffers) {
  // An order of 老街面馆, whose coin privilege lets coins pay up to 5.00 of a bill of 50.00 or more.
  auto made = demotest::signedAsSeeded(service().port()).Post("/v2/api/usertrade/order",
                          R"({"advertisingID":"101","shopID":"7","descp":"","title":""})", "application/json");
  ASSERT_TRUE(made);
  const Json order = foundation::parseJson(made->body).value_or(Json());
  // Stops here if the order was not created, since the bill is opened with the id from this reply.
  ASSERT_TRUE(order["data"]["id"].is_string()) << made->body;
  auto& bill = openBill(Json{{"orderId", order["data"]["id"]}});
  // More than the wallet holds (18800.00, the purse the wallet shows), so each choice shows.
  commit(bill, "20000");
  ASSERT_TRUE(calculated(bill, 1));
  // 20000 less the shop's 20 off is 19980.00 to pay.
  EXPECT_EQ(rest(bill), "￥ 19980.00");
  EXPECT_EQ(calculations().back().queryValue("chosenPrivilegeIds"), "5201");

  ASSERT_TRUE(driver->tap(choice(bill, 1)->checkBtn()));
  ASSERT_TRUE(calculated(bill, 2));
  // Ticking coins sends the 300 coins on offer. They are worth 3.00, so 19980.00 drops to
  // 19977.00.
  EXPECT_EQ(calculations().back().queryValue("ovbBalance"), "300");
  EXPECT_EQ(calculations().back().queryValue("balance"), "0");
  EXPECT_TRUE(driver->hasText("OB抵扣(300OB抵￥3.00)")) << driver->describe();
  EXPECT_EQ(rest(bill), "￥ 19977.00");

  ASSERT_TRUE(driver->tap(choice(bill, 2)->checkBtn()));
  ASSERT_TRUE(calculated(bill, 3));
  // The whole wallet balance is sent along with the coins: 19977.00 less 18800.00 leaves 1177.00.
  EXPECT_EQ(calculations().back().queryValue("balance"), "18800.00");
  EXPECT_EQ(calculations().back().queryValue("ovbBalance"), "300");
  EXPECT_TRUE(driver->hasText("Orvalo现金抵用(可用18800.00元)"));
  EXPECT_EQ(rest(bill), "￥ 1177.00");
  EXPECT_THAT(sdks.analytics->events(), Contains("payment_orvalo"));
  EXPECT_FALSE(screenshot("bill-choices").empty());

  ASSERT_TRUE(driver->tap(choice(bill, 1)->checkBtn()));
  ASSERT_TRUE(calculated(bill, 4));
  // Unticking coins sends zero for them and leaves the wallet choice on, so the 3.00 comes back
  // and 1177.00 becomes 1180.00.
  EXPECT_EQ(calculations().back().queryValue("ovbBalance"), "0");
  EXPECT_TRUE(driver->hasText("OB抵扣"));
  EXPECT_EQ(rest(bill), "￥ 1180.00");
}

TEST_F(BillScreenTest, AFailedSplitGreysThePayButtonAndKeepsTheValues) {
  auto& bill = openBill();
  commit(bill, "120");
  ASSERT_TRUE(calculated(bill, 1));
  // The failing route is set after the first split has succeeded, so there are earlier values to
  // keep.
  service().route("GET", "/v2/api/userpay/order/calculatePayment/*",
                  devservice::Reply::envelope(nullptr, 0, "优惠计算失败"));
  ASSERT_TRUE(driver->tap(choice(bill, 1)->checkBtn()));
  // A calculation that fails counts as finished too, so the wait is for the second one.
  ASSERT_TRUE(calculated(bill, 2));
  EXPECT_EQ(driver->toast(), "优惠计算失败");
  EXPECT_FALSE(bill.payBtn()->isEnabled());
  // This is still the first split, 120 less the shop's 20; the failure disables paying without
  // clearing the amount.
  EXPECT_EQ(bill.thirdPaymentAmount(), "100.00");
}

// A reply that comes after a newer calculation's is stale and changes nothing.
TEST_F(BillScreenTest, AnOlderSplitArrivingLateIsDropped) {
  auto& bill = openBill();
  // The reply depends on the coins sent: a request without coins is held back, and one with coins
  // is answered at once. That lets the second request overtake the first.
  service().route("GET", "/v2/api/userpay/order/calculatePayment/*", [](const devservice::RecordedRequest& r) {
    const bool coins = r.queryValue("ovbBalance") != std::optional<std::string>("0");
    auto reply = devservice::Reply::envelope(Json{{"thirdPaymentAmount", coins ? "97.00" : "100.00"},
                                                  {"ovbDeduction", coins ? "300" : "0"},
                                                  {"userAccountDeduction", "0.00"},
                                                  {"ovbDiscountRmb", coins ? "3.00" : "0.00"}});
    return coins ? reply : reply.held();
  });
  commit(bill, "120");
  // The first request must have reached the service before the coins are ticked; otherwise the
  // order of the two would not be certain.
  ASSERT_TRUE(waitForHeld(1));
  EXPECT_TRUE(bill.isCalculating());
  ASSERT_TRUE(driver->tap(choice(bill, 1)->checkBtn()));
  // The screen counts as done once the newest calculation is answered, even though the older reply
  // is still held.
  ASSERT_TRUE(waitFor([&] { return !bill.isCalculating(); }));
  EXPECT_EQ(rest(bill), "￥ 97.00");
  // Lets the old 100.00 reply go out after the 97.00 of the newer calculation is already on
  // screen.
  service().releaseAll();
  ASSERT_TRUE(waitFor([&] { return service().heldCount() == 0; }));
  // A later calculation's reply comes after the released one; neither old reply counts.
  ASSERT_TRUE(driver->tap(choice(bill, 2)->checkBtn()));
  // Coins are still ticked when the wallet is added, so this third request is answered at once,
  // again with 97.00.
  ASSERT_TRUE(calculated(bill, 3));
  EXPECT_EQ(bill.thirdPaymentAmount(), "97.00");
  EXPECT_EQ(rest(bill), "￥ 97.00");
}

TEST_F(BillScreenTest, AnOrderThatCannotBeReadToastsAndStays) {
  // The reply has no data and carries a message, which the screen shows as its toast.
  service().route("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                  devservice::Reply::envelope(nullptr, 0, "订单不存在"));
  auto& bill = openBill(Json{{"orderId", "1"}});
  EXPECT_EQ(driver->toast(), "订单不存在");
  EXPECT_FALSE(bill.orderInfo());
  // Without order information there is no privilege to show, so its row has no height.
  EXPECT_EQ(bill.tableView()->rectForRow({1, 0}).height(), 0);
  EXPECT_EQ(driver->topScreenName(), "RKPayTheBillViewController");
}

// The text gets longer the further back the time lies: hour and minute for today, month and day
// added within this year, and the full date for other years. Today and this year are taken from
// the current time, so the test does not depend on the day it runs.
TEST_F(BillScreenTest, TheOrderHeaderTellsTheTimeByHowLongAgo) {
  const double now = foundation::now();
  const std::string today = Format::formatDate(now, "yyyy-MM-dd");
  // Cuts to whole seconds before scaling, so the result is a plain integer count of milliseconds
  // in text form.
  auto millis = [](double seconds) { return std::to_string(static_cast<long long>(seconds) * 1000); };
  const double nineOFive = *Format::dateFromString(today + " 09:05", "yyyy-MM-dd HH:mm");
  const std::string year = Format::formatDate(now, "yyyy");
  const double march = *Format::dateFromString(year + "-03-03 18:30", "yyyy-MM-dd HH:mm");
  EXPECT_EQ(RKPayStoreInfoCell::timeText(millis(nineOFive)), "09:05");
  // On 3 March this date is today and would show the time alone, so the check is left out on that
  // day.
  if (today.substr(5) != "03-03") {
    EXPECT_EQ(RKPayStoreInfoCell::timeText(millis(march)), "03-03 18:30");
  }
  EXPECT_EQ(RKPayStoreInfoCell::timeText(std::string("1462071600000")), "2016-05-01 11:00");
  // A missing time reads as zero, the start of 1970, which is 08:00 in UTC+8.
  EXPECT_EQ(RKPayStoreInfoCell::timeText(std::nullopt), "1970-01-01 08:00");
}

// The help button opens the bill's own explanation page, on the service's web host.
TEST_F(BillScreenTest, TheHelpButtonOpensTheBillExplanation) {
  auto& bill = openBill();
  (void)bill;
  ASSERT_TRUE(driver->tapTag(RKPayTheBillViewController::kHelpButtonTag));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), Contains("payment_info"));
  auto* help = top<JMVQuestionViewController>();
  ASSERT_NE(help, nullptr) << driver->topScreenName();
  // The address is built on the service's base URL, so the page is loaded from the test service.
  EXPECT_EQ(help->urlStr(), baseURL() + "/html/static/maidanexplain.html");
  ASSERT_TRUE(driver->waitForPage(*help->webView()));
  // The title arrives from the page itself, so it is waited for and not compared straight away.
  EXPECT_TRUE(waitFor([&] { return help->title() == "买单说明"; })) << help->title();
}

}  // namespace paythebill_screen_test
