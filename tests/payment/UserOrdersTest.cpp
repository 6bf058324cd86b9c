// My orders: the go-to-shop list with its states, pay and cancel, the status notice, and the
// order detail with its amounts, time left, cancel, help and customer-service call.
#include "api/RKDataHelper.h"
#include "model/payment/JMVUserTradeOrderModel.h"
#include "payment/JMVGoShopRecordTableViewCell.h"
#include "payment/JMVGoShopRecordViewController.h"
#include "payment/JMVOrderDetailCells.h"
#include "payment/JMVOrderDetailViewController.h"
#include "payment/JMVUserTradeOrderTexts.h"
#include "payment/RKUserOrderViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/sdk/DesktopPayment.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "shell/NSDate+Format.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UIColor+HexString.h"
#include "shell/RKPagedListController.h"
#include "payment/RKPayTheBillCells.h"
#include "payment/RKPayTheBillViewController.h"
#include "tests/payment/PaymentScreenTest.h"

#include <gmock/gmock.h>

#include <optional>

namespace user_orders_test {

using paymenttest::PaymentScreenTest;
using ::testing::Contains;
using Row = JMVGoShopRecordTableViewCell;

// Several tests count the requests to this path before and after a change, which is how they tell
// a row updated in memory from a row that came with a reloaded list.
constexpr const char* kListPath = "/v2/api/usertrade/order";
constexpr const char* kStatusPath = "/v2/api/userpay/order/status";

// The demo orders, newest first.
enum DemoSection { kPaying = 0, kWaiting = 1, kPaid = 2, kClosed = 3, kCancelled = 4, kException = 5 };

// Builds a record with just enough fields to fill a row. An empty amount argument leaves the field
// as the model creates it, so a record without an amount differs from one whose amount is an empty
// text.
std::shared_ptr<JMVUserTradeOrderModel> order(const std::string& status, const std::string& ov = "",
                                              const std::string& third = "") {
  auto o = std::make_shared<JMVUserTradeOrderModel>();
  o->id = "1";
  o->orderNo = "T1";
  o->status = status;
  if (!ov.empty()) o->ovPayment = ov;
  if (!third.empty()) o->thirdPayment = third;
  return o;
}

// One table drives both the row and the detail header, so a state cannot change its words in one
// place and be forgotten in the other. The last line, status "9", stands for any status the app
// doesn't know: the row shows no words, no button and no amount, and the detail gives no pair of
// texts.
TEST(GoShopOrderStatesTest, EachStateHasItsWordsButtonAndAmount) {
  struct Case {
    const char* status;
    const char* rowText;
    const char* button;  // empty: hidden
    bool amount;
    const char* detailTitle;
    const char* detailText;
  } cases[] = {
      {"0", "未支付", "买单", false, "等待买单", nullptr},
      {"1", "支付中", "取消", false, "支付未完成", "Orvalo抵用的现金暂时冻结，取消就可解冻"},
      {"2", "交易成功", "", true, "交易成功", "返利已放入可用收益中"},
      {"3", "超时取消", "", false, "交易关闭", "超时关闭"},
      {"4", "用户取消", "", false, "订单取消", "用户取消"},
      {"5", "交易异常", "", false, "交易异常", ""},
      {"9", "", "", false, nullptr, nullptr},
  };
  // The same cell takes all seven models in turn, as a reused table cell does. Each model must
  // therefore undo what the one before it showed: "2" shows the amount and hides the button, and
  // "3" straight after it must hide the amount again.
  Row cell;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    cell.setModel(order(c.status, "1.5", "3"));
    EXPECT_EQ(cell.statusLabel()->text(), c.rowText);
    EXPECT_EQ(cell.operationButton()->isHidden(), std::string(c.button).empty());
    if (!std::string(c.button).empty()) {
      EXPECT_EQ(cell.operationButton()->currentTitle(), c.button);
    }
    EXPECT_EQ(cell.payMoneyLabel()->isHidden(), !c.amount);
    auto detail = JMVUserTradeOrderTexts::detailStatus(std::string(c.status), std::nullopt, 0);
    // Whether there is a text at all is asserted before the pair is read, since reading an empty
    // optional is undefined. For status "9" both sides are false and the loop goes on with the
    // next case.
    ASSERT_EQ(detail.has_value(), c.detailTitle != nullptr);
    if (!detail) continue;
    EXPECT_EQ(detail->first, c.detailTitle);
    // A null detailText means the text isn't compared, while an empty one must match exactly. The
    // waiting state uses null because its second line is the time left, which the next test
    // checks; the exception state uses "" because its second line has to be empty.
    if (c.detailText) {
      EXPECT_EQ(detail->second, c.detailText);
    }
  }
}

// The two payments are added as numbers, 1.50 + 3.00 = 4.50, and an empty, absent or unreadable
// part counts as zero instead of spoiling the sum. For the time left, an expiry too large for an
// integer is held at the 64-bit maximum: 9223372036854775807 seconds are 2562047788015215 hours
// and 30 minutes.
TEST(GoShopOrderStatesTest, PaidAmountAddsBothPartsAndTimeLeftTruncates) {
  EXPECT_EQ(Row::payMoney(std::string("1.50"), std::string("3.00")), "￥ 4.50");
  EXPECT_EQ(Row::payMoney(std::string(""), std::string("")), "￥ 0.00");
  EXPECT_EQ(Row::payMoney(std::nullopt, std::string("abc")), "￥ 0.00");
  // The current time is in seconds with a fraction, while an order's expiry is a text of
  // milliseconds. The lambda below makes the second from the first, so expiry(59) gives
  // "1700000059250".
  const double now = 1700000000.25;
  auto expiry = [&](double secondsLeft) { return std::to_string(static_cast<long long>((now + secondsLeft) * 1000)); };
  // 9359 seconds are 2 hours, 35 minutes and 59 seconds. The odd seconds are dropped, not rounded
  // up to 36 minutes, and for the same reason 59 seconds alone read as 0 hours and 0 minutes.
  EXPECT_EQ(JMVUserTradeOrderTexts::timeLeftText(expiry(2 * 3600 + 35 * 60 + 59), now), "剩余2小时35分订单自动取消");
  EXPECT_EQ(JMVUserTradeOrderTexts::timeLeftText(expiry(59), now), "剩余0小时0分订单自动取消");
  // Past the expiry while the list still says waiting: nothing left, never a negative time.
  EXPECT_EQ(JMVUserTradeOrderTexts::timeLeftText(expiry(-3600), now), "剩余0小时0分订单自动取消");
  EXPECT_EQ(JMVUserTradeOrderTexts::timeLeftText(std::nullopt, now), "剩余0小时0分订单自动取消");
  // An expiry no integer holds: the longest time there is.
  EXPECT_EQ(JMVUserTradeOrderTexts::timeLeftText(std::string("1e300"), now), "剩余2562047788015215小时30分订单自动取消");
}

// Opens the orders screen on a navigation stack of its own and reaches its rows and details as a
// user would. Each order is a section of the table with its row at index 0, so the helpers take a
// section number, and the DemoSection values name the sections.
class UserOrdersTest : public PaymentScreenTest {
 protected:
  // Creates the screen through the factory, as the app's navigation does, and pushes it over a
  // placeholder root so that there is something to go back to. The local pointer ends with this
  // method; the returned reference stays good because the stack holds the screen.
  RKUserOrderViewController& openOrders() {
    auto screen = ui::ScreenFactory::instantiate("RKPayment", "RKUserOrderViewController");
    auto* orders = dynamic_cast<RKUserOrderViewController*>(screen.get());
    EXPECT_NE(orders, nullptr);
    stack = std::make_shared<ui::NavigationController>(RKMainStoryboard::placeholderScreen("我的"));
    window->setRootViewController(stack);
    driver->settle();
    stack->pushViewController(screen, true);
    driver->settle();
    // The list's reply arrives asynchronously, so rows may be read only after this wait. It covers
    // the go-to-shop page alone; the goods page may still be loading when the method returns.
    EXPECT_TRUE(waitFor([&] { return orders->goShopPage()->pager()->hasLoaded(); }));
    driver->settle();
    return *orders;
  }
  JMVGoShopRecordViewController& list(RKUserOrderViewController& orders) { return *orders.goShopPage(); }
  // Scrolls the section to the top first, so that its row is on screen when its cell is asked for.
  // Ask again after anything that may reload the table, because an earlier pointer may no longer
  // be the cell on show.
  std::shared_ptr<Row> row(RKUserOrderViewController& orders, int section) {
    auto& table = *list(orders).tableView();
    table.scrollToRow({section, 0}, ui::TableViewScrollPosition::Top, false);
    driver->settle();
    return std::dynamic_pointer_cast<Row>(table.cellForRow({section, 0}));
  }
  // Taps the row and waits until the status reply is in, so callers see the final rows of the
  // detail and not the ones shown before the reply. It can't be used where that request fails,
  // since statusData then stays null and the wait runs out.
  JMVOrderDetailViewController& openDetail(RKUserOrderViewController& orders, int section) {
    auto& table = *list(orders).tableView();
    row(orders, section);
    EXPECT_TRUE(driver->tapRow(table, {section, 0}));
    driver->settle();
    auto* detail = top<JMVOrderDetailViewController>();
    EXPECT_NE(detail, nullptr);
    EXPECT_TRUE(waitFor([&] { return !detail->statusData().is_null(); }));
    driver->settle();
    return *detail;
  }
  // Reads the amount rows of section 2 as "title|amount". Row 0 is the shop and is skipped, so 8
  // rows give 7 texts. A cell of another class yields "?", which shows up in the comparison at its
  // own place instead of shifting the rest.
  std::vector<std::string> sectionTexts(JMVOrderDetailViewController& detail, int rows) {
    std::vector<std::string> texts;
    for (int r = 1; r < rows; ++r) {
      auto cell = std::dynamic_pointer_cast<JMVOrderDetailTitleDescCell>(detail.tableView()->cellForRow({2, r}));
      texts.push_back(cell ? cell->titleLabel()->text() + "|" + cell->descLabel()->text() : "?");
    }
    return texts;
  }
  std::shared_ptr<ui::NavigationController> stack;
};

// The rows are compared in list order, which isn't the order of the status codes: the sections
// hold the codes 1, 0, 2, 3, 4 and 5.
TEST_F(UserOrdersTest, OpeningShowsTheGoShopOrdersInEveryStateAndLoadsTheGoodsPageToo) {
  auto& orders = openOrders();
  EXPECT_EQ(orders.segmentControl()->selectedSegmentIndex(), 0);
  EXPECT_EQ(orders.currentPage(), orders.goShopPage());
  EXPECT_TRUE(orders.goodsPage()->view()->isHidden());
  auto sent = service().lastRequest(kListPath);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->queryValue("pageNumber"), "1");
  EXPECT_EQ(sent->queryValue("pageSize"), "10");
  EXPECT_EQ(sent->queryValue("imageHeight"), "156");
  EXPECT_EQ(sent->queryValue("imageWidth"), "156");
  ASSERT_EQ(list(orders).dataSource().size(), 6u);
  EXPECT_TRUE(list(orders).noDataLabel()->isHidden());
  screenshot("user_orders_goshop");

  const char* expected[] = {"支付中", "未支付", "交易成功", "超时取消", "用户取消", "交易异常"};
  for (int section = 0; section < 6; ++section) {
    auto cell = row(orders, section);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->statusLabel()->text(), expected[section]);
  }
  // The row's amount is the sum of what the detail of this order lists apart: 45.00 of Orvalo cash
  // and 65.20 paid, together 110.20.
  auto paid = row(orders, kPaid);
  EXPECT_EQ(paid->orderNumberLabel()->text(), "订单号:T201605010001");
  EXPECT_EQ(paid->payMoneyLabel()->text(), "￥ 110.20");
  EXPECT_EQ(paid->shopNameLabel()->text(), "老街面馆");
  // The creation time is a text of milliseconds, hence the division by 1000. The expected text
  // comes from the same formatter as the row's, so the test holds in whatever time zone it runs.
  EXPECT_EQ(paid->timeLabel()->text(),
            Format::formatTimeStamp(std::stod(*list(orders).dataSource()[kPaid]->createTime) / 1000, "yyyy-MM-dd HH:mm:ss"));

  // Selecting the shown segment again changes nothing; the goods page keeps its place. (The goods
  // page's own first request may still be on its way, so only the shown list's are counted.)
  const auto requests = service().requests("GET", kListPath).size();
  orders.segmentControl()->tapSegment(0);
  driver->settle();
  EXPECT_EQ(orders.currentPage(), orders.goShopPage());
  EXPECT_EQ(service().requests("GET", kListPath).size(), requests);
  orders.segmentControl()->tapSegment(1);
  driver->settle();
  EXPECT_EQ(orders.currentPage(), orders.goodsPage());
  EXPECT_FALSE(orders.goodsPage()->view()->isHidden());
  EXPECT_TRUE(orders.goShopPage()->view()->isHidden());
  orders.segmentControl()->tapSegment(0);
  driver->settle();
  EXPECT_EQ(orders.currentPage(), orders.goShopPage());
  EXPECT_EQ(list(orders).dataSource().size(), 6u);
}

TEST_F(UserOrdersTest, AStatusNoticeUpdatesTheRowOfItsOrderNumber) {
  auto& orders = openOrders();
  auto& page = list(orders);
  // Keeps a share of the old record. Comparing pointers later tells whether the list still holds
  // that record, and its fields tell whether the record itself was written to.
  const auto before = page.dataSource()[kWaiting];
  const auto listRequests = service().requests("GET", kListPath).size();
  // Although the field is called "id", the notice carries the order number, such as T201604280007,
  // and not the order id 9002 that the service paths use.
  auto notify = [](const std::string& no, const std::string& status, const std::string& ov, const std::string& third) {
    foundation::NotificationCenter::defaultCenter().postNotification(
        "NOTIFICATION_ORDERSTATUS_UPDATE", nullptr,
        Json{{"id", no}, {"status", status}, {"ovPayment", ov}, {"thirdPayment", third}});
  };
  // A notice for a number the list doesn't hold must leave the neighbouring record the very same
  // object, not an equal copy.
  notify("T-not-listed", "2", "1.50", "3.00");
  EXPECT_EQ(page.dataSource()[kWaiting], before);

  notify("T201604280007", "2", "1.50", "3.00");
  driver->settle();
  auto cell = row(orders, kWaiting);
  EXPECT_EQ(cell->statusLabel()->text(), "交易成功");
  EXPECT_FALSE(cell->payMoneyLabel()->isHidden());
  EXPECT_EQ(cell->payMoneyLabel()->text(), "￥ 4.50");
  EXPECT_TRUE(cell->operationButton()->isHidden());
  EXPECT_TRUE(driver->hasText("￥ 4.50"));
  // The record was replaced by an updated copy.
  EXPECT_NE(page.dataSource()[kWaiting], before);
  // The old record still says "0". Whoever holds it, such as an open detail, doesn't see it change
  // underneath.
  EXPECT_EQ(before->status, "0");
  screenshot("user_orders_notice");

  // A second notice replaces the amounts of the first. Empty amounts therefore end as 0.00 and the
  // 4.50 shown before doesn't linger.
  notify("T201604280007", "2", "", "");
  driver->settle();
  EXPECT_EQ(row(orders, kWaiting)->payMoneyLabel()->text(), "￥ 0.00");
  EXPECT_EQ(service().requests("GET", kListPath).size(), listRequests);
}

// The refusal comes first, because a cancelled row no longer has a button to tap. The count of
// list requests is taken after opening, so the equality at the end proves that the row was changed
// in place.
TEST_F(UserOrdersTest, CancellingFromTheRowMarksItCancelledWithoutReloadingTheList) {
  auto& orders = openOrders();
  const auto listRequests = service().requests("GET", kListPath).size();
  auto cell = row(orders, kPaying);
  ASSERT_EQ(cell->operationButton()->currentTitle(), "取消");

  // A refused cancel shows the service's words and changes nothing.
  const auto demoCancel = service().handlerFor("POST", "/v2/api/usertrade/order/cancel/*");
  ASSERT_TRUE(demoCancel);
  // Status 0 in the envelope means the service refused, even though the request itself was
  // answered. The message beside it is what the toast has to show.
  service().route("POST", "/v2/api/usertrade/order/cancel/*", devservice::Reply::envelope(nullptr, 0, "订单正在支付，请稍后"));
  ASSERT_TRUE(driver->tap(cell->operationButton()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "订单正在支付，请稍后");
  EXPECT_EQ(row(orders, kPaying)->statusLabel()->text(), "支付中");
  clock().advance(3);

  service().route("POST", "/v2/api/usertrade/order/cancel/*", demoCancel);
  // The demo's own handler is back in place, so this cancel goes through. The cell is fetched
  // again because the table may have rebuilt it since the refusal.
  cell = row(orders, kPaying);
  ASSERT_TRUE(driver->tap(cell->operationButton()));
  // Waits for the record and not for the label: the status turns to "4" when the reply arrives,
  // and the row is drawn from the record afterwards.
  ASSERT_TRUE(waitFor([&] { return list(orders).dataSource()[kPaying]->status == "4"; }));
  driver->settle();
  EXPECT_EQ(service().lastRequest("/v2/api/usertrade/order/cancel/8101")->method, "POST");
  cell = row(orders, kPaying);
  EXPECT_EQ(cell->statusLabel()->text(), "用户取消");
  EXPECT_TRUE(cell->operationButton()->isHidden());
  EXPECT_EQ(service().requests("GET", kListPath).size(), listRequests);
  EXPECT_THAT(sdks.analytics->events(), Contains("ov_orderlist_cancel"));
}

TEST_F(UserOrdersTest, RowPayOpensTheBillOfThatOrder) {
  // The screen factory keeps the lambda, so the list of arguments is shared with it and not
  // captured by reference. The lambda can then never write to a local that is gone.
  auto opened = std::make_shared<std::vector<Json>>();
  // The real bill is replaced by a placeholder that records how it was opened. The test is about
  // the arguments the row passes, so the bill's own requests must not get in the way.
  ui::ScreenFactory::unregisterScreen("RKPayment", "RKPayTheBillViewController");
  ui::ScreenFactory::registerScreenWithArguments("RKPayment", "RKPayTheBillViewController", [opened](const Json& a) {
    opened->push_back(a);
    return RKMainStoryboard::placeholderScreen("买单");
  });
  auto& orders = openOrders();
  auto cell = row(orders, kWaiting);
  ASSERT_EQ(cell->operationButton()->currentTitle(), "买单");
  ASSERT_TRUE(driver->tap(cell->operationButton()));
  driver->settle();
  ASSERT_EQ(opened->size(), 1u);
  EXPECT_EQ((*opened)[0].value("orderId", ""), "9002");
  EXPECT_EQ(driver->topScreen()->title(), "买单");
  EXPECT_THAT(sdks.analytics->events(), Contains("ov_orderlist_payment"));
}

// Follows one payment through four screens: list, detail, bill and result. The row must turn paid
// without a reload, and a later reload must agree with it.
TEST_F(UserOrdersTest, PayingFromTheDetailEndsOnTheResultAndBackOnTheListWithTheRowPaid) {
  // This payment provider asks through an action sheet, which the test answers below. It has to be
  // installed before the bill asks for a payment.
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  auto& orders = openOrders();
  auto& detail = openDetail(orders, kWaiting);
  ASSERT_EQ(detail.commentButton()->currentTitle(), "买单");
  ASSERT_TRUE(driver->tap(detail.commentButton()));
  driver->settle();
  auto* bill = top<RKPayTheBillViewController>();
  ASSERT_NE(bill, nullptr) << driver->topScreenName();
  EXPECT_EQ(bill->orderId(), "9002");
  EXPECT_THAT(sdks.analytics->events(), Contains("ov_orderdetail_payment"));
  // The bill shows its progress indicator while it loads, so the amount is typed only after that
  // has gone.
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
  driver->type(*bill->payableCell()->payableField(), "100");
  // Tapping beside the field ends its editing, and that starts the calculation for the typed
  // amount.
  driver->tapBackground();
  // Both halves are needed. isCalculating is also false before the calculation starts, so without
  // the request count the wait could end too early.
  ASSERT_TRUE(waitFor([&] {
    return service().requestCount("GET", "/v2/api/userpay/order/calculatePayment/9002") > 0 && !bill->isCalculating();
  }));
  driver->settle();
  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; }));
  ASSERT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/userpay/order/notify") == 1; }));
  // After the notice to the service the bill keeps its progress indicator until the test clock
  // moves. Without the second given below, the result screen wouldn't open.
  ASSERT_TRUE(waitFor([&] { return driver->isProgressShowing(); }));
  clock().advance(1);
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; }));
  driver->settle();
  screenshot("user_order_paid_result");

  // Back from the result skips the bill and the detail.
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &orders);
  auto cell = row(orders, kWaiting);
  EXPECT_EQ(cell->statusLabel()->text(), "交易成功");
  // 100 was typed, and the order's privilege 满100减20 takes 20 off, which leaves 80.00.
  EXPECT_EQ(cell->payMoneyLabel()->text(), "￥ 80.00");
  EXPECT_TRUE(cell->operationButton()->isHidden());
  screenshot("user_orders_after_payment");

  // The service agrees: a refresh keeps the order paid.
  list(orders).p_loadData();
  // Without this wait the next checks would read the rows from before the refresh and prove
  // nothing about the service.
  ASSERT_TRUE(waitFor([&] { return !list(orders).pager()->isLoading(); }));
  driver->settle();
  EXPECT_EQ(list(orders).dataSource()[kWaiting]->status, "2");
  EXPECT_EQ(row(orders, kWaiting)->statusLabel()->text(), "交易成功");
}

// The payment app took the money but the last status query failed: the row must not go on
// offering "买单" (a second payment). The bill announces the order as under way, and the row reads
// "支付中" with "取消", which frees what the order holds.
TEST_F(UserOrdersTest, AFailedLastStatusQueryLeavesTheRowPayingWithCancel) {
  // Starts from the row instead of the detail, so closing the bill leads directly back to the
  // list.
  auto& orders = openOrders();
  auto cell = row(orders, kWaiting);
  ASSERT_EQ(cell->statusLabel()->text(), "未支付");
  ASSERT_TRUE(driver->tap(cell->operationButton()));
  driver->settle();
  auto* bill = top<RKPayTheBillViewController>();
  ASSERT_NE(bill, nullptr) << driver->topScreenName();
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
  driver->type(*bill->payableCell()->payableField(), "100");
  driver->tapBackground();
  ASSERT_TRUE(waitFor([&] {
    return service().requestCount("GET", "/v2/api/userpay/order/calculatePayment/9002") > 0 && !bill->isCalculating();
  }));
  // The payment app reports success; the service cannot be asked.
  service().route("GET", kStatusPath, devservice::Reply::envelope(nullptr, 0, "服务器繁忙"));
  sdks.payment->script("9000");
  ASSERT_TRUE(driver->tap(bill->payBtn()));
  ASSERT_TRUE(waitFor([&] { return sdks.payment->orders().size() == 1; }));
  // Runs what is already due on the test clock, so that the payment app's answer reaches the bill
  // before the first pause is counted.
  clock().runPending();
  // Each query after its pause, the next one's pause counted from the failed answer.
  int asked = 0;
  // The clock may move on only after the failed answer is in, because the next pause starts from
  // there; advancing by the whole sum at once would miss queries. After the last query there is no
  // further retry to count, so the wait also ends when the alert appears.
  for (double pause : RKPayTheBillViewController::statusQueryDelays()) {
    clock().advance(pause);
    ++asked;
    ASSERT_TRUE(waitFor([&] { return bill->retryCount() >= asked || driver->alert(); }));
  }
  EXPECT_EQ(service().requestCount("GET", kStatusPath), 4u);
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), RKPayTheBillViewController::kFailedTitle);
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &orders);
  cell = row(orders, kWaiting);
  EXPECT_EQ(cell->statusLabel()->text(), "支付中");
  EXPECT_FALSE(cell->operationButton()->isHidden());
  EXPECT_EQ(cell->operationButton()->currentTitle(), "取消");
  EXPECT_FALSE(screenshot("user_orders_after_unconfirmed_payment").empty());
}

// The figures add up: 10% off 128.00 is 12.80, and 128.00 - 12.80 - 5.00 - 45.00 = 65.20. The
// coins are listed among the deductions but aren't part of that sum.
TEST_F(UserOrdersTest, APaidOrderShowsItsAmountsAndTheRebateLast) {
  auto& orders = openOrders();
  auto& detail = openDetail(orders, kPaid);
  EXPECT_EQ(detail.title(), "详情");
  auto sent = service().lastRequest(kStatusPath);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->queryValue("orderId"), "8102");
  EXPECT_EQ(sent->queryValue("imageHeight"), "156");
  EXPECT_TRUE(detail.bottomView()->isHidden());
  // With the button bar hidden, the table has to reach the bottom edge of the view and not leave
  // the bar's strip empty.
  EXPECT_DOUBLE_EQ(detail.tableView()->frame().maxY(), detail.view()->bounds().height());
  EXPECT_TRUE(driver->hasText("交易成功"));
  EXPECT_TRUE(driver->hasText("返利已放入可用收益中"));
  EXPECT_TRUE(driver->hasText("到店号:T201605010001"));
  // The shop row, price, two privileges, coins, cash, paid and the rebate.
  ASSERT_EQ(detail.tableView()->numberOfRows(2), 8);
  EXPECT_THAT(sectionTexts(detail, 8),
              ::testing::ElementsAre("商品价格|￥ 128.00", "到店消费满50元享9折|-￥ 12.80", "会员日再减5元|-￥ 5.00",
                                     "Orvalo币抵用|-￥ 500OB", "Orvalo现金抵用|-￥ 45.00", "实付金额|￥ 65.20",
                                     "总返利|￥ 1.28"));
  // The last row is taller than the amount rows above it, 45 against 25. Both heights are checked
  // so that the larger one stays with the rebate and doesn't spread to the others.
  EXPECT_DOUBLE_EQ(detail.tableView()->rectForRow({2, 7}).height(), 45);
  EXPECT_DOUBLE_EQ(detail.tableView()->rectForRow({2, 6}).height(), 25);
  auto rebate = std::dynamic_pointer_cast<JMVUserOrderResultBottomTableViewCell>(detail.tableView()->cellForRow({2, 7}));
  ASSERT_NE(rebate, nullptr);
  EXPECT_FALSE(rebate->questionBtn()->isHidden());
  EXPECT_EQ(rebate->descLabel()->textColor(), HexString::colorWithHexString("#e3383e"));
  screenshot("user_order_detail_paid");

  // The rebate's question opens the rebate explanation.
  ASSERT_TRUE(driver->tap(rebate->questionBtn()));
  driver->settle();
  EXPECT_THAT(sdks.analytics->events(), Contains("ov_orderdetail_cashbackinfo"));
  EXPECT_EQ(driver->topScreenName(), "JMVQuestionViewController");
}

TEST_F(UserOrdersTest, AWaitingOrderShowsItsTimeLeftAndPrivileges) {
  auto& orders = openOrders();
  auto& detail = openDetail(orders, kWaiting);
  EXPECT_TRUE(driver->hasText("等待买单"));
  EXPECT_TRUE(driver->hasText("剩余2小时35分订单自动取消"));
  EXPECT_FALSE(detail.bottomView()->isHidden());
  EXPECT_EQ(detail.commentButton()->currentTitle(), "买单");
  // An order not yet paid has no amounts, so the section holds the shop row and one row per
  // privilege, here a single one.
  ASSERT_EQ(detail.tableView()->numberOfRows(2), 2);
  auto privilege = std::dynamic_pointer_cast<JMVOrderDetailBottomTableViewCell>(detail.tableView()->cellForRow({2, 1}));
  ASSERT_NE(privilege, nullptr);
  EXPECT_EQ(privilege->privilegeLabel()->text(), "开业期间全场满100减20");
  screenshot("user_order_detail_waiting");
}

TEST_F(UserOrdersTest, CancellingInTheDetailGoesBackToTheListWithTheRowCancelled) {
  auto& orders = openOrders();
  auto& detail = openDetail(orders, kPaying);
  EXPECT_TRUE(driver->hasText("支付未完成"));
  // This local hides the fixture's top<>() for the rest of the test, so the screens below are
  // reached through the driver.
  auto top = std::dynamic_pointer_cast<JMVOrderDetailTopTableViewCell>(detail.tableView()->cellForRow({0, 0}));
  ASSERT_NE(top, nullptr);
  EXPECT_FALSE(top->questionBtn()->isHidden());
  EXPECT_TRUE(top->contactButton()->isHidden());
  // Before the reply: five empty amount rows; after it one per amount.
  EXPECT_EQ(detail.tableView()->numberOfRows(2), 1 + 6);
  screenshot("user_order_detail_paying");
  ASSERT_EQ(detail.commentButton()->currentTitle(), "取消");
  ASSERT_TRUE(driver->tap(detail.commentButton()));
  // Compares addresses only. Once the detail is popped it may be destroyed, so nothing may be read
  // through the reference after this point.
  ASSERT_TRUE(waitFor([&] { return driver->topScreen() != &detail; }));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &orders);
  EXPECT_EQ(row(orders, kPaying)->statusLabel()->text(), "用户取消");
  EXPECT_THAT(sdks.analytics->events(), Contains("ov_orderdetail_cancel"));
  // The service kept it.
  EXPECT_EQ(service().lastRequest("/v2/api/usertrade/order/cancel/8101")->method, "POST");
}

TEST_F(UserOrdersTest, AnExceptionOrderOffersCustomerServiceAfterAConfirmation) {
  auto& orders = openOrders();
  auto& detail = openDetail(orders, kException);
  auto top = std::dynamic_pointer_cast<JMVOrderDetailTopTableViewCell>(detail.tableView()->cellForRow({0, 0}));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->orderStatusLabel()->text(), "交易异常");
  EXPECT_EQ(top->descriptionLabel()->text(), "");
  EXPECT_FALSE(top->contactButton()->isHidden());
  EXPECT_TRUE(detail.bottomView()->isHidden());
  screenshot("user_order_detail_exception");
  // The dialled numbers belong to a shared object and may hold calls from before this test, so the
  // checks count from here and not from zero.
  const auto dialled = sdk::SystemActions::shared().dialledNumbers().size();

  ASSERT_TRUE(driver->tap(top->contactButton()));
  driver->settle();
  ASSERT_NE(driver->alert(), nullptr);
  EXPECT_TRUE(driver->hasText("400-820-8820"));
  screenshot("user_order_detail_call");
  ASSERT_TRUE(driver->answerAlert("取消"));
  EXPECT_EQ(sdk::SystemActions::shared().dialledNumbers().size(), dialled);

  ASSERT_TRUE(driver->tap(top->contactButton()));
  driver->settle();
  ASSERT_TRUE(driver->answerAlert("呼叫"));
  ASSERT_EQ(sdk::SystemActions::shared().dialledNumbers().size(), dialled + 1);
  EXPECT_EQ(sdk::SystemActions::shared().dialledNumbers().back(), "400-820-8820");
  EXPECT_THAT(sdks.analytics->events(), Contains("ov_orderdetail_service"));
}

// A failed status request stays silent: no toast, and the detail goes on with the record it got
// from the list. The steps of openDetail are repeated by hand because that helper waits for a
// reply that never succeeds here.
TEST_F(UserOrdersTest, WithoutAStatusReplyTheDetailShowsWhatTheListGave) {
  service().route("GET", kStatusPath, devservice::Reply::envelope(nullptr, 0, "服务繁忙"));
  auto& orders = openOrders();
  auto& table = *list(orders).tableView();
  row(orders, kPaid);
  ASSERT_TRUE(driver->tapRow(table, {kPaid, 0}));
  driver->settle();
  auto* detail = top<JMVOrderDetailViewController>();
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(waitFor([&] { return !service().requests("GET", kStatusPath).empty(); }));
  clock().advance(1);
  driver->settle();
  EXPECT_FALSE(driver->toast().has_value());
  EXPECT_TRUE(driver->hasText("交易成功"));
  EXPECT_TRUE(driver->hasText("老街面馆"));
  // The shop row and the five empty amount rows that stand there until a status reply replaces
  // them.
  EXPECT_EQ(detail->tableView()->numberOfRows(2), 6);
}

// The list asks for more only when pulled past its end, which the wheel never scrolls to: the
// wheel turned on at the end is that pull, one request at a time.
TEST_F(UserOrdersTest, TheWheelAtTheEndOfTheListAsksForTheNextPage) {
  auto& orders = openOrders();
  auto& page = list(orders);
  auto table = page.tableView();
  // Turns the wheel until the offset reaches its maximum. The limit of 60 makes a table that never
  // gets there fail in the checks below instead of looping for ever.
  for (int turn = 0; turn < 60 && table->contentOffset().y < table->maximumContentOffset().y; ++turn) {
    ASSERT_TRUE(driver->wheelNotches(table, 1));
  }
  // Without this a list that fits the screen would skip the loop and still pass. The next check
  // then shows that arriving at the end is not yet a pull.
  ASSERT_GT(table->contentOffset().y, 0);
  ASSERT_EQ(service().requests("GET", kListPath).size(), 1u);
  // The reply is held back so that the request is still under way during the two extra notches
  // below. They must not start another one, which the total of two requests proves.
  service().route("GET", kListPath, devservice::Reply::envelope(Json{{"content", Json::array()}}).held());
  for (int turn = 0; turn < 3; ++turn) driver->wheelNotches(table, 1);
  ASSERT_TRUE(waitForHeld(1, kListPath));
  driver->wheelNotches(table, 2);
  service().release(kListPath);
  ASSERT_TRUE(waitFor([&] { return !page.pager()->isLoading(); }));
  auto requests = service().requests("GET", kListPath);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1].queryValue("pageNumber"), "2");
  EXPECT_EQ(page.dataSource().size(), 6u);
}

TEST_F(UserOrdersTest, PagingAsksForTheNextPageAndARefreshStartsAgainAtOne) {
  auto& orders = openOrders();
  auto& page = list(orders);
  // The page number rises with each answered page, even an empty one, so two calls ask for 2 and
  // then 3. Waiting for the pager between the calls keeps one request from running into the next.
  page.loadMore();
  ASSERT_TRUE(waitFor([&] { return !page.pager()->isLoading(); }));
  EXPECT_EQ(service().lastRequest(kListPath)->queryValue("pageNumber"), "2");
  // An empty page changes nothing.
  EXPECT_EQ(page.dataSource().size(), 6u);
  page.loadMore();
  ASSERT_TRUE(waitFor([&] { return !page.pager()->isLoading(); }));
  EXPECT_EQ(service().lastRequest(kListPath)->queryValue("pageNumber"), "3");
  page.p_loadData();
  ASSERT_TRUE(waitFor([&] { return !page.pager()->isLoading(); }));
  EXPECT_EQ(service().lastRequest(kListPath)->queryValue("pageNumber"), "1");
  // The refresh set the count back to 1, so the next page is 2 again and not 4.
  page.loadMore();
  ASSERT_TRUE(waitFor([&] { return !page.pager()->isLoading(); }));
  EXPECT_EQ(service().lastRequest(kListPath)->queryValue("pageNumber"), "2");

  // A failed page shows the service's words and keeps the rows.
  service().route("GET", kListPath, devservice::Reply::envelope(nullptr, 0, "网络不给力"));
  page.p_loadData();
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "网络不给力");
  EXPECT_EQ(page.dataSource().size(), 6u);
}

}  // namespace user_orders_test
