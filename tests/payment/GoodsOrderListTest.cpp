// The consumer's goods orders: rows per state, cancel and receipt from a row, paging, and the
// state an order's detail hands back.
#include "model/payment/RKUserProductTradeOrderModel.h"
#include "payment/RKPaymentStoryboard.h"
#include "payment/RKUserGoodsOrderCell.h"
#include "payment/RKUserGoodsOrderDetailViewController.h"
#include "payment/RKUserGoodsOrderListViewController.h"
#include "shell/RKPagedListController.h"
#include "tests/payment/PaymentScreenTest.h"

#include <memory>
#include <string>

namespace goods_order_list_test {

Json order(const std::string& id, const std::string& status, const std::string& price = "30.00",
           const std::string& fee = "8.00") {
  // orderAmount stays at 38.00 whatever price and fee are passed. It matches the defaults, 30.00 +
  // 8.00, and no longer matches others, which shows whether a row adds up its own total.
  // createTime is finished text here, not milliseconds as in the detail.
  return Json{{"id", id},       {"orderNo", "G" + id},      {"title", "手工牛轧糖礼盒"},
              {"image", ""},    {"commodityPrice", price},   {"commodityExpressPrice", fee},
              {"orderAmount", "38.00"}, {"createTime", "2026-12-13 10:00"}, {"status", status}};
}

Json page(int count, int first = 1) {
  Json content = Json::array();
  // Ids run on from `first`, so page(3, 11) yields 11, 12 and 13 and can follow a page of ten
  // without repeating an id.
  for (int i = 0; i < count; ++i) content.push_back(order(std::to_string(first + i), "6"));
  return Json{{"content", content}};
}

class GoodsOrderListTest : public paymenttest::PaymentScreenTest {
 protected:
  // The list on a stack of its own, as the order screen's stack holds it.
  RKUserGoodsOrderListViewController& openList() {
    // Unless a test routes the list path first, the demo service answers and the list opens with
    // its eight orders.
    auto screen = ui::ScreenFactory::instantiate(RKPaymentStoryboard::kStoryboard,
                                                 RKPaymentStoryboard::kGoodsOrderListIdentifier);
    EXPECT_NE(screen, nullptr);
    auto mine = std::make_shared<RKBaseController>();
    mine->setTitle("我的");
    stack = std::make_shared<ui::NavigationController>(mine);
    window->setRootViewController(stack);
    driver->settle();
    stack->pushViewController(screen, false);
    driver->settle();
    auto* list = top<RKUserGoodsOrderListViewController>();
    EXPECT_NE(list, nullptr);
    // Either outcome ends the wait, so a list whose first load fails does not run into the
    // timeout.
    EXPECT_TRUE(waitFor([&] { return list->paging()->hasLoaded() || list->paging()->lastFailed(); }));
    driver->settle();
    return *list;
  }

  std::shared_ptr<RKUserGoodsOrderCell> row(RKUserGoodsOrderListViewController& list, int index) {
    // Scrolls first so that the row's cell is in view. Call it again after a change of state
    // instead of reading a cell fetched earlier.
    list.tableView()->scrollToRow({0, index}, ui::TableViewScrollPosition::Middle, false);
    driver->settle();
    return std::dynamic_pointer_cast<RKUserGoodsOrderCell>(list.tableView()->cellForRow({0, index}));
  }

  // The first load made by openList is included, so one more request brings the count to 2.
  size_t listRequests() { return service().requestCount("GET", "/v2/api/userProductTradeOrder"); }

  std::shared_ptr<ui::NavigationController> stack;
};

// The demo user has one order in every state.
TEST_F(GoodsOrderListTest, EveryStateHasItsTextAndButton) {
  auto& list = openList();
  ASSERT_EQ(list.dataArr().size(), 8u);
  EXPECT_EQ(list.title(), "宝贝列表");
  EXPECT_FALSE(screenshot("goods-order-list").empty());
  // The wording is the list's own and shorter than the detail's: state 7 reads 已发货 with 收货 here,
  // but 卖家已发货 with 确认收货 there. Changing one screen's texts leaves the other's as they are.
  struct Case {
    const char* status;
    const char* text;
    const char* button;  // empty: hidden
  } cases[] = {{"0", "等待付款", ""}, {"1", "支付中", "取消"},   {"2", "交易成功", ""}, {"3", "超时取消", ""},
               {"4", "用户取消", ""}, {"5", "订单异常", ""}, {"6", "等待发货", ""}, {"7", "已发货", "收货"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    // Rows are found by state, so the demo's order of rows does not matter. A state the demo lacks
    // leaves -1 and stops the test at the check below.
    int index = -1;
    for (size_t i = 0; i < list.dataArr().size(); ++i) {
      if (list.dataArr()[i]->status == c.status) index = static_cast<int>(i);
    }
    ASSERT_GE(index, 0);
    auto cell = row(list, index);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->orderStatusLabel()->text(), c.text);
    EXPECT_EQ(cell->payBtn()->isHidden(), std::string(c.button).empty());
    if (!cell->payBtn()->isHidden()) {
      EXPECT_EQ(cell->payBtn()->currentTitle(), c.button);
    }
  }
}

TEST_F(GoodsOrderListTest, PricesAndTheExpressFeeAreWrittenWithTwoDecimals) {
  // Price and fee come without their decimals, "99.5" and "8", so the two places seen in the row
  // must be added by the screen.
  service().route("GET", "/v2/api/userProductTradeOrder",
                  devservice::Reply::envelope(Json{{"content", Json::array({order("1", "6", "99.5", "8")})}}));
  auto& list = openList();
  auto cell = row(list, 0);
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->priceLabel()->text(), "￥99.50");
  EXPECT_EQ(cell->expressFeeLabel()->text(), "(含运费￥8.00)");
  // 99.50 + 8.00 would be 107.50. The 38.00 shows that the total is taken from orderAmount.
  EXPECT_EQ(cell->totalMoneyLabel()->text(), "￥38.00");
  EXPECT_EQ(cell->orderCreatTimeLabel()->text(), "2026-12-13 10:00");
  EXPECT_EQ(cell->orderNumLabel()->text(), "G1");
}

TEST_F(GoodsOrderListTest, AShortPageEndsTheListAndAFullOneAsksForMore) {
  // Ten rows make a full page, equal to the pageSize checked below, so the list has to assume
  // there is more.
  service().route("GET", "/v2/api/userProductTradeOrder", devservice::Reply::envelope(page(10)));
  auto& list = openList();
  // Replaces the reply before the scroll asks for page 2. Its three rows are appended, 10 + 3 =
  // 13, and being fewer than ten they end the list.
  service().route("GET", "/v2/api/userProductTradeOrder", devservice::Reply::envelope(page(3, 11)));
  driver->scrollToBottom(*list.tableView());
  ASSERT_TRUE(waitFor([&] { return list.dataArr().size() == 13; }));
  EXPECT_EQ(service().lastRequest("/v2/api/userProductTradeOrder")->queryValue("pageNumber"), "2");
  EXPECT_EQ(service().lastRequest("/v2/api/userProductTradeOrder")->queryValue("pageSize"), "10");
  EXPECT_TRUE(list.isNoMoreData());
  driver->scrollToBottom(*list.tableView());
  // Gives a third request time to show up. The count of 2 below then proves that the second scroll
  // sent none.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(listRequests(), 2u);
}

TEST_F(GoodsOrderListTest, ARefreshWhileARequestRunsSendsNoSecond) {
  auto& list = openList();
  // A held reply keeps the request running until release, which opens the window in which the
  // second pull has to be ignored.
  service().route("GET", "/v2/api/userProductTradeOrder", devservice::Reply::envelope(page(2)).held());
  driver->pullDown(*list.tableView());
  // The second pull would prove nothing if the first request had not reached the service yet.
  ASSERT_TRUE(waitForHeld(1));
  driver->pullDown(*list.tableView());
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(listRequests(), 2u);
  service().release("/v2/api/userProductTradeOrder");
  // A refresh replaces the rows: the eight demo orders give way to the two of this page instead of
  // growing to ten.
  ASSERT_TRUE(waitFor([&] { return list.dataArr().size() == 2; }));
  EXPECT_FALSE(driver->isProgressShowing());
}

TEST_F(GoodsOrderListTest, AFailedPageKeepsTheRowsAndToasts) {
  auto& list = openList();
  // Routed after openList, so eight rows are already there to be kept when the refresh fails.
  service().route("GET", "/v2/api/userProductTradeOrder", devservice::Reply::envelope(nullptr, 0, "服务繁忙"));
  driver->pullDown(*list.tableView());
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "服务繁忙");
  EXPECT_EQ(list.dataArr().size(), 8u);
}

TEST_F(GoodsOrderListTest, CancellingAPaymentUnderWayMakesTheRowUserCancelled) {
  auto& list = openList();
  int index = -1;
  for (size_t i = 0; i < list.dataArr().size(); ++i) {
    if (list.dataArr()[i]->status == "1") index = static_cast<int>(i);
  }
  auto cell = row(list, index);
  ASSERT_TRUE(driver->tap(cell->payBtn()));
  // The index found before the tap is used again here, so the cancelled order has to keep its
  // place in the list.
  ASSERT_TRUE(waitFor([&] { return list.dataArr()[index]->status == "4"; }));
  EXPECT_EQ(service().lastRequest("/v2/api/userProductTradeOrder/" + *list.dataArr()[index]->id)->method, "DELETE");
  // The cell is fetched again because the row has changed since the tap.
  cell = row(list, index);
  EXPECT_EQ(cell->orderStatusLabel()->text(), "用户取消");
  EXPECT_TRUE(cell->payBtn()->isHidden());
  EXPECT_FALSE(driver->isProgressShowing());
}

TEST_F(GoodsOrderListTest, ConfirmingTheReceiptAsksFirst) {
  auto& list = openList();
  const int index = 0;  // the demo's newest order is shipped
  ASSERT_EQ(list.dataArr()[index]->status, "7");
  // The path is built once from the order's id and serves to show that refusing the alert posts
  // nothing to it.
  const std::string path = "/v2/api/userProductPay/product/order/receipt/" + *list.dataArr()[index]->id;
  ASSERT_TRUE(driver->tap(row(list, index)->payBtn()));
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_EQ(driver->alert()->title(), "确认收货？");
  EXPECT_FALSE(screenshot("goods-order-receipt-alert").empty());
  driver->answerAlert("取消");
  // Waits out anything still under way, so the zero count is not merely taken too early.
  clock().advance(1);
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("POST", path), 0u);
  EXPECT_EQ(row(list, index)->orderStatusLabel()->text(), "已发货");

  // Refusing the alert must leave the button working, so the same row is tapped a second time.
  ASSERT_TRUE(driver->tap(row(list, index)->payBtn()));
  driver->answerAlert("确定");
  ASSERT_TRUE(waitFor([&] { return list.dataArr()[index]->status == "2"; }));
  auto cell = row(list, index);
  EXPECT_EQ(cell->orderStatusLabel()->text(), "交易成功");
  EXPECT_TRUE(cell->payBtn()->isHidden());
}

TEST_F(GoodsOrderListTest, AFailedCancelLeavesTheRowAndToasts) {
  service().route("GET", "/v2/api/userProductTradeOrder",
                  devservice::Reply::envelope(Json{{"content", Json::array({order("77", "1")})}}));
  // Code 0 refuses the cancel. The row must therefore wait for a good answer before it changes to
  // state 4.
  service().route("DELETE", "/v2/api/userProductTradeOrder/77", devservice::Reply::envelope(nullptr, 0, "订单已支付"));
  auto& list = openList();
  ASSERT_TRUE(driver->tap(row(list, 0)->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "订单已支付");
  EXPECT_EQ(row(list, 0)->orderStatusLabel()->text(), "支付中");
}

// The detail reports the order's state when the user goes back; the row takes it.
TEST_F(GoodsOrderListTest, ComingBackFromADetailShowsItsState) {
  // List and detail disagree on purpose, 6 against 7, so the row's final state tells which of them
  // it came from.
  service().route("GET", "/v2/api/userProductTradeOrder",
                  devservice::Reply::envelope(Json{{"content", Json::array({order("77", "6")})}}));
  service().route("GET", "/v2/api/userProductPay/order/detail/77",
                  devservice::Reply::envelope(Json{{"orderId", "77"},
                                                   {"orderNo", "G77"},
                                                   {"orderPaymentResult", Json{{"orderStatus", "7"}}}}));
  auto& list = openList();
  ASSERT_TRUE(driver->tapRow(*list.tableView(), {0, 0}));
  driver->settle();
  auto* detail = top<RKUserGoodsOrderDetailViewController>();
  ASSERT_NE(detail, nullptr) << driver->topScreenName();
  EXPECT_EQ(detail->orderId(), "77");
  EXPECT_FALSE(detail->isFromPay());
  // The state must have arrived before going back, or there would be nothing to hand over.
  ASSERT_TRUE(waitFor([&] { return detail->orderDetail() != nullptr; }));
  // The swipe is refused; the back button reports.
  EXPECT_FALSE(driver->swipeBack());
  detail->onReturnBtnClicked();
  driver->settle();
  EXPECT_EQ(driver->topScreenName(), "RKUserGoodsOrderListViewController");
  auto cell = row(list, 0);
  // The list's route still answers with state 6, so this text cannot come from a reload of the
  // list.
  EXPECT_EQ(cell->orderStatusLabel()->text(), "已发货");
  EXPECT_FALSE(cell->payBtn()->isHidden());
  EXPECT_EQ(cell->payBtn()->currentTitle(), "收货");
}

}  // namespace goods_order_list_test
