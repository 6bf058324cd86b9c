// The shop's goods-order detail: rows by state, the bottom bar, delivery and reload, and what
// going back tells the list.
#include "merchant/RKGoodsOrderDetailViewController.h"
#include "merchant/RKGoodsOrderListViewController.h"
#include "merchant/RKGoodsSendOutViewController.h"
#include "merchant/RKShopGoodsOrderCell.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "merchant/RKShopOrderViewController.h"
#include "model/payment/RKUserProductOrderPayModel.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "model/merchant/RKShopOrderModel.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "api/RKDataHelper.h"
#include "tests/merchant/MerchantScreenTest.h"

namespace goodsorderdetailtest {

using merchanttest::MerchantScreenTest;

// Follows a goods order through the real merchant screens: from the shop's orders to the goods
// page, into an order's detail, on to the delivery form and back. The helpers must be used in that
// order, since openRow() taps a row of the list that openGoods() put on screen. List and detail
// hold separate copies of an order's state, so the tests compare both before and after going back.
// Orders come from the service's own data unless a test routes the detail request first.
class RKGoodsOrderDetailViewControllerTest : public MerchantScreenTest {
 protected:
  // The demo shop's goods page with its rows loaded.
  RKGoodsOrderListViewController& openGoods() {
    useRealMerchantScreens();
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKShopOrderViewController", Json{{"shopId", "201"}});
    auto* orders = dynamic_cast<RKShopOrderViewController*>(screen.get());
    show(screen);
    // The goods page loads without being selected, so its rows can be waited for before the
    // segment at index 1 brings it to the front.
    EXPECT_TRUE(waitFor([&] { return orders->goodsPage()->pager()->hasLoaded(); }));
    orders->segmentControl()->tapSegment(1);
    driver->settle();
    return *orders->goodsPage();
  }
  RKGoodsOrderDetailViewController& openRow(RKGoodsOrderListViewController& list, int row) {
    EXPECT_TRUE(driver->tapRow(*list.tableView(), {0, row}));
    driver->settle();
    auto* detail = dynamic_cast<RKGoodsOrderDetailViewController*>(driver->topScreen());
    EXPECT_NE(detail, nullptr) << driver->describe();
    // The progress indicator goes away after a refused load as well, so a returned detail may
    // still have a null orderDetail().
    EXPECT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
    driver->settle();
    return *detail;
  }
  // The row of the order `id`, or of the first order in `status`; -1 when the list has none. The
  // shop's list holds its buyers' purchases beside the seeded orders.
  static int rowOf(RKGoodsOrderListViewController& list, const std::string& id, const std::string& status = "") {
    for (std::size_t i = 0; i < list.dataArr().size(); ++i) {
      const auto& order = *list.dataArr()[i];
      // The status counts only when the id is empty: rowOf(list, "8801") ignores it, and
      // rowOf(list, "", "2") finds the first order in state 2.
      if (id.empty() ? order.status == status : order.id == id) return static_cast<int>(i);
    }
    return -1;
  }
  static double height(RKGoodsOrderDetailViewController& detail, int section, int row) {
    return detail.tableView()->rectForRow({section, row}).height();
  }
  template <typename Cell>
  static std::shared_ptr<Cell> cell(RKGoodsOrderDetailViewController& detail, int section, int row) {
    // The cast gives null when the row holds another kind of cell, so Cell has to match the
    // section and row asked for.
    return std::dynamic_pointer_cast<Cell>(detail.tableView()->cellForRow({section, row}));
  }
};

TEST_F(RKGoodsOrderDetailViewControllerTest, DeliveringFromTheDetailReloadsItAndGoingBackUpdatesTheRow) {
  auto& list = openGoods();
  // The index is looked up once and used again after the delivery; the check on rowOf() near the
  // end confirms that the reload left the order in its place.
  const int waiting = rowOf(list, "8801");
  ASSERT_GE(waiting, 0);
  // State "6" is an order waiting for delivery and "7" one that has been shipped. The test starts
  // from the first and ends in the second.
  ASSERT_EQ(list.dataArr()[waiting]->status, "6");
  auto& detail = openRow(list, waiting);
  EXPECT_EQ(detail.title(), "订单详情");
  auto sent = service().lastRequest("/v2/api/userProductPay/order/detail/8801");
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->queryValue("imageHeight"), "156");
  EXPECT_EQ(sent->queryValue("imageWidth"), "156");
  EXPECT_FALSE(detail.bottomView()->isHidden());
  EXPECT_DOUBLE_EQ(detail.bottomView()->frame().height(), 70);
  // The top row is 139 high while it has no countdown and 169 once the order is shipped and the
  // countdown shows. The address row likewise grows from 100 to 153 when it has the express
  // company and number to show.
  EXPECT_DOUBLE_EQ(height(detail, 0, 0), 139);
  EXPECT_DOUBLE_EQ(height(detail, 1, 0), 100);
  EXPECT_DOUBLE_EQ(height(detail, 2, 0), 135);
  EXPECT_DOUBLE_EQ(height(detail, 2, 1), 42);
  EXPECT_DOUBLE_EQ(height(detail, 2, 3), 84);
  EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(detail, 0, 0)->orderStatusLabel()->text(), "等待发货");
  EXPECT_TRUE(cell<RKGoodsOrderDetailTopCell>(detail, 0, 0)->surplusTimeLabel()->isHidden());
  EXPECT_EQ(cell<RKGoodsOrderDetailCommonCell>(detail, 2, 1)->moneyLabel()->text(), "- ￥0.00");
  EXPECT_EQ(cell<RKGoodsOrderDetailCommonCell>(detail, 2, 2)->titleLabel()->text(), "运费");
  EXPECT_EQ(cell<RKGoodsOrderDetailCommonCell>(detail, 2, 2)->moneyLabel()->text(), "+ ￥8.00");
  // The amounts on the rows add up: 12.90 for the goods, less 0.00, plus 8.00 for delivery, makes
  // 20.90.
  EXPECT_EQ(cell<RKGoodsOrderDetailMoneyCell>(detail, 2, 3)->realPayMoneyLabel()->text(), "￥20.90");
  EXPECT_EQ(cell<RKGoodsOrderDetailMoneyCell>(detail, 2, 3)->ovbPayLabel()->text(), "0OB");
  EXPECT_EQ(cell<RKGoodsOrderDetailCell>(detail, 2, 0)->priceLabel()->text(), "0OB+￥12.90");
  screenshot("goods_order_detail_waiting");

  // Swiping back is off: the button is the way back.
  EXPECT_FALSE(driver->swipeBack());
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &detail);

  ASSERT_TRUE(driver->tap(detail.bottomBtn()));
  driver->settle();
  auto* sendOut = dynamic_cast<RKGoodsSendOutViewController*>(driver->topScreen());
  ASSERT_NE(sendOut, nullptr);
  EXPECT_EQ(sendOut->orderId(), "8801");
  EXPECT_EQ(sendOut->receiverNameLab()->text(), "赵敏");
  EXPECT_EQ(sendOut->receiverAddressLab()->text(), "上海市 上海市 黄浦区西藏中路18号5楼");
  driver->type(*sendOut->logisticsNameField(), "圆通快递");
  driver->type(*sendOut->logisticsNumField(), "YT778899");
  screenshot("goods_order_send_out");
  ASSERT_TRUE(driver->tap(sendOut->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  ASSERT_TRUE(driver->answerAlert("确定"));
  // The delivered order arrives with a reload that is still under way while this polls, so both
  // pointers are tested before the state is read.
  ASSERT_TRUE(waitFor([&] {
    return detail.orderDetail() && detail.orderDetail()->orderPaymentResult &&
           detail.orderDetail()->orderPaymentResult->orderStatus == "7";
  }));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &detail);
  // With the order shipped there is nothing left to deliver, so the bar with the delivery button
  // goes.
  EXPECT_TRUE(detail.bottomView()->isHidden());
  EXPECT_DOUBLE_EQ(height(detail, 0, 0), 169);
  EXPECT_DOUBLE_EQ(height(detail, 1, 0), 153);
  auto top = cell<RKGoodsOrderDetailTopCell>(detail, 0, 0);
  EXPECT_EQ(top->orderStatusLabel()->text(), "卖家已发货");
  EXPECT_FALSE(top->surplusTimeLabel()->isHidden());
  auto address = cell<RKGoodsOrderDetailAddressCell>(detail, 1, 0);
  EXPECT_EQ(address->expressCompanyLabel()->text(), "圆通快递");
  EXPECT_EQ(address->expressNoLabel()->text(), "YT778899");
  screenshot("goods_order_detail_shipped");
  // The list row still shows what it had until the merchant goes back.
  EXPECT_EQ(list.dataArr()[waiting]->status, "6");

  ASSERT_TRUE(driver->tap(detail.leftBarButton()));
  driver->settle();
  // Going back is what carries the new state to the list; the row's text must follow the data.
  EXPECT_EQ(list.dataArr()[waiting]->status, "7");
  auto row = std::dynamic_pointer_cast<RKShopGoodsOrderCell>(list.tableView()->cellForRow({0, waiting}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->orderStatusLabel()->text(), "卖家已发货");
  EXPECT_DOUBLE_EQ(list.tableView()->rectForRow({0, waiting}).height(), 164);

  // The delivery is kept: the list asks again and still sees it shipped.
  driver->pullDown(*list.tableView());
  ASSERT_TRUE(waitFor([&] { return !list.pager()->isLoading(); }));
  // The same index must still hold order 8801, or the state read next would belong to another
  // order.
  ASSERT_EQ(rowOf(list, "8801"), waiting);
  EXPECT_EQ(list.dataArr()[waiting]->status, "7");
}

// Return in either field of 发货 presses 确认发货 as a click does, with its check: with a field
// empty nothing is sent and the screen says what is missing; with both the delivery is sent
// (refused here, so that the screen stays for the next row), and once taken 发货成功 shows.
TEST_F(RKGoodsOrderDetailViewControllerTest, ReturnInEitherSendOutFieldPressesConfirm) {
  using Key = testsupport::ScreenDriver::Key;
  const std::string delivery = "/v2/api/userProductPay/product/order/delivery/8801";
  auto& list = openGoods();
  const int waiting = rowOf(list, "8801");
  ASSERT_GE(waiting, 0);
  auto& detail = openRow(list, waiting);
  ASSERT_TRUE(driver->tap(detail.bottomBtn()));
  driver->settle();
  auto* sendOut = dynamic_cast<RKGoodsSendOutViewController*>(driver->topScreen());
  ASSERT_NE(sendOut, nullptr) << driver->topScreenName();
  // A refusal keeps the form open, so all four cases can run on the same screen.
  service().route("POST", delivery, devservice::Reply::envelope(nullptr, 0, "快递单号有误"));
  driver->activate();
  struct Case {
    const char* what;
    bool inNumber;  // Return in the number, else in the company
    const char* company;
    const char* number;
    // Besides being the expected text, this tells the loop whether a request is due:
    // kIncompleteMessage means that none may be sent.
    const char* toast;
  } cases[] = {
      {"in the company", false, "圆通快递", "YT778899", "快递单号有误"},
      {"in the number", true, "圆通快递", "YT778899", "快递单号有误"},
      {"no number, in the company", false, "圆通快递", "", RKGoodsSendOutViewController::kIncompleteMessage},
      {"no company, in the number", true, "", "YT778899", RKGoodsSendOutViewController::kIncompleteMessage},
  };
  // Deliveries expected so far. It goes 1, 2 for the two complete rows and stays at 2 for the two
  // with an empty field.
  std::size_t sent = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    [&] {  // a row that fails ends there, and the next goes on
      ASSERT_TRUE(driver->clickAndRetype(sendOut->logisticsNameField(), c.company));
      ASSERT_TRUE(driver->clickAndRetype(sendOut->logisticsNumField(), c.number));
      // The field is clicked again after both have been filled, because the last one typed in is
      // always the number and half of the cases press Return in the company.
      const auto& in = c.inNumber ? sendOut->logisticsNumField() : sendOut->logisticsNameField();
      ASSERT_TRUE(driver->click(in));
      driver->pressKey(Key::Return);
      EXPECT_FALSE(in->isEditing());
      // Made a std::string so that the text is compared and not two pointers.
      if (std::string(c.toast) != RKGoodsSendOutViewController::kIncompleteMessage) {
        ++sent;
        ASSERT_TRUE(waitFor([&] { return service().requests("POST", delivery).size() == sent; }));
        EXPECT_EQ(service().requests("POST", delivery).back().jsonBody(),
                  (Json{{"companyName", c.company}, {"expressNo", c.number}}));
        ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
      }
      EXPECT_EQ(driver->toast().value_or(""), c.toast);
      // Anything still unanswered is let through before counting again, so that a second request
      // from one key press, or one sent despite an empty field, would be seen.
      ASSERT_TRUE(waitForAnswers());
      EXPECT_EQ(service().requests("POST", delivery).size(), sent);
      EXPECT_EQ(driver->topScreen(), sendOut);
    }();
    // Runs even when a row's assertion has ended the lambda early. It gives the toast time to go:
    // neighbouring rows expect the same text, so one left over would pass for the next row's.
    clock().advance(3);
    driver->settle();
  }

  // Without the route the service's own handling answers again, and it accepts the delivery.
  service().removeRoute("POST", delivery);
  ASSERT_TRUE(driver->clickAndRetype(sendOut->logisticsNameField(), "圆通快递"));
  ASSERT_TRUE(driver->clickAndRetype(sendOut->logisticsNumField(), "YT778899"));
  // The number was typed last and still has the focus, so Return goes to it without another click.
  driver->pressKey(Key::Return);
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  EXPECT_EQ(driver->alert()->title(), RKGoodsSendOutViewController::kSuccessTitle);
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] {
    // Settling inside the condition lets the move back to the detail go on between polls.
    driver->settle();
    return driver->topScreen() == &detail;
  }));
}

TEST_F(RKGoodsOrderDetailViewControllerTest, ACompletedOrderAndAFailedLoad) {
  auto& list = openGoods();
  const int completed = rowOf(list, "", "2");
  ASSERT_GE(completed, 0);
  auto& done = openRow(list, completed);
  // A completed order has no countdown, hence 139, but keeps its express details, hence 153. The
  // two heights do not depend on each other.
  EXPECT_DOUBLE_EQ(height(done, 0, 0), 139);
  EXPECT_DOUBLE_EQ(height(done, 1, 0), 153);
  EXPECT_TRUE(done.bottomView()->isHidden());
  EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(done, 0, 0)->orderStatusLabel()->text(), "交易成功");
  // The list has to be on top again before openRow() can tap its next row.
  ASSERT_TRUE(driver->tap(done.leftBarButton()));
  driver->settle();

  // A load that fails shows the empty order and reports nothing on the way back.
  const std::string id = list.dataArr()[1]->id.value_or("");
  // Set before the row is opened, as the detail asks for its order on opening.
  service().route("GET", "/v2/api/userProductPay/order/detail/" + id, devservice::Reply::envelope(nullptr, 0, "失败"));
  auto& failed = openRow(list, 1);
  EXPECT_EQ(failed.orderDetail(), nullptr);
  EXPECT_EQ(driver->toast(), std::nullopt);
  // With no order loaded the top row falls back to this text, although the list has the order in
  // state "6".
  EXPECT_EQ(cell<RKGoodsOrderDetailTopCell>(failed, 0, 0)->orderStatusLabel()->text(), "等待付款");
  EXPECT_TRUE(failed.bottomView()->isHidden());
  ASSERT_TRUE(driver->tap(failed.leftBarButton()));
  driver->settle();
  // Had the empty order been reported, the list would have lost the state it had.
  EXPECT_EQ(list.dataArr()[1]->status, "6");
}

// The shop's detail writes the money row as the consumer's does: the order's amount, whatever
// the payment app's part beside it, and the coins counted in OB.
TEST_F(RKGoodsOrderDetailViewControllerTest, ThePaidLineIsTheOrdersAmount) {
  auto& list = openGoods();
  const std::string id = list.dataArr()[3]->id.value_or("");
  // The order's 38.00 is 30 for the goods plus 8 for delivery, and also the app's 30.00 plus the
  // account's 8.00. Since the parts differ from the total, a row built from the wrong field would
  // read ￥30.00 or ￥8.00.
  const Json order{{"orderStatus", "2"}, {"orderAmount", "38.00"}, {"userAccountDeduction", "8.00"},
                   {"userOvbDeduction", "12"}, {"commodityPrice", "30"}, {"commodityExpressPrice", "8"}};
  service().route("GET", "/v2/api/userProductPay/order/detail/" + id,
                  devservice::Reply::envelope(Json{{"orderId", id},
                                                   {"orderNo", "G" + id},
                                                   {"thirdPaymentAmount", "30.00"},
                                                   {"ovPaymentAmount", "8.00"},
                                                   {"orderPaymentResult", order}}));
  auto& detail = openRow(list, 3);
  ASSERT_NE(detail.orderDetail(), nullptr);
  // The money row is scrolled into view first, so that its cell is there to be read.
  detail.tableView()->scrollToRow({2, 3}, ui::TableViewScrollPosition::Bottom, false);
  driver->settle();
  auto money = cell<RKGoodsOrderDetailMoneyCell>(detail, 2, 3);
  ASSERT_NE(money, nullptr);
  EXPECT_EQ(money->realPayMoneyLabel()->text(), "￥38.00");
  EXPECT_EQ(money->ovbPayLabel()->text(), "12OB");
}

// countdownText() is called on the class and needs no screen, so this test does without the
// fixture.
TEST(RKGoodsOrderDetailTopCellCountdown, WordsTheTimeLeft) {
  struct Case {
    double seconds;
    // Empty when there is no countdown to word.
    std::optional<std::string> text;
  };
  // Two units are shown at most and the rest is dropped: 3 days, 5 hours and 30 minutes reads
  // 3天5小时. Exactly 86400 seconds still reads as 24 hours and 0 minutes, so days start only above a
  // full day. Below an hour only minutes are left, so 90 seconds gives 1分钟. At 60 seconds there is
  // no text any more, nor for a time already past.
  const std::vector<Case> cases = {
      {3 * 86400 + 5 * 3600 + 1800, "还剩3天5小时自动确认收货"},
      {86400, "还剩24小时0分钟自动确认收货"},
      {2 * 3600 + 30 * 60 + 30, "还剩2小时30分钟自动确认收货"},
      {10 * 60 + 30, "还剩10分钟自动确认收货"},
      {90, "还剩1分钟自动确认收货"},
      {60, std::nullopt},
      {-5, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(RKGoodsOrderDetailTopCell::countdownText(c.seconds), c.text);
  }
}

}  // namespace goodsorderdetailtest
