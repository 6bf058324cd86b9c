// Paying the bill: the payment call, the payment app, the status queries with their pauses, the
// announcement to the order lists, the payment result and where each end leads.
#include "api/RKDataHelper.h"
#include "model/payment/RKUserOrderStatusDetailModel.h"
#include "payment/Alipay.h"
#include "payment/RKPayResultViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/DesktopPayment.h"
#include "tests/payment/BillScreenTest.h"
#include "tests/payment/OrderPaymentSteps.h"

#include <gmock/gmock.h>

#include <memory>

namespace bill_payment_test {

using billtest::BillScreenTest;
using ::testing::Contains;

// A payment reply or status reply of the scripted order "77" in state `status`.
Json statusReply(const std::string& status, const std::string& third = "30.00") {
  return Json{{"orderNo", "T777"},
              {"paymentNotifyUrl", "http://127.0.0.1:1/v2/api/userpay/order/notify"},
              {"paymentPlatform", "0"},
              {"thirdPaymentAmount", third},
              {"ovPaymentAmount", "15.00"},
              {"orderPaymentResult",
               Json{{"orderNumber", "T777"}, {"orderStatus", status}, {"orderAmount", "50.00"},
                    {"ovbDeduction", "0"}, {"totalRebates", "0.50"}, {"createTime", "1462071600000"},
                    {"privilegeInfos", Json::array({Json{{"privilegeContent", "满50减5"}, {"privilegeDiscount", "5"}}})}}}};
}

class BillPaymentTest : public paymenttest::OrderPaymentSteps<BillScreenTest> {
 protected:
  // The scripted order 77 with a bill of 50 whose split leaves `third` for the payment app.
  RKPayTheBillViewController& readyToPay(const std::string& third) {
    service().route("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                    devservice::Reply::envelope(billtest::orderInfo()));
    service().route("GET", "/v2/api/userpay/order/calculatePayment/*",
                    devservice::Reply::envelope(Json{{"thirdPaymentAmount", third},
                                                     {"ovbDeduction", "0"},
                                                     {"userAccountDeduction", "15.00"},
                                                     {"ovbDiscountRmb", "0.00"}}));
    auto& bill = openBill(Json{{"orderId", "77"}});
    commit(bill, "50");
    EXPECT_TRUE(calculated(bill, 1));
    return bill;
  }

  // The bill ready to pay, its next split of 27.00 held on its way and its payment answered:
  // the first choice is checked and 确认买单 pressed while that split is calculated.
  RKPayTheBillViewController& pressedWhileTheSplitIsCalculated() {
    auto& bill = readyToPay("30.00");
    service().route("GET", "/v2/api/userpay/order/calculatePayment/*",
                    devservice::Reply::envelope(Json{{"thirdPaymentAmount", "27.00"}, {"ovbDeduction", "300"},
                                                     {"userAccountDeduction", "15.00"}, {"ovbDiscountRmb", "3.00"}})
                        .held());
    service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("1", "27.00")));
    EXPECT_TRUE(driver->tap(choice(bill, 1)->checkBtn()));
    EXPECT_TRUE(waitForHeld(1));
    EXPECT_TRUE(driver->click(bill.payBtn()));
    return bill;
  }

  // Answers each status query with the next scripted state ("" fails it).
  void scriptStatus(std::vector<std::string> states) {
    OrderPaymentSteps::scriptStatus("/v2/api/userpay/order/status", std::move(states),
                                    [](const std::string& state) { return statusReply(state); });
  }

  size_t queries() { return service().requestCount("GET", "/v2/api/userpay/order/status"); }
};

TEST_F(BillPaymentTest, NothingLeftGoesStraightToTheResult) {
  auto& bill = readyToPay("0.00");
  service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("2", "0")));
  ASSERT_TRUE(driver->tap(bill.payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; }));
  driver->settle();
  auto body = service().lastRequest("/v2/api/userpay/order/payment")->jsonBody();
  ASSERT_TRUE(body);
  EXPECT_EQ(*body, (Json{{"chosenPrivilegeIds", "41"}, {"ammout", "50"}, {"orderId", "77"}, {"balance", "0"},
                         {"ovbBalance", "0"}, {"ovbDeduction", "0"}, {"paymentPlatform", "0"},
                         {"thirdPaymentAmount", "0.00"}, {"userAccountDeduction", "15.00"},
                         {"imageHeight", 120}, {"imageWidth", 120}}));
  EXPECT_TRUE(sdks.payment->orders().empty());
  EXPECT_THAT(sdks.analytics->events(), Contains("payment_placeorder"));
  ASSERT_EQ(announcements.size(), 1u);
  EXPECT_EQ(announcements[0], (Json{{"id", "T777"}, {"status", "2"}, {"ovPayment", "15.00"}, {"thirdPayment", "0"}}));
  // The result shows the shop of the order, copied into the reply.
  EXPECT_TRUE(driver->hasText("老街面馆"));
  EXPECT_TRUE(driver->hasText("黄浦区中山东一路1号"));
  EXPECT_FALSE(driver->isProgressShowing());
}

TEST_F(BillPaymentTest, NothingLeftButNotCompletedShowsTheFailedAlertAndLeaves) {
  auto& bill = readyToPay("0.00");
  service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("1", "0")));
  ASSERT_TRUE(driver->tap(bill.payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "订单支付失败,Orvalo余额已冻结");
  EXPECT_EQ(driver->alert()->message(), "可在\"我的Orvalo-我的订单\"中取消订单，解除冻结");
  ASSERT_EQ(announcements.size(), 1u);
  EXPECT_EQ(announcements[0]["status"], "1");
  closeAlertAndExpectLeft();
}

TEST_F(BillPaymentTest, AFailedPaymentCallToastsAndStays) {
  auto& bill = readyToPay("30.00");
  service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(nullptr, 0, "余额不足"));
  ASSERT_TRUE(driver->tap(bill.payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "余额不足");
  EXPECT_FALSE(driver->isProgressShowing());
  EXPECT_TRUE(announcements.empty());
  EXPECT_TRUE(bill.payBtn()->isEnabled());
  EXPECT_EQ(driver->topScreenName(), "RKPayTheBillViewController");
}

TEST_F(BillPaymentTest, SomethingLeftGoesToThePaymentAppWithTheReplysValues) {
  auto& bill = readyToPay("30.00");
  service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("1")));
  ASSERT_TRUE(driver->tap(bill.payBtn()));
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  auto fields = lastOrderFields();
  EXPECT_EQ(fields["out_trade_no"], "T777");
  EXPECT_EQ(fields["subject"], "老街面馆");
  EXPECT_EQ(fields["body"], "老街面馆");
  EXPECT_EQ(fields["notify_url"], "http://127.0.0.1:1/v2/api/userpay/order/notify");
  EXPECT_EQ(fields["total_fee"], "30.00");
  // Seller account B.
  EXPECT_EQ(fields["partner"], "1000000000000002");
  EXPECT_TRUE(lastOrderVerifies());
  EXPECT_TRUE(announcements.empty());
}

// Paying goes out only with the split of what the screen shows: a press while that split is on
// its way says so, waits for it and then pays once with it; pressing again meanwhile adds nothing.
TEST_F(BillPaymentTest, APressWhileTheSplitIsCalculatedPaysOnceItArrives) {
  auto& bill = pressedWhileTheSplitIsCalculated();
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(driver->toast(), RKPayTheBillViewController::kCalculatingMessage);
  clock().advance(0.3);
  ASSERT_TRUE(driver->click(bill.payBtn()));
  clock().advance(0.3);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/userpay/order/payment"), 0u);
  EXPECT_EQ(calculations().size(), 2u);
  service().release("/v2/api/userpay/order/calculatePayment/77");
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  clock().advance(3);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/userpay/order/payment"), 1u);
  EXPECT_EQ(sdks.payment->orders().size(), 1u);
  auto body = service().lastRequest("/v2/api/userpay/order/payment")->jsonBody();
  ASSERT_TRUE(body);
  EXPECT_EQ(body->value("thirdPaymentAmount", ""), "27.00");
  EXPECT_EQ(body->value("ovbDeduction", ""), "300");
  EXPECT_EQ(body->value("ovbBalance", ""), "30");
  EXPECT_EQ(lastOrderFields()["total_fee"], "27.00");
}

// The road a person takes: the amount typed and 确认买单 clicked at once. The click ends the
// editing, which starts the calculation; the bill is paid once that answers, or, when it fails,
// the failure is told and nothing is paid.
TEST_F(BillPaymentTest, AnAmountTypedAndPaidAtOnceIsPaidWithItsSplitOrNotAtAll) {
  struct Case {
    const char* name;
    bool splitFails;
  } cases[] = {{"the split arrives", false}, {"the split fails", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service().clearLog();
    const size_t ordersBefore = sdks.payment->orders().size();
    service().route("GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/*",
                    devservice::Reply::envelope(billtest::orderInfo()));
    service().route("GET", "/v2/api/userpay/order/calculatePayment/*",
                    (c.splitFails ? devservice::Reply::envelope(nullptr, 0, "优惠计算失败")
                                  : devservice::Reply::envelope(Json{{"thirdPaymentAmount", "45.00"},
                                                                     {"ovbDeduction", "0"},
                                                                     {"userAccountDeduction", "0.00"},
                                                                     {"ovbDiscountRmb", "0.00"}}))
                        .held());
    service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("1", "45.00")));
    auto& bill = openBill(Json{{"orderId", "77"}});
    clock().advance(3);
    ASSERT_TRUE(driver->click(bill.payableCell()->payableField()));
    driver->pressKeys("50");
    ASSERT_TRUE(driver->click(bill.payBtn()));
    EXPECT_EQ(driver->toast(), RKPayTheBillViewController::kCalculatingMessage);
    ASSERT_TRUE(waitForHeld(1));
    EXPECT_EQ(calculations().back().queryValue("amount"), "50");
    service().release("/v2/api/userpay/order/calculatePayment/77");
    ASSERT_TRUE(waitFor([&] { return !bill.isCalculating(); }));
    clock().advance(1);
    driver->settle();
    if (c.splitFails) {
      EXPECT_EQ(driver->toast(), "优惠计算失败");
      EXPECT_FALSE(bill.payBtn()->isEnabled());
      EXPECT_EQ(service().requestCount("POST", "/v2/api/userpay/order/payment"), 0u);
      EXPECT_EQ(sdks.payment->orders().size(), ordersBefore);
    } else {
      ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() == ordersBefore + 1; }));
      EXPECT_EQ(service().requestCount("POST", "/v2/api/userpay/order/payment"), 1u);
      EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/payment")->jsonBody()->value("ammout", ""), "50");
      EXPECT_EQ(lastOrderFields()["total_fee"], "45.00");
    }
  }
}

// A choice changed while a press waits for its split: that split no longer counts, and the new
// one is the person's to see before paying.
TEST_F(BillPaymentTest, AChoiceChangedWhileAPressWaitsPaysNothing) {
  auto& bill = pressedWhileTheSplitIsCalculated();
  ASSERT_FALSE(HasFailure());
  ASSERT_TRUE(driver->tap(choice(bill, 2)->checkBtn()));
  ASSERT_TRUE(waitForHeld(2));
  service().releaseAll();
  ASSERT_TRUE(calculated(bill, 3));
  clock().advance(3);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", "/v2/api/userpay/order/payment"), 0u);
  EXPECT_TRUE(sdks.payment->orders().empty());
}

// After the payment app's success the order's state is asked for with growing pauses; four
// queries without "2" end with the payment-failed alert, announcing the last answer, or the order
// as unpaid ("1") when the last query failed.
TEST_F(BillPaymentTest, StatusQueriesBackOffUntilPaidOrFailed) {
  const Json unpaid{{"id", "T777"}, {"status", "1"}, {"ovPayment", ""}, {"thirdPayment", ""}};
  const Json lastAnswer{{"id", "T777"}, {"status", "1"}, {"ovPayment", "15.00"}, {"thirdPayment", "30.00"}};
  struct Case {
    const char* name;
    std::vector<std::string> states;
    size_t queries;
    bool result;
    Json announced;
  } cases[] = {
      {"paid at once", {"2"}, 1, true, nullptr},
      {"paid at the third", {"1", "", "2"}, 3, true, nullptr},
      {"never paid", {"1"}, 4, false, lastAnswer},
      {"never answered", {""}, 4, false, unpaid},
      {"the last query failed", {"1", "1", "1", ""}, 4, false, unpaid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    announcements.clear();
    auto& bill = readyToPay("30.00");
    service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("1")));
    scriptStatus(c.states);
    service().clearLog();
    sdks.payment->script("9000");
    ASSERT_NO_FATAL_FAILURE(payThroughTheApp(bill.payBtn()));
    EXPECT_TRUE(driver->isProgressShowing());
    EXPECT_EQ(bill.retryCount(), 0);
    // Nothing goes out at once; then one query after 1, 2, 3 and 5 seconds, each after the last
    // one's answer.
    ASSERT_NO_FATAL_FAILURE(passStatusPauses({1, 2, 3, 5}, c.queries, [&] { return queries(); }, true,
                                             [&] { return bill.retryCount(); }, "RKPayTheBillViewController"));
    ASSERT_TRUE(waitFor([&] { return driver->alert() || driver->topScreenName() == "RKPayResultViewController"; }));
    clock().advance(10);
    EXPECT_EQ(queries(), c.queries);
    EXPECT_FALSE(driver->isProgressShowing());
    EXPECT_EQ(service().lastRequest("/v2/api/userpay/order/status")->queryValue("orderId"), "77");
    ASSERT_EQ(announcements.size(), 1u);
    if (c.result) {
      driver->settle();
      EXPECT_EQ(driver->topScreenName(), "RKPayResultViewController");
      EXPECT_EQ(announcements.at(0)["status"], "2");
    } else {
      EXPECT_EQ(announcements.at(0), c.announced);
      ASSERT_NE(driver->alert(), nullptr);
      EXPECT_EQ(driver->alert()->title(), "订单支付失败,Orvalo余额已冻结");
      EXPECT_EQ(driver->alert()->message(), "可在\"我的Orvalo-我的订单\"中取消订单，解除冻结");
      EXPECT_EQ(driver->alert()->tag(), RKPayTheBillViewController::kFailedAlertTag);
      if (std::string(c.name) == "never paid") {
        EXPECT_FALSE(screenshot("bill-unconfirmed").empty());
      }
      closeAlertAndExpectLeft();
    }
  }
}

TEST_F(BillPaymentTest, ACancelledPaymentAnnouncesUnpaidAndShowsTheFailedAlert) {
  auto& bill = readyToPay("30.00");
  service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("1")));
  sdks.payment->script("6001");
  ASSERT_NO_FATAL_FAILURE(payThroughTheApp(bill.payBtn()));
  ASSERT_EQ(announcements.size(), 1u);
  EXPECT_EQ(announcements[0], (Json{{"id", "T777"}, {"status", "1"}, {"ovPayment", ""}, {"thirdPayment", ""}}));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), RKPayTheBillViewController::kFailedTitle);
  EXPECT_FALSE(screenshot("bill-failed").empty());
  closeAlertAndExpectLeft();
  EXPECT_EQ(queries(), 0u);
}

// A stand-in for the order detail: its class name is what the back rules look for.
class JMVOrderDetailViewController : public RKBaseController {};

TEST_F(BillPaymentTest, BackFromABillOpenedByAnOrderDetailSkipsTheDetail) {
  auto& first = openBill();
  (void)first;
  // The order list, its detail, the bill.
  auto list = std::make_shared<RKBaseController>();
  list->setTitle("我的订单");
  stack->setViewControllers({list, std::make_shared<JMVOrderDetailViewController>()});
  driver->settle();
  pushBill(Json{{"orderId", "9002"}});
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  EXPECT_EQ(driver->topScreen(), list.get());
}

TEST_F(BillPaymentTest, BackFromTheResultReturnsBelowTheBill) {
  struct Case {
    const char* name;
    bool fromDetail;
    size_t left;
  } cases[] = {{"from the ad detail", false, 1}, {"from an order detail", true, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto& bill = readyToPay("0.00");
    if (c.fromDetail) {
      auto detail = std::make_shared<JMVOrderDetailViewController>();
      auto list = std::make_shared<RKBaseController>();
      stack->setViewControllers({list, detail, stack->viewControllers().back()});
      driver->settle();
    }
    service().route("POST", "/v2/api/userpay/order/payment", devservice::Reply::envelope(statusReply("2", "0")));
    ASSERT_TRUE(driver->tap(bill.payBtn()));
    ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; }));
    driver->settle();
    EXPECT_FALSE(driver->swipeBack());
    ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
    driver->settle();
    EXPECT_EQ(stack->viewControllers().size(), c.left);
    EXPECT_NE(driver->topScreenName(), "JMVOrderDetailViewController");
  }
}

// The demo as a user runs it: an ad's go-to-shop order, the desktop payment sheet, the demo
// service's notice, the result.
TEST_F(BillPaymentTest, ADemoBillPaidOnTheDesktopSheetEndsOnTheResult) {
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  service().clearLog();
  bool created = false;
  std::string orderId;
  RKDataHelper::shareInstance().userCreatOrderWithAdvertisingID(
      std::string("101"), std::string(""), std::string("7"), std::string("老街面馆 午市套餐八折"),
      [&](const Json& data) {
        created = true;
        orderId = data.value("id", "");
      },
      [&](const std::optional<std::string>&) { created = true; });
  ASSERT_TRUE(waitFor([&] { return created; }));
  ASSERT_FALSE(orderId.empty());
  auto& bill = openBill(Json{{"orderId", orderId}});
  EXPECT_TRUE(driver->hasText("满100.00元减20.00元"));
  // More than the wallet's 18800.00, so that the payment app pays the rest.
  commit(bill, "30000");
  ASSERT_TRUE(calculated(bill, 1));
  // 30000 less the shop's 20 off is 29980.00.
  EXPECT_EQ(rest(bill), "￥ 29980.00");
  ASSERT_TRUE(driver->tap(choice(bill, 2)->checkBtn()));
  ASSERT_TRUE(calculated(bill, 2));
  EXPECT_EQ(rest(bill), "￥ 11180.00");
  ASSERT_TRUE(driver->tap(bill.payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; }));
  EXPECT_FALSE(screenshot("bill-desktop-sheet").empty());
  EXPECT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/userpay/order/notify") == 1; })) << [&] {
    std::string log;
    for (auto& r : service().requests()) log += r.method + " " + r.path + "\n";
    return log;
  }();
  // The payment app's success, once the notice was answered, starts the status queries.
  ASSERT_TRUE(waitFor([&] { return driver->isProgressShowing(); }));
  clock().advance(1);
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; }));
  driver->settle();
  for (const char* text : {"买单成功", "商品价格", "￥ 30000.00", "满100.00元减20.00元", "-￥ 20.00", "Orvalo币抵扣",
                           "-￥ 0OB", "Orvalo现金抵用", "-￥ 18800.00", "实付金额", "￥ 11180.00", "总返利", "￥ 300.00",
                           "老街面馆"}) {
    EXPECT_TRUE(driver->hasText(text)) << text << "\n" << driver->describe();
  }
  ASSERT_FALSE(announcements.empty());
  EXPECT_EQ(announcements.back()["status"], "2");
  EXPECT_FALSE(screenshot("bill-demo-result").empty());
}

}  // namespace bill_payment_test
