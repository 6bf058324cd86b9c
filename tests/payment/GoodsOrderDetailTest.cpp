// One goods order of the consumer: header with the countdown to the automatic receipt, rows per
// state, cancel and receipt with their reloads, the phone button, and where going back leads.
#include "model/payment/RKUserProductOrderPayModel.h"
#include "payment/RKPaymentStoryboard.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "tests/payment/PaymentScreenTest.h"

#include <memory>
#include <string>

namespace goods_order_detail_test {

// The order 55 in `status`; `receiptIn` seconds from now until the automatic receipt.
Json detail(const std::string& status, double receiptIn = 0, Json extra = Json::object()) {
  // The sample amounts add up by chance: 30 + 8 - 2.5 = 35.5, the orderAmount. They therefore
  // cannot show whether the screen reads that field or works it out; WhatWasPaidIsTheOrdersAmount
  // uses numbers that can.
  Json result{{"orderStatus", status},
              {"orderNumber", "G55"},
              {"createTime", "1765850400000"},
              {"advertisingTitle", "手工牛轧糖礼盒"},
              {"shopName", "老街面馆"},
              {"shopPhoneNo", "021-63210000"},
              {"commodityPrice", "30"},
              {"commodityMarketPrice", "58"},
              {"commodityExpressPrice", "8"},
              {"orderAmount", "35.5"},
              {"userAccountDeduction", "2.5"},
              {"userOvbDeduction", "300"},
              {"expressCompany", "顺丰速运"},
              {"expressNo", "SF1001"},
              {"userDistrict", Json{{"receiverName", "王小明"}, {"mobileNo", "13800138000"},
                                    {"district", "上海市 上海市 黄浦区"}, {"detailAddress", "南京东路100号"}}}};
  // Zero means the order carries no receiptTime field, not a receipt due now. The field is written
  // as text in milliseconds, hence the factor 1000 on a time in seconds.
  if (receiptIn != 0) {
    result["receiptTime"] = std::to_string(static_cast<long long>((foundation::now() + receiptIn) * 1000));
  }
  // Applied last, so a test can replace any default, receiptTime included. It reaches just the
  // inner orderPaymentResult; a field of the outer record has to be set on the returned Json.
  for (auto& [key, value] : extra.items()) result[key] = value;
  return Json{{"orderId", "55"}, {"orderNo", "G55"}, {"orderPaymentResult", result}};
}

// Each openDetail builds a new navigation stack and replaces the previous one, so a test with
// several screens should finish with one before it opens the next.
class GoodsOrderDetailTest : public paymenttest::PaymentScreenTest {
 protected:
  // The detail pushed over `below` stand-in screens.
  RKUserGoodsOrderDetailViewController& openDetail(const Json& arguments = Json{{"orderId", "55"}}, int below = 1) {
    auto root = std::make_shared<RKBaseController>();
    root->setTitle("宝贝列表");
    stack = std::make_shared<ui::NavigationController>(root);
    for (int i = 1; i < below; ++i) {
      auto more = std::make_shared<RKBaseController>();
      more->setTitle("买单");
      stack->pushViewController(more, false);
    }
    window->setRootViewController(stack);
    driver->settle();
    auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                 RKPaymentStoryboard::kGoodsOrderDetailIdentifier, arguments);
    // GoogleTest's ASSERT macros need a function returning void. This helper returns a reference,
    // so it records a failure with EXPECT and carries on.
    EXPECT_NE(screen, nullptr);
    stack->pushViewController(screen, false);
    driver->settle();
    auto* detail = top<RKUserGoodsOrderDetailViewController>();
    EXPECT_NE(detail, nullptr);
    // The indicator goes away after a failed load as well as a good one, so the failure test can
    // open its screen through here too. The reply must be scripted before this call, because
    // opening the screen starts the load.
    EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
    driver->settle();
    return *detail;
  }

  void script(const Json& reply) {
    // The path is tied to order 55, the id openDetail passes by default. Scripting again while a
    // screen is open sets what its next reload receives.
    service().route("GET", "/v2/api/userProductPay/order/detail/55", devservice::Reply::envelope(reply));
  }

  template <class Cell>
  std::shared_ptr<Cell> cell(RKUserGoodsOrderDetailViewController& screen, int section, int row) {
    // The row is brought into view before its cell is asked for. A row of another cell type comes
    // back as null from the cast, so a wrong section or row shows up as a null pointer.
    screen.tableView()->scrollToRow({section, row}, ui::TableViewScrollPosition::Middle, false);
    driver->settle();
    return std::dynamic_pointer_cast<Cell>(screen.tableView()->cellForRow({section, row}));
  }

  double height(RKUserGoodsOrderDetailViewController& screen, int section) {
    // Reads the laid-out height of the section's first row, so nothing has to be scrolled.
    return screen.tableView()->rectForRow({section, 0}).size.height;
  }

  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(GoodsOrderDetailTest, TheCountdownWordsTheTimeLeftUntilTheAutomaticReceipt) {
  // The odd seconds are slack: 3 days 5 hours carries another 1800 s and the shorter waits 30 s,
  // so a moment passing between script and label does not change the text. Two units are shown
  // from an hour up, minutes alone below that.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {3 * 86400 + 5 * 3600 + 1800, "还剩3天5小时自动确认收货"},
      {2 * 3600 + 30 * 60 + 30, "还剩2小时30分钟自动确认收货"},
      {10 * 60 + 30, "还剩10分钟自动确认收货"},
      {90, "还剩1分钟自动确认收货"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    script(detail("7", c.seconds));
    auto& screen = openDetail();
    auto top = cell<RKGoodsOrderDetailTopCell>(screen, 0, 0);
    ASSERT_NE(top, nullptr);
    EXPECT_FALSE(top->surplusTimeLabel()->isHidden());
    EXPECT_EQ(top->surplusTimeLabel()->text(), c.text);
  }
  // Times no integer holds: the longest wait there is, and a creation time no calendar has.
  script(detail("7", 0, Json{{"receiptTime", "1e300"}, {"createTime", "1e300"}}));
  // The zero argument leaves receiptTime out and the extra fields then put 1e300 in, far beyond a
  // 64-bit integer. Converting such a double directly would be undefined behaviour in C++, so the
  // screen has to limit it first.
  auto& far = openDetail();
  auto top = cell<RKGoodsOrderDetailTopCell>(far, 0, 0);
  ASSERT_NE(top, nullptr);
  // The wait is capped at the largest signed 64-bit number of seconds: 9223372036854775807 / 86400
  // is 106751991167300 days with 55807 s left, which is 15 whole hours.
  EXPECT_EQ(top->surplusTimeLabel()->text(), "还剩106751991167300天15小时自动确认收货");
  EXPECT_EQ(top->orderCreatTimeLabel()->text(), "");
  // The thresholds must be exceeded: a day exactly is still counted in hours.
  EXPECT_EQ(RKGoodsOrderDetailTopCell::countdownText(86400), "还剩24小时0分钟自动确认收货");
  // Exactly one minute is not above the lowest threshold, so there is no text at all. A caller has
  // to handle the empty optional.
  EXPECT_EQ(RKGoodsOrderDetailTopCell::countdownText(60), std::nullopt);
}

TEST_F(GoodsOrderDetailTest, RowsAndTheBottomBarFollowTheState) {
  // State 7 alone has the header of 169 instead of 139, the 30 extra going with the countdown. The
  // address row is 153 high in states 7 and 2 and 100 in the others. State 9 has no text of its
  // own and falls back to an empty label without a bar.
  struct Case {
    const char* status;
    const char* text;
    double header, address;
    const char* button;  // empty: no bottom bar
  } cases[] = {
      {"6", "等待发货", 139, 100, ""}, {"7", "卖家已发货", 169, 153, "确认收货"}, {"2", "交易成功", 139, 153, ""},
      {"1", "支付中", 139, 100, "取消订单"}, {"4", "用户取消", 139, 100, ""},     {"9", "", 139, 100, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Every state gets a receipt time five days ahead, so a hidden countdown must come from the
    // state and not from a missing time.
    script(detail(c.status, 5 * 86400));
    auto& screen = openDetail();
    EXPECT_EQ(screen.title(), "订单详情");
    EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(screen, 0, 0)->orderStatusLabel()->text(), c.text);
    EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(screen, 0, 0)->surplusTimeLabel()->isHidden(), std::string(c.status) != "7");
    EXPECT_EQ(height(screen, 0), c.header);
    EXPECT_EQ(height(screen, 1), c.address);
    const bool bar = !std::string(c.button).empty();
    EXPECT_EQ(screen.bottomView()->isHidden(), !bar);
    EXPECT_EQ(screen.payBtn()->isHidden(), !bar);
    if (bar) {
      EXPECT_EQ(screen.payBtn()->currentTitle(), c.button);
      EXPECT_EQ(screen.bottomViewHeight(), RKUserGoodsOrderDetailViewController::kBottomHeight);
    } else {
      // A hidden bar still has a height of 0.01, so code that asks whether the bar is there should
      // not compare its height with zero.
      EXPECT_EQ(screen.bottomViewHeight(), 0.01);
    }
    if (std::string(c.status) == "7") {
      EXPECT_FALSE(screenshot("goods-order-detail-shipped").empty());
    }
  }
}

TEST_F(GoodsOrderDetailTest, TheHeaderValuesCarryNoCaption) {
  // The inner orderNumber is made to differ from the outer orderNo, which stays G55. The label has
  // to show the outer one.
  script(detail("6", 0, Json{{"orderNumber", "N-1"}, {"userMessage", "请工作日送到"}}));
  auto& screen = openDetail();
  auto top = cell<RKGoodsOrderDetailTopCell>(screen, 0, 0);
  EXPECT_EQ(top->orderNumLabel()->text(), "G55");
  // The label's source is in milliseconds and the formatter takes seconds: 1765850400000 / 1000 =
  // 1765850400. Going through the formatter avoids a fixed date text in the test.
  EXPECT_EQ(top->orderCreatTimeLabel()->text(), Format::formatTimeStamp(1765850400, "yyyy-MM-dd HH:mm"));
  EXPECT_EQ(top->leaveMessageLabel()->text(), "请工作日送到");
  // The captions stand on their own beside them.
  for (const char* caption : {"下单时间", "订单编号", "买家留言"}) EXPECT_TRUE(driver->hasText(caption)) << caption;
}

// "实付款" is the order's amount as the order reports it, not the payment app's part that the
// pay record carries beside it.
TEST_F(GoodsOrderDetailTest, WhatWasPaidIsTheOrdersAmount) {
  // Here the candidates differ: 39.90 + 0 - 5.00 gives 34.90, while orderAmount says 39.90. A
  // screen that subtracted the wallet part would fail the last check.
  Json reply = detail("6", 0, Json{{"orderAmount", "39.90"}, {"userAccountDeduction", "5.00"},
                                   {"commodityPrice", "39.90"}, {"commodityExpressPrice", "0"}});
  // These two belong to the outer pay record, so they are set after detail() has built it; its
  // extra argument would put them into the inner result.
  reply["thirdPaymentAmount"] = "34.90";
  reply["ovPaymentAmount"] = "5.00";
  script(reply);
  auto& screen = openDetail();
  EXPECT_EQ(cell<RKGoodsOrderDetailCommonCell>(screen, 2, 1)->moneyLabel()->text(), "- ￥5.00");
  EXPECT_EQ(cell<RKGoodsOrderDetailMoneyCell>(screen, 2, 3)->realPayMoneyLabel()->text(), "￥39.90");
}

TEST_F(GoodsOrderDetailTest, TheAmountsAndTheGoodsLine) {
  script(detail("6"));
  auto& screen = openDetail();
  auto goods = cell<RKGoodsOrderDetailCell>(screen, 2, 0);
  // The coin part comes from userOvbDeduction and is joined with the price, which arrives as "30"
  // and is written with two decimals.
  EXPECT_EQ(goods->priceLabel()->text(), "300OB+￥30.00");
  EXPECT_EQ(goods->marketPriceLabel()->text(), "￥58.00");
  EXPECT_EQ(goods->shopNameLabel()->text(), "老街面馆");
  auto cash = cell<RKGoodsOrderDetailCommonCell>(screen, 2, 1);
  EXPECT_EQ(cash->titleLabel()->text(), "Orvalo现金抵用");
  EXPECT_EQ(cash->moneyLabel()->text(), "- ￥2.50");
  // The sign is part of the text: the wallet's share in row 1 is taken off with "- ", the freight
  // in row 2 is added with "+ ".
  EXPECT_EQ(cell<RKGoodsOrderDetailCommonCell>(screen, 2, 2)->moneyLabel()->text(), "+ ￥8.00");
  auto money = cell<RKGoodsOrderDetailMoneyCell>(screen, 2, 3);
  EXPECT_EQ(money->realPayMoneyLabel()->text(), "￥35.50");
  EXPECT_EQ(money->ovbPayLabel()->text(), "300OB");
  auto address = cell<RKGoodsOrderDetailAddressCell>(screen, 1, 0);
  // District and street are joined with no separator between them, though the district has spaces
  // of its own.
  EXPECT_EQ(address->addressLabel()->text(), "上海市 上海市 黄浦区南京东路100号");
  EXPECT_EQ(address->expressNoLabel()->text(), "SF1001");
}

TEST_F(GoodsOrderDetailTest, ThePhoneButtonCallsTheShop) {
  script(detail("6"));
  auto& screen = openDetail();
  // The list of dialled numbers is static and may already hold entries, so the test compares
  // against this count instead of zero.
  const size_t before = testsupport::ScreenDriver::dialledNumbers().size();
  ASSERT_TRUE(driver->tap(cell<RKGoodsOrderDetailCell>(screen, 2, 0)->phoneBtn()));
  // The dialler asks first, with the number.
  ASSERT_TRUE(driver->alert());
  EXPECT_EQ(driver->alert()->title(), "021-63210000");
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers().size(), before);
  ASSERT_TRUE(driver->answerAlert("呼叫"));
  ASSERT_EQ(testsupport::ScreenDriver::dialledNumbers().size(), before + 1);
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers().back(), "021-63210000");
  // A shop without a number that can be dialled gets none dialled.
  script(detail("6", 0, Json{{"shopPhoneNo", "javascript:alert(1)"}}));
  // The number belongs to the loaded order, so the new reply needs a new screen.
  auto& other = openDetail();
  ASSERT_TRUE(driver->tap(cell<RKGoodsOrderDetailCell>(other, 2, 0)->phoneBtn()));
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers().size(), before + 1);
  EXPECT_EQ(driver->toast(), RKUserGoodsOrderDetailViewController::kNoPhoneMessage);
}

TEST_F(GoodsOrderDetailTest, CancellingAPaymentUnderWayReloadsTheOrder) {
  script(detail("1"));
  auto& screen = openDetail();
  // In an envelope, code 1 is success and code 0 a failure whose message is toasted.
  service().route("DELETE", "/v2/api/userProductTradeOrder/55", devservice::Reply::envelope(nullptr, 1, "ok"));
  // Scripted before the tap, because the reload follows the cancel without a further step by the
  // test. No alert is answered either: unlike the receipt, cancelling goes out on the tap.
  script(detail("4"));
  ASSERT_TRUE(driver->tap(screen.payBtn()));
  // State 4 has no bottom bar, so its disappearance is the sign that the reloaded order is on
  // screen.
  ASSERT_TRUE(waitFor([&] { return screen.bottomView()->isHidden(); }));
  EXPECT_EQ(service().requestCount("DELETE", "/v2/api/userProductTradeOrder/55"), 1u);
  // One request from opening the screen and one from the reload.
  EXPECT_EQ(service().requestCount("GET", "/v2/api/userProductPay/order/detail/55"), 2u);
  EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(screen, 0, 0)->orderStatusLabel()->text(), "用户取消");
}

TEST_F(GoodsOrderDetailTest, ConfirmingTheReceiptAsksThenReloads) {
  script(detail("7", 3 * 86400));
  auto& screen = openDetail();
  const std::string path = "/v2/api/userProductPay/product/order/receipt/55";
  service().route("POST", path, devservice::Reply::envelope(nullptr, 0, "物流信息未更新"));
  ASSERT_TRUE(driver->tap(screen.payBtn()));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "确认收货？");
  driver->answerAlert("取消");
  // Time is moved on and open answers awaited before counting, so that a request sent by mistake
  // would have arrived and the zero means something.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", path), 0u);
  // A failure toasts and changes nothing.
  ASSERT_TRUE(driver->tap(screen.payBtn()));
  driver->answerAlert("确定");
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "物流信息未更新");
  EXPECT_EQ(screen.payBtn()->currentTitle(), "确认收货");
  clock().advance(3);
  service().route("POST", path, devservice::Reply::envelope(nullptr, 1, "ok"));
  // The new state comes from the reload's reply, since the receipt call itself returns no order.
  script(detail("2"));
  ASSERT_TRUE(driver->tap(screen.payBtn()));
  driver->answerAlert("确定");
  ASSERT_TRUE(waitFor([&] { return screen.bottomView()->isHidden(); }));
  EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(screen, 0, 0)->orderStatusLabel()->text(), "交易成功");
}

TEST_F(GoodsOrderDetailTest, AFailedLoadKeepsWhatWasShown) {
  service().route("GET", "/v2/api/userProductPay/order/detail/55", devservice::Reply::envelope(nullptr, 0, "订单不存在"));
  auto& screen = openDetail();
  EXPECT_EQ(screen.orderDetail(), nullptr);
  EXPECT_TRUE(screen.bottomView()->isHidden());
  // With no order loaded, the header keeps the text that the order list shows for state 0. It is
  // not a state sent by the service.
  EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(screen, 0, 0)->orderStatusLabel()->text(), "等待付款");
}

TEST_F(GoodsOrderDetailTest, BackFromAPaidPurchaseSkipsThePurchase) {
  script(detail("6"));
  // Two screens lie below the detail, so the stack is three deep. Coming from a payment, back
  // drops the purchase as well and leaves 1.
  auto& fromPay = openDetail(Json{{"orderId", "55"}, {"isFromPay", true}}, 2);
  EXPECT_TRUE(fromPay.isFromPay());
  fromPay.onReturnBtnClicked();
  driver->settle();
  EXPECT_EQ(stack->viewControllers().size(), 1u);

  // The same depth without isFromPay: back takes off just the detail and leaves 2.
  auto& fromList = openDetail(Json{{"orderId", "55"}}, 2);
  fromList.onReturnBtnClicked();
  driver->settle();
  EXPECT_EQ(stack->viewControllers().size(), 2u);
}

}  // namespace goods_order_detail_test
