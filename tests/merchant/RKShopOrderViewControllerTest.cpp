// The shop orders screen: its two pages, their loading and paging, the goods rows and their
// delivery, and the link to the shop's order page on the web site.
#include "merchant/RKGoodsOrderDetailViewController.h"
#include "merchant/RKGoodsOrderListViewController.h"
#include "merchant/RKGoodsSendOutViewController.h"
#include "merchant/RKShopConsumeListCell.h"
#include "merchant/RKShopConsumeListViewController.h"
#include "merchant/RKShopGoodsOrderCell.h"
#include "merchant/RKShopOrderViewController.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "shell/NSDate+Format.h"
#include "model/merchant/RKShopOrderModel.h"
#include "model/merchant/RKShopProductOrderListModel.h"
#include "model/payment/RKUserProductTradeOrderDetialModel.h"
#include "api/RKDataHelper.h"
#include "merchant/RKStoreTopCell.h"
#include "merchant/RKStoreViewController.h"
#include "tests/merchant/MerchantScreenTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <set>
#include <optional>
#include <string>

namespace shopordertest {

using merchanttest::MerchantScreenTest;

// The shop id is not part of this path; it travels as the query value `id`, so one constant serves
// requests for different shops.
const char* const kTradePath = "/v2/api/userTradeOrderForShop/selectShopTradeDetails";
// The shop id is part of the path here, so this constant matches only a screen opened with the
// default "201" of openOrders(), not the one opened for "202".
const char* const kGoodsPath = "/v2/api/shopProductTradeOrder/201";

// Replies have to be routed before openOrders(), because the goods page asks for its list as soon
// as the screen opens. After that a test waits on the pagers and moves the test clock by hand,
// since the consumption page starts its request only after a delay on that clock.
class RKShopOrderViewControllerTest : public MerchantScreenTest {
 protected:
  // A user who registers on the demo and calls it as the app signs its calls.
  class NewUser {
   public:
    // Without keep-alive each request uses its own connection, so none is held open to the service
    // between the buyer's calls and the screen's.
    explicit NewUser(int port) : port_(port), client_("127.0.0.1", port) { client_.set_keep_alive(false); }
    // Registration itself has to go out unsigned, as the token that signs later calls comes back
    // in its reply. Status 1 means success; only then is the signing client made, and from that
    // moment post() and get() use it. With another status the user stays unsigned.
    bool registers(const std::string& phone) {
      const Json made = post("/api/user/registration", "phoneNo=" + phone + "&validcode=1234&password=abc123&appCode=Orvalo_iOS",
                             "application/x-www-form-urlencoded");
      if (made["status"] != 1) return false;
      signed_.emplace(port_, phone, made["data"]["token"].get<std::string>());
      return true;
    }
    // The body is sent as given, so its form must agree with `type`: registration passes form text
    // with its own type, the other callers pass dumped JSON and rely on the default.
    Json post(const std::string& path, const std::string& text, const char* type = "application/json") {
      return envelope(signed_ ? signed_->Post(path, text, type) : client_.Post(path, text, type));
    }
    Json get(const std::string& path) { return envelope(signed_ ? signed_->Get(path) : client_.Get(path)); }
    // The payment app's notice that the trade `number` was paid `fee`, as it reaches the service.
    bool notify(const std::string& path, const std::string& number, const std::string& fee) {
      // This goes through the unsigned client even after registration, because the notice comes
      // from the payment side and not from the user. The answer is the bare word "success", not a
      // JSON envelope, so it is compared directly.
      auto reply = client_.Post(path, "out_trade_no=" + number + "&trade_status=TRADE_SUCCESS&total_fee=" + fee,
                                "application/x-www-form-urlencoded");
      return reply && reply->body == "success";
    }

   private:
    // A request that got no reply and a body that does not parse both end as an empty Json, so
    // callers cannot tell the two apart.
    static Json envelope(const httplib::Result& reply) {
      return reply ? foundation::parseJson(reply->body).value_or(Json()) : Json();
    }
    int port_;
    httplib::Client client_;
    // Empty until registers() succeeds; whether it holds a value is what decides between signed
    // and plain calls.
    std::optional<demotest::SignedClient> signed_;
  };

  // The orders screen of a shop, as the store home opens it, with both lists loaded.
  RKShopOrderViewController& openOrders(const std::string& shopId = "201") {
    // This returns once the screen is shown. A test that reads rows has to call loadBoth() or wait
    // on a pager first.
    useRealMerchantScreens();
    auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKShopOrderViewController", Json{{"shopId", shopId}});
    auto* orders = dynamic_cast<RKShopOrderViewController*>(screen.get());
    EXPECT_NE(orders, nullptr);
    show(screen);
    return *orders;
  }
  // The goods list needs only its answer, so it is awaited without moving the clock. The
  // consumption list would never arrive that way: its request leaves two seconds after opening, so
  // the clock has to be advanced before the second wait.
  void loadBoth(RKShopOrderViewController& orders) {
    EXPECT_TRUE(waitFor([&] { return orders.goodsPage()->pager()->hasLoaded(); }));
    clock().advance(2.0);
    EXPECT_TRUE(waitFor([&] { return orders.consumePage()->pager()->hasLoaded(); }));
    driver->settle();
  }
  // The order number and title are derived from `id`, so "11" gives "P11" and "货11", which keeps
  // rows distinguishable. Numbers are strings, and `createTime` is in milliseconds. `status`
  // decides the row's label, its height and whether it offers delivery.
  static Json goodsRow(const std::string& id, const std::string& status, const std::string& url = "/shop/orders") {
    return Json{{"id", id},         {"orderNo", "P" + id},       {"title", "货" + id},
                {"image", ""},      {"commodityPrice", "30"},    {"status", status},
                {"createTime", "1461988800000"},                 {"receiverName", "王小明"},
                {"mobileNo", "13800138000"},                     {"district", "上海市黄浦区"},
                {"detailAddress", "南京东路100号"},              {"websiteOrdersUrl", url}};
  }
  // The reply stays the same until the next call, whichever page is asked for, so a paging test
  // has to route again before the second page is fetched.
  void routeGoods(const Json& rows) { service().route("GET", kGoodsPath, devservice::Reply::envelope(Json{{"content", rows}})); }
  // Null when the row's cell is of another type. The cell is looked up anew on each call, so
  // calling it again after a change reads the row as it now stands.
  std::shared_ptr<RKShopGoodsOrderCell> goodsCell(RKGoodsOrderListViewController& list, int row) {
    return std::dynamic_pointer_cast<RKShopGoodsOrderCell>(list.tableView()->cellForRow({0, row}));
  }
};

TEST_F(RKShopOrderViewControllerTest, BothListsLoadAtOpeningTheGoodsAtOnceTheConsumptionTwoSecondsLater) {
  auto& orders = openOrders();
  // The consumption page is the one shown first, although its list is the later of the two to
  // load.
  EXPECT_EQ(orders.segmentControl()->selectedSegmentIndex(), 0);
  EXPECT_EQ(orders.currentPage(), orders.consumePage());
  // Opening took the screen 0.35 s of the clock (the driver settles once after the push).
  ASSERT_TRUE(waitFor([&] { return orders.goodsPage()->pager()->hasLoaded(); }));
  // The page already counts as refreshing and shows its progress while no request has left. That
  // state begins with the delay, so the service's request log is the only proof that the page is
  // still waiting.
  EXPECT_TRUE(orders.consumePage()->progressHUD()->isShowing());
  EXPECT_TRUE(orders.consumePage()->pager()->isRefreshing());
  EXPECT_TRUE(service().requests("GET", kTradePath).empty());
  // 0.35 s from opening plus 1.2 s makes 1.55 s, still short of the two seconds.
  clock().advance(1.2);
  EXPECT_TRUE(orders.consumePage()->pager()->isRefreshing());
  EXPECT_TRUE(service().requests("GET", kTradePath).empty());
  // Now 1.55 + 0.5 = 2.05 s have passed, just over the delay, so the request goes out.
  clock().advance(0.5);
  ASSERT_TRUE(waitFor([&] { return orders.consumePage()->pager()->hasLoaded(); }));
  auto sent = service().lastRequest(kTradePath);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->queryValue("id"), "201");
  EXPECT_EQ(sent->queryValue("status"), "1");
  EXPECT_EQ(sent->queryValue("pageNumber"), "1");
  EXPECT_EQ(sent->queryValue("pageSize"), "10");
  EXPECT_EQ(sent->queryValue("imageHeight"), "136");
  EXPECT_EQ(sent->queryValue("imageWidth"), "180");
  driver->settle();
  EXPECT_FALSE(orders.consumePage()->progressHUD()->isShowing());
  // The demo shop's consumed orders.
  auto& consume = *orders.consumePage();
  // The ten rows are one full page, matching the `pageSize` of 10 in the request above.
  ASSERT_EQ(consume.orderArr().size(), 10u);
  auto cell = std::dynamic_pointer_cast<RKShopConsumeListCell>(consume.tableView()->cellForRow({0, 0}));
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->resultLab()->text(), "已消费");
  EXPECT_EQ(cell->orderNumLab()->text(), "订单号:" + consume.orderArr()[0]->orderNum.value_or(""));
  EXPECT_EQ(cell->moneyLab()->text(), "￥" + consume.orderArr()[0]->actualAmount.value_or(""));
  EXPECT_DOUBLE_EQ(consume.tableView()->rectForRow({0, 0}).height(), 177);
  screenshot("shop_orders_consumption");
}

TEST_F(RKShopOrderViewControllerTest, SwitchingPagesKeepsBothListsAndAsksNothingAgain) {
  auto& orders = openOrders();
  loadBoth(orders);
  // The counts are taken after both lists have loaded, so whatever is added later was caused by
  // switching pages.
  const auto trades = service().requestCount("GET", kTradePath);
  const auto goods = service().requestCount("GET", kGoodsPath);
  const auto consumeRows = orders.consumePage()->orderArr().size();
  const auto goodsRows = orders.goodsPage()->dataArr().size();
  // The loop below reads the first goods row, which needs at least one to exist.
  ASSERT_GT(goodsRows, 0u);
  ASSERT_TRUE(orders.rightBarButton());
  // The button leads to the web order page and belongs to the goods page, so it exists from the
  // start but stays hidden while consumption is shown.
  EXPECT_TRUE(orders.rightBarButton()->isHidden());

  // The second round returns to pages that have both been shown before, which would reveal a
  // reload tied to reappearing rather than to the first showing.
  for (int round = 0; round < 2; ++round) {
    orders.segmentControl()->tapSegment(1);
    driver->settle();
    EXPECT_EQ(orders.currentPage(), orders.goodsPage());
    EXPECT_FALSE(orders.rightBarButton()->isHidden());
    EXPECT_FALSE(orders.goodsPage()->view()->isHidden());
    EXPECT_TRUE(driver->hasText("订单号:" + orders.goodsPage()->dataArr()[0]->orderNo.value_or("")));
    if (round == 0) screenshot("shop_orders_goods");
    orders.segmentControl()->tapSegment(0);
    driver->settle();
    EXPECT_EQ(orders.currentPage(), orders.consumePage());
    EXPECT_TRUE(orders.rightBarButton()->isHidden());
    EXPECT_TRUE(orders.goodsPage()->view()->isHidden());
  }
  // Three seconds outlast the two-second delay, so a consumption request wrongly scheduled by a
  // switch would have left by now and be counted below.
  clock().advance(3);
  driver->settle();
  // Nothing was asked twice: the lists once each, and a row's picture (which may reach the service
  // only now, on a busy machine) once.
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requestCount("GET", kTradePath), trades);
  EXPECT_EQ(service().requestCount("GET", kGoodsPath), goods);
  std::set<std::string> asked;
  for (const auto& request : service().requests()) {
    // `insert` reports false for a key already in the set, so a second request with the same
    // method and path fails here and is named.
    EXPECT_TRUE(asked.insert(request.method + " " + request.path).second)
        << request.method << " " << request.path << " asked again";
  }
  EXPECT_EQ(orders.consumePage()->orderArr().size(), consumeRows);
  EXPECT_EQ(orders.goodsPage()->dataArr().size(), goodsRows);
}

TEST_F(RKShopOrderViewControllerTest, TheWebLinkAsksFirstAndStaysOnTheWebHost) {
  struct Case {
    const char* name;
    Json rows;
    const char* title;  // of the alert
    const char* answer;
    bool opens;
    bool refused;  // a toast says the address is wrong
  };
  // Without a link to follow, the alert has a single button and nothing to confirm. The last three
  // rows hold addresses which, appended to a host, would lead elsewhere: after "@" the former host
  // is read as user info, "//" starts a new host, and browsers read "/\" as "//". For these the
  // question still comes first, and the refusal only after 确定.
  const std::vector<Case> cases = {
      {"cancelled", Json::array({goodsRow("1", "2")}), "跳转到浏览器？", "取消", false, false},
      {"confirmed", Json::array({goodsRow("1", "2")}), "跳转到浏览器？", "确定", true, false},
      {"no link", Json::array({goodsRow("1", "2", "")}), "暂无订单", "确定", false, false},
      {"no rows", Json::array(), "暂无订单", "确定", false, false},
      {"another host", Json::array({goodsRow("1", "2", "@evil.example/x")}), "跳转到浏览器？", "确定", false, true},
      {"scheme-relative", Json::array({goodsRow("1", "2", "//evil.example/x")}), "跳转到浏览器？", "确定", false, true},
      {"backslash", Json::array({goodsRow("1", "2", "/\\evil.example")}), "跳转到浏览器？", "确定", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case opens a screen of its own, and its rows must be in place before that, since the
    // goods page asks at opening.
    routeGoods(c.rows);
    auto& orders = openOrders();
    ASSERT_TRUE(waitFor([&] { return orders.goodsPage()->pager()->hasLoaded(); }));
    orders.segmentControl()->tapSegment(1);
    driver->settle();
    // Opened addresses pile up over the cases of this loop, so only the growth since this point
    // belongs to the current one.
    const auto openedBefore = driver->openedURLs().size();
    ASSERT_TRUE(driver->tap(orders.rightBarButton()));
    driver->settle();
    auto alert = driver->alert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), c.title);
    EXPECT_EQ(alert->message(), "");
    EXPECT_EQ(alert->numberOfButtons(), std::string(c.title) == "暂无订单" ? 1 : 2);
    ASSERT_TRUE(driver->answerAlert(c.answer));
    driver->settle();
    const auto urls = driver->openedURLs();
    EXPECT_EQ(urls.size(), openedBefore + (c.opens ? 1 : 0));
    if (c.opens) {
      EXPECT_EQ(urls.back(), RKDataHelper::urlWith(RKDataHelper::Area::app, "/shop/orders"));
      // "/shop/orders" has 12 characters, so this checks that the address ends in exactly the
      // row's path, independently of the helper used in the line above.
      EXPECT_EQ(urls.back().substr(urls.back().size() - 12), "/shop/orders");
    }
    EXPECT_EQ(driver->toast(), c.refused ? std::optional<std::string>("订单页面地址有误") : std::nullopt);
    // Lets a refusal's toast run out, so that the next case, which may expect none, does not see
    // it.
    clock().advance(3);
  }
}

TEST_F(RKShopOrderViewControllerTest, ConsumptionPagingRefreshAndEmptyLabel) {
  auto& orders = openOrders();
  loadBoth(orders);
  auto& consume = *orders.consumePage();
  ASSERT_EQ(consume.orderArr().size(), 10u);
  EXPECT_TRUE(consume.hasNoDataLab()->isHidden());
  // Near the end: the next page one second later.
  driver->scrollToBottom(*consume.tableView());
  // A further page is fetched after one second, half the delay of a first load or a refresh.
  clock().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return !consume.pager()->isLoading(); }));
  EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("pageNumber"), "2");
  // Ten rows from the first page and four from the second: new rows are appended to the ones
  // already there.
  ASSERT_EQ(consume.orderArr().size(), 14u);
  // No end test: a short page still asks for the next one.
  driver->scrollToBottom(*consume.tableView());
  clock().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return !consume.pager()->isLoading(); }));
  // Four rows were fewer than a page, yet page 3 is requested. It brings nothing, and the count
  // stays at 14. The goods list differs: there a short page ends the paging.
  EXPECT_EQ(service().lastRequest(kTradePath)->queryValue("pageNumber"), "3");
  EXPECT_EQ(consume.orderArr().size(), 14u);

  // Two pulls within the delay send one request; an empty reply empties the list.
  service().route("GET", kTradePath, devservice::Reply::envelope(Json{{"content", Json::array()}}));
  // Counted before the first pull, because the pages fetched above are in the log as well.
  const auto before = service().requests("GET", kTradePath).size();
  // The first pull is due to send at two seconds, and the second comes at about one. After the
  // second advance the single request leaves; the further two seconds below pass the moment, near
  // three, when a separate request of the second pull would have left.
  driver->pullDown(*consume.tableView());
  clock().advance(1.0);
  driver->pullDown(*consume.tableView());
  clock().advance(1.0);
  ASSERT_TRUE(waitFor([&] { return !consume.pager()->isLoading(); }));
  clock().advance(2.0);
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requests("GET", kTradePath).size(), before + 1);
  EXPECT_TRUE(consume.orderArr().empty());
  EXPECT_FALSE(consume.hasNoDataLab()->isHidden());
  EXPECT_TRUE(driver->hasText(RKShopConsumeListViewController::kEmptyText));
  screenshot("shop_orders_consumption_empty");

  // A failure keeps the rows and says why.
  service().route("GET", kTradePath, devservice::Reply::envelope(nullptr, 0, "服务繁忙"));
  driver->pullDown(*consume.tableView());
  // A refresh waits two seconds before it asks, so the failure can only arrive once the clock has
  // moved that far.
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "服务繁忙");
}

// The row's time gets longer the further back it lies: hour and minute for today, month and day
// added within this year, and the year added before that.
TEST_F(RKShopOrderViewControllerTest, RowTimesByDay) {
  const double now = foundation::now();
  struct Case {
    double seconds;
    const char* pattern;
  };
  // Noon today keeps clear of midnight either way.
  const double noon = *Format::dateFromString(Format::formatDate(now, "yyyy-MM-dd") + " 12:00", "yyyy-MM-dd HH:mm");
  const double earlierThisYear = *Format::dateFromString(Format::formatDate(now, "yyyy") + "-01-01 08:30", "yyyy-MM-dd HH:mm");
  // Forty days before 1 January is 22 November, so this falls in the previous year whatever day
  // the test runs.
  const double lastYear = earlierThisYear - 40 * 86400;
  const std::vector<Case> cases = {{noon, "HH:mm"}, {earlierThisYear, "MM-dd HH:mm"}, {lastYear, "yyyy-MM-dd HH:mm"}};
  Json rows = Json::array();
  for (const auto& c : cases) {
    // The service gives times as milliseconds in text. The cast to an integer matters, because
    // `std::to_string` of a double would add a decimal point and zeros.
    rows.push_back(Json{{"orderNum", "T1"}, {"createTime", std::to_string(static_cast<long long>(c.seconds * 1000))},
                        {"statusStr", "已消费"}, {"actualAmount", "12.5"}});
  }
  service().route("GET", kTradePath, devservice::Reply::envelope(Json{{"content", rows}}));
  auto& orders = openOrders();
  loadBoth(orders);
  auto& table = *orders.consumePage()->tableView();
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].pattern);
    auto cell = std::dynamic_pointer_cast<RKShopConsumeListCell>(table.cellForRow({0, static_cast<int>(i)}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->timeLab()->text(), Format::formatDate(cases[i].seconds, cases[i].pattern));
    EXPECT_EQ(cell->moneyLab()->text(), "￥12.5");
  }
}

TEST_F(RKShopOrderViewControllerTest, GoodsRowsHeightsAndDeliveryFromTheRow) {
  // Three kinds of row: "6" waits for delivery and has the button, "2" is finished, and "9" is a
  // status the cell has no text for, which leaves its label empty.
  routeGoods(Json::array({goodsRow("11", "6"), goodsRow("12", "2"), goodsRow("13", "9")}));
  auto& orders = openOrders();
  loadBoth(orders);
  orders.segmentControl()->tapSegment(1);
  driver->settle();
  auto& list = *orders.goodsPage();
  ASSERT_EQ(list.dataArr().size(), 3u);
  // Three rows are fewer than a page of ten, so the list counts as complete after its first
  // answer.
  EXPECT_TRUE(list.pager()->isComplete());
  // The row with the delivery button is 44 points taller, 208 against 164.
  EXPECT_DOUBLE_EQ(list.tableView()->rectForRow({0, 0}).height(), 208);
  EXPECT_DOUBLE_EQ(list.tableView()->rectForRow({0, 1}).height(), 164);
  EXPECT_EQ(goodsCell(list, 0)->orderStatusLabel()->text(), "等待发货");
  EXPECT_EQ(goodsCell(list, 1)->orderStatusLabel()->text(), "交易成功");
  EXPECT_EQ(goodsCell(list, 2)->orderStatusLabel()->text(), "");
  EXPECT_EQ(goodsCell(list, 0)->priceLabel()->text(), "￥30.00");
  // The row's 1461988800000 milliseconds are 1461988800 seconds, the unit the formatter takes
  // here.
  EXPECT_EQ(goodsCell(list, 0)->orderCreatTimeLabel()->text(), Format::formatTimeStamp(1461988800, "yyyy-MM-dd HH:mm"));
  EXPECT_FALSE(goodsCell(list, 0)->sendOutBtn()->isHidden());
  EXPECT_TRUE(goodsCell(list, 1)->sendOutBtn()->isHidden());

  // The service would accept a delivery from the start, so when nothing arrives for the incomplete
  // entries below, it is the screen that held them back.
  service().route("POST", "/v2/api/userProductPay/product/order/delivery/11", devservice::Reply::envelope(nullptr));
  ASSERT_TRUE(driver->tap(goodsCell(list, 0)->sendOutBtn()));
  driver->settle();
  auto* sendOut = dynamic_cast<RKGoodsSendOutViewController*>(driver->topScreen());
  ASSERT_NE(sendOut, nullptr) << driver->describe();
  EXPECT_EQ(sendOut->title(), "发货");
  EXPECT_EQ(sendOut->receiverNameLab()->text(), "王小明");
  EXPECT_EQ(sendOut->receiverPhoneLab()->text(), "13800138000");
  // District and detailed address are joined with nothing between them.
  EXPECT_EQ(sendOut->receiverAddressLab()->text(), "上海市黄浦区南京东路100号");

  // Both texts are needed.
  struct Incomplete {
    const char* company;
    const char* number;
  };
  for (const auto& c : std::vector<Incomplete>{{"", ""}, {"顺丰", ""}, {"", "SF1"}}) {
    // Both fields are cleared each time, since the screen stays open and would otherwise keep the
    // text of the case before.
    sendOut->logisticsNameField()->setText("");
    sendOut->logisticsNumField()->setText("");
    if (*c.company) driver->type(*sendOut->logisticsNameField(), c.company);
    if (*c.number) driver->type(*sendOut->logisticsNumField(), c.number);
    ASSERT_TRUE(driver->tap(sendOut->doneBtn()));
    driver->settle();
    EXPECT_EQ(driver->toast(), "数据未输入完整");
    // The toast has to be gone before the next round, or its text would satisfy that round's
    // check.
    clock().advance(2.5);
  }
  EXPECT_TRUE(service().requests("POST", "/v2/api/userProductPay/product/order/delivery/11").empty());

  // A refusal leaves the screen for another try.
  service().route("POST", "/v2/api/userProductPay/product/order/delivery/11",
                  devservice::Reply::envelope(nullptr, 0, "单号有误"));
  sendOut->logisticsNameField()->setText("");
  sendOut->logisticsNumField()->setText("");
  driver->type(*sendOut->logisticsNameField(), "顺丰速运");
  driver->type(*sendOut->logisticsNumField(), "SF123");
  ASSERT_TRUE(driver->tap(sendOut->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "单号有误");
  // The merchant stays on the form after a refusal and the typed texts remain, so the next attempt
  // below presses the button without typing again.
  EXPECT_EQ(driver->topScreen(), sendOut);
  clock().advance(2.5);
  EXPECT_EQ(sendOut->logisticsNumField()->text(), "SF123");

  // Replaces the refusal; the same screen and the same texts now go through.
  service().route("POST", "/v2/api/userProductPay/product/order/delivery/11", devservice::Reply::envelope(nullptr));
  ASSERT_TRUE(driver->tap(sendOut->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; }));
  EXPECT_EQ(driver->alert()->title(), "发货成功");
  EXPECT_EQ(driver->alert()->numberOfButtons(), 1);
  auto body = service().lastRequest("/v2/api/userProductPay/product/order/delivery/11")->jsonBody();
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["companyName"], "顺丰速运");
  EXPECT_EQ((*body)["expressNo"], "SF123");
  // Taken after the delivery was accepted, so the equal count at the end shows that the row
  // changed from the screen's own data, without loading the list again.
  const auto requests = service().requestCount();
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(driver->topScreen(), &orders);
  // The row moves from "6" to "7" in place. With that its button goes, and its height falls from
  // 208 to 164.
  EXPECT_EQ(list.dataArr()[0]->status, "7");
  EXPECT_EQ(goodsCell(list, 0)->orderStatusLabel()->text(), "卖家已发货");
  EXPECT_DOUBLE_EQ(list.tableView()->rectForRow({0, 0}).height(), 164);
  EXPECT_EQ(service().requestCount(), requests);
}

TEST_F(RKShopOrderViewControllerTest, GoodsListEndsAtAShortPage) {
  Json full = Json::array();
  // Exactly ten rows, a full page, leave open whether more follow, so the list must not yet count
  // as complete.
  for (int i = 0; i < 10; ++i) full.push_back(goodsRow(std::to_string(100 + i), "2"));
  routeGoods(full);
  auto& orders = openOrders();
  loadBoth(orders);
  orders.segmentControl()->tapSegment(1);
  driver->settle();
  auto& list = *orders.goodsPage();
  EXPECT_FALSE(list.pager()->isComplete());
  // Without this the second page would bring the same ten rows again. The empty answer is what
  // ends the list, and the rows already loaded stay.
  routeGoods(Json::array());
  driver->scrollToBottom(*list.tableView());
  ASSERT_TRUE(waitFor([&] { return !list.pager()->isLoading(); }));
  EXPECT_EQ(service().lastRequest(kGoodsPath)->queryValue("pageNumber"), "2");
  EXPECT_TRUE(list.pager()->isComplete());
  EXPECT_EQ(list.dataArr().size(), 10u);
  // Once the list is complete, reaching the bottom again must not send anything; the count is
  // compared after the outstanding answers are in.
  const auto sent = service().requests("GET", kGoodsPath).size();
  driver->scrollToBottom(*list.tableView());
  driver->settle();
  ASSERT_TRUE(waitForAnswers());
  EXPECT_EQ(service().requests("GET", kGoodsPath).size(), sent);
}

// A bill another user paid at the shop, as its merchant gets to it: the store home's consumption
// button, then the orders page, whose newest row is that bill with the buyer's masked number.
TEST_F(RKShopOrderViewControllerTest, ABillANewUserPaidAtTheShopIsItsNewestConsumption) {
  const std::string phone = "15012345678";
  // The buyer calls the same service the screens talk to, so what is paid here can turn up in the
  // merchant's list.
  NewUser buyer(service().port());
  ASSERT_TRUE(buyer.registers(phone));
  const std::string id =
      buyer.post("/v2/api/usertrade/order", R"({"advertisingID":"101","shopID":"7","descp":"","title":""})")["data"]["id"];
  const std::string split =
      "/v2/api/userpay/order/calculatePayment/" + id + "?amount=66.00&balance=0&ovbBalance=0&chosenPrivilegeIds=";
  // The service splits the amount into its parts, and the payment below hands those parts back
  // unchanged rather than computing them.
  const Json calculated = buyer.get(split)["data"];
  const Json paid = buyer.post("/v2/api/userpay/order/payment",
                               Json{{"orderId", id}, {"ammout", "66.00"}, {"balance", "0"}, {"ovbBalance", "0"},
                                    {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", calculated["thirdPaymentAmount"]},
                                    {"ovbDeduction", calculated["ovbDeduction"]}, {"userAccountDeduction", calculated["userAccountDeduction"]}}
                                   .dump());
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  // The order has two identifiers: `id` is used to calculate and pay, while `orderNo` is the trade
  // number that the notice carries and the row displays.
  const std::string orderNo = paid["data"]["orderNo"];
  // The notice must come before the orders page opens, because the list is fetched once and would
  // not pick up a later payment.
  ASSERT_TRUE(buyer.notify("/v2/api/userpay/order/notify", orderNo, paid["data"]["thirdPaymentAmount"]));

  // This test does not go through openOrders(), so it has to switch on the real screens itself
  // before making the store home.
  useRealMerchantScreens();
  auto screen = ui::ScreenFactory::instantiate("RKMerchant", "RKStoreViewController", Json{{"storeId", "201"}});
  auto* store = dynamic_cast<RKStoreViewController*>(screen.get());
  ASSERT_NE(store, nullptr);
  show(screen);
  // The header's button is used only after the store's data has arrived.
  ASSERT_TRUE(waitFor([&] { return store->storeInfo() != nullptr; })) << driver->describe();
  driver->settle();
  auto header = std::dynamic_pointer_cast<RKStoreTopCell>(store->tableView()->cellForRow({0, 0}));
  ASSERT_NE(header, nullptr);
  ASSERT_TRUE(driver->click(header->consumeBtn())) << driver->describe();
  driver->settle();
  auto* orders = dynamic_cast<RKShopOrderViewController*>(driver->topScreen());
  ASSERT_NE(orders, nullptr) << driver->describe();
  // The same two-second delay applies when the page is reached from the store home.
  clock().advance(2.0);
  ASSERT_TRUE(waitFor([&] { return orders->consumePage()->pager()->hasLoaded(); }));
  driver->settle();
  auto& consume = *orders->consumePage();
  ASSERT_FALSE(consume.orderArr().empty());
  auto row = std::dynamic_pointer_cast<RKShopConsumeListCell>(consume.tableView()->cellForRow({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->orderNumLab()->text(), "订单号:" + orderNo);
  // The first three and last four digits remain: 15012345678 becomes 150xxxx5678.
  EXPECT_EQ(row->phoneLab()->text(), "150xxxx5678");
  EXPECT_EQ(row->resultLab()->text(), "已消费");
  EXPECT_EQ(row->moneyLab()->text(), "￥66.00");
  EXPECT_TRUE(driver->hasText("150xxxx5678"));
  screenshot("shop_orders_new_users_bill");
}

// A new user's purchase of the shop's goods, as its merchant delivers it from the goods page: the
// row is the buyer's, and the buyer's own order then shows the delivery.
TEST_F(RKShopOrderViewControllerTest, ANewUsersPurchaseDeliveredFromTheGoodsPageShowsDeliveredToItsBuyer) {
  const std::string phone = "15012345678";
  NewUser buyer(service().port());
  ASSERT_TRUE(buyer.registers(phone));
  // The address is stored first because the purchase refers to it by the id returned here; the
  // merchant's delivery screen later shows its name, phone and address.
  const Json address = buyer.post("/v2/api/usertrade/order/district",
                                  Json{{"receiverName", "李四"}, {"mobileNo", phone}, {"district", "上海市 上海市 静安区"},
                                       {"detailAddress", "愚园路1号"}, {"postcode", "200040"}}
                                      .dump())["data"];
  const Json bought = buyer.post("/v2/api/userProductPay/product/order/payment",
                                 Json{{"adId", "314"}, {"userDistrictId", address.value("id", "")}, {"balance", "0"}}.dump());
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  // `orderId` identifies the goods row and the buyer's detail request, while `orderNo` goes into
  // the payment notice and the row's label.
  const std::string id = bought["data"]["orderId"];
  ASSERT_TRUE(buyer.notify("/v2/api/userProductPay/notify", bought["data"]["orderNo"], bought["data"]["thirdPaymentAmount"]));

  // The purchase is expected among the goods orders of shop "202", so the default shop is not used
  // here.
  auto& orders = openOrders("202");
  ASSERT_TRUE(waitFor([&] { return orders.goodsPage()->pager()->hasLoaded(); }));
  driver->settle();
  const ui::Rect segments = orders.segmentControl()->bounds();
  // With two segments, three quarters of the width is the middle of the right one; at a width of
  // 200 that is x = 150. The click goes through the pointer, where other tests call `tapSegment`.
  ASSERT_TRUE(driver->click(orders.segmentControl(), ui::Point{segments.width() * 0.75, segments.height() / 2}));
  driver->settle();
  ASSERT_EQ(orders.currentPage(), orders.goodsPage());
  auto& list = *orders.goodsPage();
  ASSERT_FALSE(list.dataArr().empty());
  // New orders come first, so the purchase has to be row 0; the delivery below acts on that row.
  ASSERT_EQ(list.dataArr()[0]->id.value_or(""), id) << "the newest goods order is the purchase";
  EXPECT_TRUE(driver->hasText("订单号:" + bought["data"]["orderNo"].get<std::string>()));
  ASSERT_TRUE(driver->click(goodsCell(list, 0)->sendOutBtn())) << driver->describe();
  driver->settle();
  auto* sendOut = dynamic_cast<RKGoodsSendOutViewController*>(driver->topScreen());
  ASSERT_NE(sendOut, nullptr) << driver->describe();
  EXPECT_EQ(sendOut->receiverNameLab()->text(), "李四");
  EXPECT_EQ(sendOut->receiverPhoneLab()->text(), phone);
  EXPECT_EQ(sendOut->receiverAddressLab()->text(), "上海市 上海市 静安区愚园路1号");
  driver->activate();
  ASSERT_TRUE(driver->clickAndRetype(sendOut->logisticsNameField(), "ZTO"));
  ASSERT_TRUE(driver->clickAndRetype(sendOut->logisticsNumField(), "ZT2026"));
  ASSERT_TRUE(driver->click(sendOut->doneBtn()));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->describe();
  ASSERT_TRUE(driver->answerAlert("确定"));
  driver->settle();
  EXPECT_EQ(list.dataArr()[0]->status.value_or(""), "7");

  // No reply is routed for this delivery, so the demo service handles it. Reading the order back
  // as the buyer shows that status, company and number were stored there and not merely changed in
  // the merchant's row.
  const Json shown = buyer.get("/v2/api/userProductPay/order/detail/" + id)["data"]["orderPaymentResult"];
  EXPECT_EQ(shown["orderStatus"], "7");
  EXPECT_EQ(shown["expressCompany"], "ZTO");
  EXPECT_EQ(shown["expressNo"], "ZT2026");
}

}  // namespace shopordertest
