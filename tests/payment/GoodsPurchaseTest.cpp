// Buying goods: the ready-to-pay description, the split with the wallet, the address gate, one
// order at a time, the payment app with the status queries after it, and where each end leads.
#include "model/payment/RKUserProductOrderDetailModel.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "model/payment/RKUserTradeAddressModel.h"
#include "payment/RKAddressViewController.h"
#include "payment/RKOrderStatusPolling.h"
#include "payment/RKPayTheBillCells.h"
#include "payment/RKPaymentStoryboard.h"
#include "payment/RKTimeLimitPayCells.h"
#include "payment/RKTimeLimitPayViewController.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/sdk/DesktopPayment.h"
#include "platform/ui/TextField.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "tests/payment/OrderPaymentSteps.h"
#include "tests/payment/PaymentScreenTest.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

namespace goods_purchase_test {

using ::testing::Contains;

// Without the id the address can be shown but not ordered to: the payment names it by
// userDistrictId alone.
Json address(bool withId = true) {
  Json a{{"receiverName", "王小明"}, {"mobileNo", "13800138000"}, {"district", "上海市 上海市 黄浦区"},
         {"detailAddress", "南京东路100号"}, {"postcode", "200001"}};
  if (withId) a["id"] = "5001";
  return a;
}

// The sums behind the tests: 10.00 goods + 2.50 freight = 12.50, less 6.00 from the wallet leaves
// 6.50 for the payment app. An empty ovbAmount or a null district leaves the field out of the
// reply altogether.
Json description(const std::string& ovbAmount = "5", Json district = address()) {
  Json d{{"advertisingId", "88"}, {"advertisingTitle", "手工牛轧糖礼盒"}, {"advertisingImage", ""},
         {"balance", "6.00"},     {"commodityPrice", "10.00"},          {"commodityExpressPrice", "2.50"},
         {"ovbBalance", "500"},   {"shopName", "老街面馆"}};
  if (!ovbAmount.empty()) d["ovbAmount"] = ovbAmount;
  if (!district.is_null()) d["userDistrict"] = district;
  return d;
}

// A payment reply or a status reply of the order 66 in `status`.
Json orderReply(const std::string& status, const std::string& third) {
  // One shape serves both the payment call and the status query. orderId 66 goes into paths,
  // orderNo G66 is what the payment app and the announcements name. ovPaymentAmount stays 6.00
  // whatever `third` is.
  return Json{{"orderId", "66"},
              {"orderNo", "G66"},
              {"paymentNotifyUrl", "http://127.0.0.1:1/v2/api/userProductPay/notify"},
              {"thirdPaymentAmount", third},
              {"ovPaymentAmount", "6.00"},
              {"orderPaymentResult", Json{{"orderNumber", "G66"}, {"orderStatus", status}}}};
}

// The announcements, the last payment order's fields and the steps through the payment app used
// below are inherited from the base classes.
class GoodsPurchaseTest : public paymenttest::OrderPaymentSteps<paymenttest::PaymentScreenTest> {
 protected:
  // The purchase pushed over a stand-in of the goods detail, as the goods detail pushes it.
  RKTimeLimitPayViewController& openPurchase(const std::string& adId = "88") {
    auto goods = std::make_shared<RKBaseController>();
    goods->setTitle("宝贝详情");
    stack = std::make_shared<ui::NavigationController>(goods);
    window->setRootViewController(stack);
    driver->settle();
    auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                 RKPaymentStoryboard::kTimeLimitPayIdentifier, Json{{"adId", adId}});
    EXPECT_NE(screen, nullptr);
    stack->pushViewController(screen, false);
    driver->settle();
    auto* purchase = top<RKTimeLimitPayViewController>();
    EXPECT_NE(purchase, nullptr) << driver->topScreenName();
    // This covers the opening load, whether it succeeds or fails. A test that needs the split has
    // to wait for it separately, as readyToPay does.
    EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
    driver->settle();
    return *purchase;
  }

  // The scripted goods 88 with a split that leaves `third` for the payment app.
  RKTimeLimitPayViewController& readyToPay(const std::string& third, Json desc = description()) {
    // Both replies are routed before the screen opens, since opening it sends the first request
    // and the split follows from the description.
    service().route("GET", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/88",
                    devservice::Reply::envelope(desc));
    // The service decides the split. The screen takes these three values as they come, so `third`
    // need not agree with the prices in `desc`.
    service().route("GET", "/v2/api/userProductPay/product/order/calculatePayment/88",
                    devservice::Reply::envelope(
                        Json{{"thirdPaymentAmount", third}, {"ovbDeduction", "5"}, {"userAccountDeduction", "6.00"}}));
    auto& purchase = openPurchase();
    // Waits for a split request in the log and for a pay button that takes touches, so a test can
    // tap straight after this call.
    EXPECT_TRUE(waitFor([&] { return calculations() >= 1 && purchase.doneBtn()->isUserInteractionEnabled(); }));
    return purchase;
  }

  template <class Cell>
  std::shared_ptr<Cell> cell(RKTimeLimitPayViewController& screen, int section, int row) {
    screen.tableView()->scrollToRow({section, row}, ui::TableViewScrollPosition::Middle, false);
    driver->settle();
    return std::dynamic_pointer_cast<Cell>(screen.tableView()->cellForRow({section, row}));
  }

  // Counts by the start of the path because it ends in the goods id; rfind with position 0 matches
  // at the beginning only.
  size_t calculations() {
    size_t n = 0;
    for (auto& r : service().requests()) {
      if (r.path.rfind("/v2/api/userProductPay/product/order/calculatePayment/", 0) == 0) ++n;
    }
    return n;
  }
  size_t payments() { return service().requestCount("POST", "/v2/api/userProductPay/product/order/payment"); }
  // The order detail loads through this same path, so once a paid order's detail has opened its
  // own request is counted here too.
  size_t queries() { return service().requestCount("GET", "/v2/api/userProductPay/order/detail/66"); }

  // Answers each status query with the next scripted state ("" fails it).
  void scriptStatus(std::vector<std::string> states) {
    // A list shorter than the number of queries is allowed: {"1"} serves four of them, so the last
    // state goes on answering. These replies say 12.50 for the payment app while the payment reply
    // says 6.50, which keeps the two sources apart.
    OrderPaymentSteps::scriptStatus("/v2/api/userProductPay/order/detail/66", std::move(states),
                                    [](const std::string& state) { return orderReply(state, "12.50"); });
  }

  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(GoodsPurchaseTest, TheGoodsLineWithACoinPart) {
  auto& purchase = readyToPay("6.50");
  EXPECT_EQ(purchase.title(), "买单");
  auto info = purchase.infoCell();
  EXPECT_EQ(info->moneyLabel()->text(), "5OB+￥10.00");
  EXPECT_EQ(info->expressPriceLabel()->text(), "快递￥2.50");
  // Freight is added to the money part alone: 10.00 + 2.50 = 12.50, with the 5 coins standing in
  // front unchanged.
  EXPECT_EQ(info->finalMoneyLabel()->text(), "5OB+￥12.50");
  auto coin = cell<RKFavourableCell>(purchase, 2, 0);
  EXPECT_EQ(coin->favourableTitle()->text(), "  ● O币");
  EXPECT_EQ(coin->favourableDetail()->text(), "支付5O币");
  // The box is neither ticked nor clickable although the coins are paid, so its look must not be
  // read as the coins being left out.
  EXPECT_FALSE(coin->checkBtn()->isEnabled());
  EXPECT_FALSE(coin->checkBtn()->isSelected());
  // The coin part is always paid: a click on the fixed box, or on its row, says so (the click once
  // the progress indicator has faded out: until then the indicator holds the pointer).
  const size_t before = calculations();
  clock().advance(0.5);
  ui::View::finishDrawnAnimations();
  ASSERT_TRUE(driver->longPress(coin->checkBtn(), 0));
  EXPECT_EQ(driver->toast(), RKTimeLimitPayViewController::kCoinFixedMessage);
  // Both clicks give the same words, so the first toast needs time to go before the second one can
  // be checked.
  clock().advance(3);
  ASSERT_TRUE(driver->tapRow(*purchase.tableView(), {2, 0}));
  EXPECT_EQ(driver->toast(), RKTimeLimitPayViewController::kCoinFixedMessage);
  EXPECT_EQ(calculations(), before);
  EXPECT_EQ(purchase.tableView()->rectForRow({2, 0}).size.height, 47);
  auto wallet = cell<RKFavourableCell>(purchase, 2, 1);
  EXPECT_TRUE(wallet->checkBtn()->isSelected());
  EXPECT_EQ(wallet->favourableDetail()->text(), "Orvalo现金抵用(可用6.00元)");
  EXPECT_EQ(purchase.thirdPayMoneyLabel()->text(), "￥6.50");
  auto address = cell<RKTimeLimitPayAddressCell>(purchase, 0, 0);
  EXPECT_TRUE(address->noAddressView()->isHidden());
  EXPECT_EQ(address->addressLab()->text(), "上海市 上海市 黄浦区南京东路100号");
  // The query repeats what the description delivered. The freight changes its name on the way,
  // from commodityExpressPrice to commodityExpressFee.
  auto calc = service().lastRequest("/v2/api/userProductPay/product/order/calculatePayment/88");
  EXPECT_EQ(calc->queryValue("commodityPrice"), "10.00");
  EXPECT_EQ(calc->queryValue("commodityExpressFee"), "2.50");
  EXPECT_EQ(calc->queryValue("ovbAmount"), "5");
  EXPECT_EQ(calc->queryValue("ovbBalance"), "500");
  EXPECT_EQ(calc->queryValue("quantity"), "1");
  EXPECT_EQ(calc->queryValue("balance"), "6.00");
  EXPECT_FALSE(screenshot("goods-purchase").empty());
}

// The split may come as numbers: they show and go back in full, never rounded.
TEST_F(GoodsPurchaseTest, NumericSplitsAreReadExactly) {
  service().route("GET", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/88",
                  devservice::Reply::envelope(description()));
  // These are JSON numbers, not text. Printed with six significant digits, 12345.67 would turn
  // into 12345.7 and 1500000 into 1.5e+06, and the wrong sum would be paid.
  service().route("GET", "/v2/api/userProductPay/product/order/calculatePayment/88",
                  devservice::Reply::envelope(Json{
                      {"thirdPaymentAmount", 12345.67}, {"ovbDeduction", 1500000}, {"userAccountDeduction", 1500000.0}}));
  auto& purchase = openPurchase();
  ASSERT_TRUE(waitFor([&] { return calculations() >= 1 && purchase.doneBtn()->isUserInteractionEnabled(); }));
  EXPECT_EQ(purchase.thirdPaymentAmount(), "12345.67");
  EXPECT_EQ(purchase.ovbDeduction(), "1500000");
  // The value came as 1500000.0, and a whole number must lose its fraction to read the same as the
  // integer form.
  EXPECT_EQ(purchase.userAccountDeduction(), "1500000");
  EXPECT_EQ(purchase.thirdPayMoneyLabel()->text(), "￥12345.67");
  // The description's balance is 6.00, so the amount shown as available is the split's
  // userAccountDeduction. In the other tests both are 6.00 and look alike.
  EXPECT_EQ(cell<RKFavourableCell>(purchase, 2, 1)->favourableDetail()->text(), "Orvalo现金抵用(可用1500000元)");
  service().route("POST", "/v2/api/userProductPay/product/order/payment",
                  devservice::Reply::envelope(orderReply("1", "12345.67")));
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return payments() == 1 && !sdks.payment->orders().empty(); }));
  auto body = service().lastRequest("/v2/api/userProductPay/product/order/payment")->jsonBody();
  ASSERT_TRUE(body);
  // Reading with a text default throws in this JSON library if the field holds a number, so the
  // check also pins that the amounts are sent as strings.
  EXPECT_EQ(body->value("thirdPaymentAmount", ""), "12345.67");
  EXPECT_EQ(body->value("ovbDeduction", ""), "1500000");
  EXPECT_EQ(body->value("userAccountDeduction", ""), "1500000");
  EXPECT_EQ(lastOrderFields()["total_fee"], "12345.67");
}

TEST_F(GoodsPurchaseTest, WithoutACoinPartTheCoinRowIsHidden) {
  auto& purchase = readyToPay("12.50", description(""));
  EXPECT_EQ(purchase.infoCell()->moneyLabel()->text(), "￥10.00");
  EXPECT_EQ(purchase.infoCell()->finalMoneyLabel()->text(), "￥12.50");
  // The row is squeezed to 0.01 instead of being removed, which keeps the wallet at row 1 with
  // coins or without.
  EXPECT_EQ(purchase.tableView()->rectForRow({2, 0}).size.height, 0.01);
  EXPECT_EQ(service().lastRequest("/v2/api/userProductPay/product/order/calculatePayment/88")->queryValue("ovbAmount"), "");
}

TEST_F(GoodsPurchaseTest, TheWalletBoxSendsTheBalanceOrNothing) {
  auto& purchase = readyToPay("6.50");
  ASSERT_TRUE(driver->tap(cell<RKFavourableCell>(purchase, 2, 1)->checkBtn()));
  // Opening the screen made the first calculation, so unticking the box has to bring exactly the
  // second.
  ASSERT_TRUE(waitFor([&] { return calculations() == 2 && purchase.doneBtn()->isUserInteractionEnabled(); }));
  EXPECT_FALSE(purchase.isSelectBalance());
  // An unticked wallet is sent as "0"; the field is not left out.
  EXPECT_EQ(service().lastRequest("/v2/api/userProductPay/product/order/calculatePayment/88")->queryValue("balance"), "0");
  // The scripted split still reports a deduction of 6.00, so the amount disappears because of the
  // box and not because of the reply.
  EXPECT_EQ(cell<RKFavourableCell>(purchase, 2, 1)->favourableDetail()->text(), "Orvalo现金抵用");
  EXPECT_THAT(sdks.analytics->events(), Contains("payment_orvalo"));
  service().route("POST", "/v2/api/userProductPay/product/order/payment",
                  devservice::Reply::envelope(orderReply("1", "12.50")));
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return payments() == 1; }));
  EXPECT_EQ(service().lastRequest("/v2/api/userProductPay/product/order/payment")->jsonBody()->value("balance", ""), "0");
  clock().runPending();

  ASSERT_TRUE(driver->tap(cell<RKFavourableCell>(purchase, 2, 1)->checkBtn()));
  ASSERT_TRUE(waitFor([&] { return calculations() == 3; }));
  // Ticking the box again brings back the full balance from the description, so the "0" sent
  // before must not overwrite it.
  EXPECT_EQ(service().lastRequest("/v2/api/userProductPay/product/order/calculatePayment/88")->queryValue("balance"), "6.00");
}

TEST_F(GoodsPurchaseTest, NoSavedAddressAsksForOne) {
  // No address at all and an address without an id both have to stop the payment.
  for (const Json& district : {Json(), address(false)}) {
    SCOPED_TRACE(district.dump());
    auto& purchase = readyToPay("6.50", description("5", district));
    // This can fail only for the null district, where the empty view must show. For the address
    // without an id the right side is false and either appearance passes.
    EXPECT_FALSE(cell<RKTimeLimitPayAddressCell>(purchase, 0, 0)->noAddressView()->isHidden() && district.is_null());
    ASSERT_TRUE(driver->tap(purchase.doneBtn()));
    EXPECT_EQ(driver->toast(), "请填写地址");
    EXPECT_EQ(payments(), 0u);
    // Lets the toast go before the next round expects the same words.
    clock().advance(3);
  }
}

// The address saved on the address screen comes back to the purchase, which can then pay.
TEST_F(GoodsPurchaseTest, AnAddressSavedOnTheWayMakesPayingPossible) {
  auto& purchase = readyToPay("6.50", description("5", Json()));
  EXPECT_FALSE(cell<RKTimeLimitPayAddressCell>(purchase, 0, 0)->noAddressView()->isHidden());
  EXPECT_FALSE(screenshot("goods-purchase-no-address").empty());
  ASSERT_TRUE(driver->tapRow(*purchase.tableView(), {0, 0}));
  driver->settle();
  auto* editor = top<RKAddressViewController>();
  ASSERT_NE(editor, nullptr) << driver->topScreenName();
  EXPECT_EQ(editor->nameField()->text(), "");
  Json saved = address();
  // The id differs from the 5001 of the usual address, so the payment's userDistrictId at the end
  // shows that the saved reply was used.
  saved["id"] = "7007";
  service().route("POST", "/v2/api/usertrade/order/district", devservice::Reply::envelope(saved));
  driver->type(*editor->nameField(), "王小明");
  driver->type(*editor->phoneField(), "13800138000");
  // The district is set directly, the other fields are typed.
  editor->addressField()->setText("上海市 上海市 黄浦区");
  driver->type(*editor->detailAddressField(), "南京东路100号");
  driver->type(*editor->postcodeField(), "200001");
  editor->p_clickRightBtn();
  // Saving closes the editor by itself; the test taps no back button.
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKTimeLimitPayViewController"; }));
  driver->settle();
  EXPECT_TRUE(cell<RKTimeLimitPayAddressCell>(purchase, 0, 0)->noAddressView()->isHidden());
  EXPECT_EQ(cell<RKTimeLimitPayAddressCell>(purchase, 0, 0)->receiverLab()->text(), "王小明");
  service().route("POST", "/v2/api/userProductPay/product/order/payment",
                  devservice::Reply::envelope(orderReply("1", "6.50")));
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return payments() == 1; }));
  // The purchase was opened without any address, so this id can only have come back from the
  // editor.
  EXPECT_EQ(service().lastRequest("/v2/api/userProductPay/product/order/payment")->jsonBody()->value("userDistrictId", ""),
            "7007");
}

// Nothing left for the payment app and paid: the order's detail, whose back skips the purchase.
TEST_F(GoodsPurchaseTest, NothingLeftAndPaidOpensTheOrderDetail) {
  auto& purchase = readyToPay("0");
  service().route("POST", "/v2/api/userProductPay/product/order/payment", devservice::Reply::envelope(orderReply("6", "0")));
  // The detail that opens next loads the order for itself through this path, so it needs an answer
  // too.
  service().route("GET", "/v2/api/userProductPay/order/detail/66", devservice::Reply::envelope(orderReply("6", "0")));
  driver->type(*purchase.infoCell()->leaveMessageTextField(), "请周末送到");
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKUserGoodsOrderDetailViewController"; }));
  driver->settle();
  auto body = service().lastRequest("/v2/api/userProductPay/product/order/payment")->jsonBody();
  ASSERT_TRUE(body);
  // The whole body is compared, so adding, dropping or renaming a field fails here. Amounts and
  // the quantity are text, the two image sizes are numbers.
  EXPECT_EQ(*body, (Json{{"adId", "88"}, {"quantity", "1"}, {"balance", "6.00"}, {"ovbBalance", "500"},
                         {"ovbDeduction", "5"}, {"paymentPlatform", "0"}, {"thirdPaymentAmount", "0"},
                         {"userAccountDeduction", "6.00"}, {"userMessage", "请周末送到"},
                         {"userDistrictId", "5001"}, {"imageHeight", 156}, {"imageWidth", 156}}));
  // With "0" left, the payment app must not be opened at all.
  EXPECT_TRUE(sdks.payment->orders().empty());
  ASSERT_EQ(announcements.size(), 1u);
  // The id announced is the order number G66, not the orderId 66 that the detail is opened with.
  EXPECT_EQ(announcements[0], (Json{{"id", "G66"}, {"status", "6"}, {"ovPayment", "6.00"}, {"thirdPayment", "0"}}));
  auto* detail = top<RKUserGoodsOrderDetailViewController>();
  EXPECT_TRUE(detail->isFromPay());
  EXPECT_EQ(detail->orderId(), "66");
  EXPECT_FALSE(purchase.doneBtn()->isEnabled());
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->navigationStack(), std::vector<std::string>{"RKBaseController"});
}

TEST_F(GoodsPurchaseTest, NothingLeftButUnpaidShowsTheFailedAlertAndLeaves) {
  auto& purchase = readyToPay("0");
  // The amount left is "0" as before, but the order comes back in state 1. The state decides
  // between detail and alert, not the missing remainder.
  service().route("POST", "/v2/api/userProductPay/product/order/payment", devservice::Reply::envelope(orderReply("1", "0")));
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "订单支付失败,Orvalo余额已冻结");
  EXPECT_EQ(driver->alert()->message(), "可在\"我的Orvalo-我的订单\"中取消订单，解除冻结");
  ASSERT_EQ(announcements.size(), 1u);
  EXPECT_EQ(announcements[0]["status"], "1");
  closeAlertAndExpectLeft();
}

// One order at a time: taps while the payment call runs make no second order.
TEST_F(GoodsPurchaseTest, OneOrderAtATime) {
  auto& purchase = readyToPay("6.50");
  // Held so that the call is still running during the taps below, and failing so that the retry
  // can be checked after the release.
  service().route("POST", "/v2/api/userProductPay/product/order/payment",
                  devservice::Reply::envelope(nullptr, 0, "库存不足").held());
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitForHeld(1));
  EXPECT_TRUE(driver->isProgressShowing());
  EXPECT_FALSE(purchase.doneBtn()->isEnabled());
  // The result is not checked, since the button is disabled and the tap need not land.
  driver->tap(purchase.doneBtn());
  // Calls the handler directly, past the disabled button, so the handler itself has to refuse a
  // second order.
  purchase.clickDoneBtn();
  clock().advance(1);
  EXPECT_EQ(payments(), 1u);
  service().release("/v2/api/userProductPay/product/order/payment");
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "库存不足");
  EXPECT_FALSE(driver->isProgressShowing());
  // A failed call can be tried again.
  EXPECT_TRUE(purchase.doneBtn()->isEnabled());
  // A refused payment call made no order, so listeners are told nothing.
  EXPECT_TRUE(announcements.empty());
}

TEST_F(GoodsPurchaseTest, SomethingLeftGoesToThePaymentAppWithAccountB) {
  auto& purchase = readyToPay("6.50");
  service().route("POST", "/v2/api/userProductPay/product/order/payment", devservice::Reply::envelope(orderReply("1", "6.50")));
  // The second argument keeps the app from having answered when the checks below run, which is why
  // nothing is announced yet.
  sdks.payment->script("9000", 100);
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return !sdks.payment->orders().empty(); }));
  auto fields = lastOrderFields();
  EXPECT_EQ(fields["out_trade_no"], "G66");
  // Subject and body both carry the shop's name; the title of the goods is not sent.
  EXPECT_EQ(fields["subject"], "老街面馆");
  EXPECT_EQ(fields["body"], "老街面馆");
  EXPECT_EQ(fields["notify_url"], "http://127.0.0.1:1/v2/api/userProductPay/notify");
  // The fee has to equal the 6.50 of the payment reply, written exactly as received.
  EXPECT_EQ(fields["total_fee"], "6.50");
  EXPECT_EQ(fields["partner"], "1000000000000002");
  EXPECT_TRUE(lastOrderVerifies());
  EXPECT_TRUE(announcements.empty());
  // Still paying: the button rests.
  EXPECT_FALSE(purchase.doneBtn()->isEnabled());
}

// After the payment app's success the order is asked for with the bill's growing pauses; four
// queries without "6" end with the payment-failed alert. A paid order's detail leads back past the
// purchase, which pays no more.
TEST_F(GoodsPurchaseTest, StatusQueriesBackOffUntilPaidOrFailed) {
  // What listeners get when the last query brought no answer: still unpaid, with both amounts
  // empty because no reply is there to take them from.
  const Json unpaid{{"id", "G66"}, {"status", "1"}, {"ovPayment", ""}, {"thirdPayment", ""}};
  // A failed query uses up a turn but does not end the round, as "paid at the third" shows. The
  // last one decides the announcement: after an answered "1" the amounts are given, after a
  // failure they are empty. The 6.50 announced is not the status reply's 12.50.
  struct Case {
    const char* name;
    std::vector<std::string> states;
    size_t queries;
    bool paid;
    Json announced;  // null: the paid order's
  } cases[] = {
      {"paid at once", {"6"}, 1, true, nullptr},
      {"paid at the third", {"1", "", "6"}, 3, true, nullptr},
      {"never paid", {"1"}, 4, false, Json{{"id", "G66"}, {"status", "1"}, {"ovPayment", "6.00"}, {"thirdPayment", "6.50"}}},
      {"never answered", {""}, 4, false, unpaid},
      {"the last query failed", {"1", "1", "1", ""}, 4, false, unpaid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The list is shared by all cases, and each of them expects exactly one entry.
    announcements.clear();
    auto& purchase = readyToPay("6.50");
    service().route("POST", "/v2/api/userProductPay/product/order/payment",
                    devservice::Reply::envelope(orderReply("1", "6.50")));
    scriptStatus(c.states);
    // Cleared after the purchase is ready and before it pays, so queries() starts at zero for this
    // case.
    service().clearLog();
    sdks.payment->script("9000");
    // A fatal failure inside a helper returns from that helper alone; the macro makes it end the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(payThroughTheApp(purchase.doneBtn()));
    EXPECT_TRUE(driver->isProgressShowing());
    // A paid order's detail may ask for the order at once: the count need only be reached.
    ASSERT_NO_FATAL_FAILURE(passStatusPauses(RKOrderStatusPolling::delays(), c.queries, [&] { return queries(); },
                                             false, [&] { return purchase.retryCount(); },
                                             "RKTimeLimitPayViewController"));
    // A case ends in one of two ways, the alert or another screen on top, and the wait accepts
    // both so the checks below can name the wrong one.
    ASSERT_TRUE(waitFor([&] { return driver->alert() || driver->topScreenName() != "RKTimeLimitPayViewController"; }));
    // Moves well on in time, so a query still planned after the end of the round would go out and
    // spoil the count.
    clock().advance(10);
    // A paid order's detail loads it once more for itself.
    EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
    // Paid at the third query: 3 + 1 = 4. Never paid: 4 + 0 = 4, as no detail opens.
    EXPECT_EQ(queries(), c.queries + (c.paid ? 1 : 0));
    ASSERT_EQ(announcements.size(), 1u);
    if (c.paid) {
      driver->settle();
      auto* detail = top<RKUserGoodsOrderDetailViewController>();
      ASSERT_NE(detail, nullptr) << driver->topScreenName();
      EXPECT_TRUE(detail->isFromPay());
      EXPECT_EQ(announcements.at(0)["status"], "6");
      // The purchase pays no more, whatever leads back to it.
      EXPECT_TRUE(purchase.isPaid());
      EXPECT_FALSE(purchase.doneBtn()->isEnabled());
      // Neither a swipe nor Back leads to the filled purchase: Back returns to the goods.
      EXPECT_FALSE(driver->swipeBack());
      ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
      driver->settle();
      EXPECT_EQ(driver->navigationStack(), std::vector<std::string>{"RKBaseController"});
    } else {
      EXPECT_EQ(announcements.at(0), c.announced);
      ASSERT_NE(driver->alert(), nullptr);
      EXPECT_EQ(driver->alert()->title(), "订单支付失败,Orvalo余额已冻结");
      EXPECT_EQ(driver->alert()->message(), "可在\"我的Orvalo-我的订单\"中取消订单，解除冻结");
      closeAlertAndExpectLeft();
    }
  }
}

TEST_F(GoodsPurchaseTest, ACancelledPaymentAnnouncesUnpaidAndShowsTheFailedAlert) {
  auto& purchase = readyToPay("6.50");
  service().route("POST", "/v2/api/userProductPay/product/order/payment", devservice::Reply::envelope(orderReply("1", "6.50")));
  // The code for a payment the user broke off, where 9000 is the success that starts the status
  // queries.
  sdks.payment->script("6001");
  ASSERT_NO_FATAL_FAILURE(payThroughTheApp(purchase.doneBtn()));
  ASSERT_EQ(announcements.size(), 1u);
  // The amounts are empty although the payment reply had them: without a status reply the
  // announcement carries none.
  EXPECT_EQ(announcements[0], (Json{{"id", "G66"}, {"status", "1"}, {"ovPayment", ""}, {"thirdPayment", ""}}));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), RKTimeLimitPayViewController::kFailedTitle);
  closeAlertAndExpectLeft();
  // A cancelled payment goes straight to the alert and does not ask the service for the order.
  EXPECT_EQ(queries(), 0u);
}

TEST_F(GoodsPurchaseTest, AFailedLoadShowsTheMessageAndEmptyRows) {
  service().route("GET", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/88",
                  devservice::Reply::envelope(nullptr, 0, "商品已下架"));
  // Opened without readyToPay, which would wait for a split that does not come when the
  // description fails.
  auto& purchase = openPurchase();
  EXPECT_EQ(driver->toast(), "商品已下架");
  EXPECT_FALSE(cell<RKTimeLimitPayAddressCell>(purchase, 0, 0)->noAddressView()->isHidden());
  // With no description loaded the price reads as zero with two decimals, and the coin row stays
  // squeezed as for goods without coins.
  EXPECT_EQ(purchase.infoCell()->moneyLabel()->text(), "￥0.00");
  EXPECT_EQ(purchase.tableView()->rectForRow({2, 0}).size.height, 0.01);
  // The load's own message has to go first, or it could be taken for the one about the address.
  clock().advance(3);
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  EXPECT_EQ(driver->toast(), "请填写地址");
}

// The demo as a user runs it: the mall's goods, the desktop payment's sheet, the demo service's
// notice, the order paid.
TEST_F(GoodsPurchaseTest, DemoGoodsBoughtOnTheDesktopSheetEndInThePaidOrder) {
  // Replaces the scripted payment app for this test, so the answer comes from a sheet and not from
  // a script.
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  // Nothing is routed here: description, split, payment and status all come from the demo service.
  auto& purchase = openPurchase("301");
  ASSERT_TRUE(waitFor([&] { return purchase.doneBtn()->isUserInteractionEnabled(); }));
  EXPECT_EQ(purchase.infoCell()->titleLabel()->text(), "手工牛轧糖礼盒");
  EXPECT_EQ(purchase.infoCell()->moneyLabel()->text(), "10OB+￥9.90");
  // Without the wallet cash, the payment app pays the 9.90.
  ASSERT_TRUE(driver->tap(cell<RKFavourableCell>(purchase, 2, 1)->checkBtn()));
  ASSERT_TRUE(waitFor([&] { return purchase.doneBtn()->isUserInteractionEnabled(); }));
  ASSERT_FALSE(purchase.isSelectBalance());
  ASSERT_TRUE(driver->tap(purchase.doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; }));
  EXPECT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  // The service learns of the payment through this notice. Waiting for it first means the status
  // queries that follow can find the order paid.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/userProductPay/notify") == 1; }));
  // The pauses between queries grow, so the clock goes on in steps of one second, ten at most, and
  // stops as soon as the detail is on top.
  for (int i = 0; i < 10 && driver->topScreenName() != "RKUserGoodsOrderDetailViewController"; ++i) {
    clock().advance(1);
    // The result is dropped because the loop's condition asks the same question again.
    waitFor([&] { return driver->topScreenName() == "RKUserGoodsOrderDetailViewController"; });
  }
  driver->settle();
  auto* detail = top<RKUserGoodsOrderDetailViewController>();
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return detail->orderDetail() != nullptr; }));
  driver->settle();
  EXPECT_TRUE(driver->hasText("等待发货"));
  // The detail tells the order's amount as the service reports it, and the coins in OB.
  detail->tableView()->scrollToRow({2, 3}, ui::TableViewScrollPosition::Bottom, false);
  driver->settle();
  auto money = std::dynamic_pointer_cast<RKGoodsOrderDetailMoneyCell>(detail->tableView()->cellForRow({2, 3}));
  ASSERT_NE(money, nullptr);
  ASSERT_NE(detail->orderDetail()->orderPaymentResult, nullptr);
  const auto& orderAmount = detail->orderDetail()->orderPaymentResult->orderAmount;
  ASSERT_TRUE(orderAmount.has_value());
  // The expected text is the service's own string behind the currency sign, so the test does not
  // depend on the demo's price list.
  EXPECT_EQ(money->realPayMoneyLabel()->text(), "￥" + *orderAmount);
  EXPECT_EQ(money->ovbPayLabel()->text(), "10OB");
  EXPECT_FALSE(screenshot("goods-purchase-paid-detail").empty());

  // The order's 10 coins came from the purse the wallet shows, its cash not: the next purchase
  // is offered what is left.
  auto& again = openPurchase("302");
  ASSERT_TRUE(waitFor([&] { return again.doneBtn()->isUserInteractionEnabled(); }));
  ASSERT_TRUE(again.readyToPayOrderDetail());
  // The wallet box was unticked for the first purchase, so the cash is untouched. The coins were
  // fixed and did go: 300 - 10 = 290.
  EXPECT_EQ(again.readyToPayOrderDetail()->balance, "18800.00");
  EXPECT_EQ(again.readyToPayOrderDetail()->ovbBalance, "290");
}

}  // namespace goods_purchase_test
