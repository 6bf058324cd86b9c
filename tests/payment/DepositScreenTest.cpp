// The merchant deposit: count to amount, the trade order, the payment and its result, opened as
// the store home opens it (through the screen factory with the managed store).
#include "payment/Alipay.h"
#include "payment/RKPaymentStoryboard.h"
#include "payment/RKRechargeCell.h"
#include "payment/RKStorePaymentRecordViewController.h"
#include "payment/RKStorePaymentViewController.h"
#include "platform/sdk/DesktopPayment.h"
#include "tests/payment/PaymentScreenTest.h"

#include <gmock/gmock.h>

namespace deposit_screen_test {

using paymenttest::PaymentScreenTest;
using ::testing::Contains;

// Fixture that opens the deposit form above a store home and drives it by its count field. Tests
// that pay script a result code first, wait for the order to reach the payment, and then run the
// clock to have the result delivered.
class DepositScreenTest : public PaymentScreenTest {
 protected:
  // The store home's push of the deposit screen for the demo shop.
  RKStorePaymentViewController& openDeposit(const Json& arguments = Json{{"storeId", "201"},
                                                                         {"storeName", "老街面馆"},
                                                                         {"residueNum", "120"}}) {
    stack = storeHomeStack();
    // The screen gets its store only through the JSON arguments, so these tests also cover how the
    // factory and the screen read them.
    auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                 RKPaymentStoryboard::kStorePaymentIdentifier, arguments);
    EXPECT_NE(screen, nullptr);
    stack->pushViewController(screen, true);
    driver->settle();
    auto* deposit = top<RKStorePaymentViewController>();
    EXPECT_NE(deposit, nullptr) << driver->topScreenName();
    return *deposit;
  }

  void typeCount(RKStorePaymentViewController& screen, const std::string& count) {
    // The paste has to replace the whole text, because tests enter several counts in a row and
    // expect the amount of the latest one alone.
    auto field = screen.countCell()->contentField();
    driver->paste(*field, count);
  }

  std::string amountRow(RKStorePaymentViewController& screen) { return screen.amountCell()->contentField()->text(); }

  // Keeps the screens alive for the test, as openDeposit() hands out a bare reference. Opening the
  // form again replaces this stack.
  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(DepositScreenTest, TheFormAsItOpens) {
  auto& screen = openDeposit();
  EXPECT_EQ(screen.title(), "店铺充值");
  for (const char* text : {"剩余次数", "120次", "充值次数", "支付金额", "0.00元", "支付方式", "支付宝支付",
                           "每条广告为0.06元", "确认支付", "充值记录"}) {
    EXPECT_TRUE(driver->hasText(text)) << text << "\n" << driver->describe();
  }
  EXPECT_FALSE(screen.payBtn()->isEnabled());
  // This grey belongs to the untouched form. Once a count has been typed and cleared, the disabled
  // button is expected in #ececec instead, as the empty case of CountToAmount shows.
  EXPECT_EQ(screen.payBtn()->backgroundColor(), Utils::colorWithHexString("#dcdcdc"));
  // Swipe-back is off; the back button still works.
  EXPECT_FALSE(driver->swipeBack());
  EXPECT_EQ(driver->topScreenName(), "RKStorePaymentViewController");
  EXPECT_FALSE(screenshot("deposit-empty").empty());
  EXPECT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

TEST_F(DepositScreenTest, TheManagedStoreRecordServesAsArguments) {
  // The managed store's record uses other keys than the default arguments: id, name and
  // pullOnAdvertisingNum in place of storeId, storeName and residueNum. The screen must accept
  // both forms.
  auto& screen = openDeposit(Json{{"id", "202"}, {"name", "川味坊"}, {"pullOnAdvertisingNum", "35"}, {"logo", ""}});
  EXPECT_EQ(screen.storeId(), "202");
  EXPECT_EQ(screen.storeName(), "川味坊");
  EXPECT_TRUE(driver->hasText("35次"));
}

TEST_F(DepositScreenTest, CountToAmount) {
  struct Case {
    const char* count;
    const char* amount;
    // The amount is the leading whole number of the text times 0.06: "12ab" reads as 12 and gives
    // 0.72, " 3" skips the blank and gives 0.18, "ab" reads as 0. The button depends only on
    // whether there is text, so "0" and "-5" leave it enabled and just the empty text turns it
    // off.
    bool enabled;
  } cases[] = {{"100", "6.00元", true}, {"1", "0.06元", true},   {"7", "0.42元", true},
               {"12ab", "0.72元", true}, {"0", "0.00元", true},  {"ab", "0.00元", true},
               {"-5", "-0.30元", true},  {" 3", "0.18元", true}, {"", "0.00元", false}};
  auto& screen = openDeposit();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    typeCount(screen, c.count);
    EXPECT_EQ(amountRow(screen), c.amount);
    EXPECT_EQ(screen.payBtn()->isEnabled(), c.enabled);
    EXPECT_EQ(screen.payBtn()->backgroundColor(), Utils::colorWithHexString(c.enabled ? "#e3383e" : "#ececec"));
  }
  typeCount(screen, "100");
  EXPECT_FALSE(screenshot("deposit-100").empty());
}

TEST_F(DepositScreenTest, NoAmountAboveZeroSendsNothing) {
  auto& screen = openDeposit();
  // These counts leave the button enabled, so the check for an amount above zero has to happen on
  // the tap, before any request.
  for (const char* count : {"0", "abc", "-3"}) {
    SCOPED_TRACE(count);
    typeCount(screen, count);
    EXPECT_TRUE(driver->tap(screen.payBtn()));
    EXPECT_EQ(driver->toast(), "请正确输入充值次数");
    // Lets the toast run out, so that the next pass sees its own and not the one left from the
    // count before.
    clock().advance(2.1);
  }
  EXPECT_EQ(service().requestCount("POST", "/v2/api/trade/order"), 0u);
  EXPECT_TRUE(sdks.payment->orders().empty());
}

TEST_F(DepositScreenTest, PayingMakesTheTradeOrderAndHandsItToTheBridge) {
  auto& screen = openDeposit();
  typeCount(screen, "100");
  // 9000 is Alipay's code for a successful payment. It is scripted before the tap, so it is ready
  // when the order arrives.
  sdks.payment->script("9000");
  EXPECT_TRUE(driver->tap(screen.payBtn()));
  EXPECT_TRUE(driver->isProgressShowing());
  // The payment is reached only after the service has answered the trade order, so this wait
  // covers the whole request.
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  auto request = service().lastRequest("/v2/api/trade/order");
  ASSERT_TRUE(request.has_value());
  EXPECT_EQ(request->method, "POST");
  // The store id arrives as the text "201" but is sent as a number, while totalFee is sent as text
  // with two decimals: 100 times 0.06 gives "6.00".
  EXPECT_EQ(request->jsonBody(), (Json{{"descp", "广告充值"},
                                       {"orderType", 0},
                                       {"ownerId", 201},
                                       {"ownerType", 1},
                                       {"paymentMethod", 0},
                                       {"paymentPlatform", 0},
                                       {"title", "购买100次-老街面馆"},
                                       {"totalFee", "6.00"}}));
  auto fields = lastOrderFields();
  EXPECT_EQ(fields["total_fee"], "6.00");
  EXPECT_EQ(fields["subject"], "购买100次-老街面馆");
  EXPECT_EQ(fields["body"], "广告充值");
  EXPECT_EQ(fields["partner"], "1000000000000001");
  // The order number and the notify address are not in the request body above; they come with the
  // service's answer.
  EXPECT_THAT(fields["out_trade_no"], ::testing::StartsWith("D"));
  EXPECT_THAT(fields["notify_url"], ::testing::EndsWith("/v2/api/trade/order/notify"));
  EXPECT_TRUE(lastOrderVerifies());
  EXPECT_FALSE(driver->isProgressShowing());

  // The order has been handed over but its result is still pending on the virtual clock; running
  // it brings up the alert.
  clock().runPending();
  auto alert = driver->alert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "订单支付成功");
  EXPECT_EQ(alert->message(), "");
  // The number of the order being paid is kept in the defaults and must match the one handed to
  // the payment.
  EXPECT_EQ(defaults().objectForKey(Alipay::kOrderNumKey), Json(fields["out_trade_no"]));
  EXPECT_FALSE(screenshot("deposit-paid").empty());
  EXPECT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u) << "back at the store home";
}

TEST_F(DepositScreenTest, TheTitleCarriesTheCountAsTyped) {
  auto& screen = openDeposit();
  typeCount(screen, "12ab");
  sdks.payment->script("6001");
  driver->tap(screen.payBtn());
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  // The title takes the typed text unchanged, while the amount uses only its leading number:
  // "12ab" appears whole in the title but is charged as 12 times 0.06, which is 0.72.
  EXPECT_EQ(service().lastRequest("/v2/api/trade/order")->jsonBody()->value("title", ""), "购买12ab次-老街面馆");
  EXPECT_EQ(lastOrderFields()["total_fee"], "0.72");
  clock().runPending();
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "订单支付失败");
  driver->answerAlert("确定");
  driver->settle();
  EXPECT_EQ(driver->navigationStack().size(), 1u);
}

TEST_F(DepositScreenTest, TheAppIsAskedForTheAmountOfTheTradeOrderToTheFen) {
  auto& screen = openDeposit();
  // A count large enough to show rounding: near 7.4 million, neighbouring single precision values
  // lie 0.5 apart, so the 0.34 could not survive in one. The amount has to keep its two decimals
  // from the row through the trade order to the payment.
  typeCount(screen, "123456789");
  EXPECT_EQ(amountRow(screen), "7407407.34元");
  driver->tap(screen.payBtn());
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  EXPECT_EQ(service().lastRequest("/v2/api/trade/order")->jsonBody()->value("totalFee", ""), "7407407.34");
  // Not 7407407.50, what the amount read in single precision would have become.
  EXPECT_EQ(lastOrderFields()["total_fee"], "7407407.34");
}

TEST_F(DepositScreenTest, AnOtherResultLeavesTheScreenAsItWas) {
  auto& screen = openDeposit();
  typeCount(screen, "5");
  // Neither the success nor the cancel code used in the tests above. Such a result must bring no
  // alert and no navigation.
  sdks.payment->script("8000");
  driver->tap(screen.payBtn());
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  // The result has to be delivered first, or the missing alert would prove nothing.
  clock().runPending();
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_EQ(driver->topScreenName(), "RKStorePaymentViewController");
}

TEST_F(DepositScreenTest, AFailedTradeOrderToastsAndKeepsTheForm) {
  service().route("POST", "/v2/api/trade/order", devservice::Reply::envelope(nullptr, 0, "服务器开小差了"));
  auto& screen = openDeposit();
  typeCount(screen, "100");
  driver->tap(screen.payBtn());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  // The screen shows its own fixed text, not the message the service sent.
  EXPECT_EQ(driver->toast(), "创建订单失败");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_TRUE(sdks.payment->orders().empty());
  EXPECT_EQ(amountRow(screen), "6.00元");
  // The count and the button stay usable, so the user can try again without typing.
  EXPECT_TRUE(screen.payBtn()->isEnabled());
}

// A shop whose name holds '&' or '"' pays: the payer reads the name with their full-width forms.
TEST_F(DepositScreenTest, AShopNameWithAmpersandOrQuotePays) {
  auto& screen = openDeposit(Json{{"storeId", "201"}, {"storeName", "A&B \"老街\""}, {"residueNum", "1"}});
  typeCount(screen, "10");
  driver->tap(screen.payBtn());
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  EXPECT_EQ(driver->alert(), nullptr);
  EXPECT_EQ(service().requestCount("POST", "/v2/api/trade/order"), 1u);
  // In the order string '&' separates the fields and '"' encloses their values, so either one
  // inside the name would break the subject apart. The wide forms keep the name readable, and the
  // order must still verify with them.
  EXPECT_EQ(lastOrderFields()["subject"], "购买10次-A＆B ＂老街＂");
  EXPECT_TRUE(lastOrderVerifies());
}

TEST_F(DepositScreenTest, TheRecordsButtonOpensTheShopsRecords) {
  openDeposit();
  EXPECT_TRUE(driver->tap("充值记录"));
  driver->settle();
  auto* records = top<RKStorePaymentRecordViewController>();
  ASSERT_NE(records, nullptr) << driver->topScreenName();
  EXPECT_EQ(records->storeId(), "201");
  EXPECT_THAT(sdks.analytics->events(), Contains("myshop_prepaid_record"));
}

// The store home's recharge button leads here with the shop it shows.
TEST_F(DepositScreenTest, TheStoreHomesRechargeButtonOpensTheDeposit) {
  // A shop without online ads shows its recharge panel under the header.
  service().route("GET", "/api/shop/advertisings/pull_on", devservice::Reply::envelope(Json{{"ads", Json::array()}}));
  auto home = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController", Json{{"storeId", "201"}});
  ASSERT_NE(home, nullptr);
  stack = storeHomeStack();  // a first screen below, as the mine tab is
  stack->pushViewController(home, false);
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("老街面馆"); })) << driver->describe();
  // The recharge panel depends on the answer to this request, so the test waits for the request
  // before it looks for the button.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("GET", "/api/shop/advertisings/pull_on") > 0; }));
  // The result is not checked here; if the button never shows, the tap below fails with a
  // description of the screen.
  waitFor([&] { return driver->hasText("充值"); });
  driver->settle();
  ASSERT_TRUE(driver->tap("充值")) << driver->describe();
  driver->settle();
  auto* deposit = top<RKStorePaymentViewController>();
  ASSERT_NE(deposit, nullptr) << driver->topScreenName();
  EXPECT_EQ(deposit->storeId(), "201");
  EXPECT_EQ(deposit->storeName(), "老街面馆");
  EXPECT_TRUE(driver->hasText("120次"));
}

// The demo as a user runs it: the desktop payment's sheet, the demo service's notice, the records.
TEST_F(DepositScreenTest, ADemoDepositPaidOnTheDesktopSheetShowsInTheRecords) {
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  auto& screen = openDeposit();
  typeCount(screen, "50");
  driver->tap(screen.payBtn());
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; }));
  EXPECT_FALSE(screenshot("deposit-desktop-sheet").empty());
  EXPECT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "订单支付成功");
  // The sheet's payment must notify the service exactly once, which is what turns the order into a
  // paid deposit.
  EXPECT_EQ(service().requestCount("POST", "/v2/api/trade/order/notify"), 1u);
  driver->answerAlert("确定");
  driver->settle();

  // Back at the store home; the deposit again, then its records.
  auto& again = openDeposit();
  (void)again;
  driver->tap("充值记录");
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("购买50次-老街面馆"); })) << driver->describe();
  // 50 times 0.06 is 3.00. The record is dated by the payment just made, so it stands under the
  // current month's header.
  EXPECT_TRUE(driver->hasText("+ 3.00元"));
  EXPECT_TRUE(driver->hasText("本月"));
  EXPECT_FALSE(screenshot("deposit-records-after-payment").empty());
}

}  // namespace deposit_screen_test
