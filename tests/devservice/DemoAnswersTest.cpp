// The demo answers what the screens expect of the service: amounts in the unit the screen reads,
// an ad's order only while it can still be paid, days that read back as the days saved, released
// goods that show their pictures and shop, rebates that reach the wallet, and a goods order whose
// amount is what the payment sheet charged.
#include "browse/mall/RKGoodsDetailController.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/DesktopPayment.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/TextField.h"
#include "shell/NSDate+Format.h"
#include "shell/RKBaseController.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>

namespace demo_answers_test {

class DemoAnswersTest : public demotest::DemoServiceTest {
 protected:
  Json newestFunds(std::size_t count) {
    Json out = Json::array();
    const Json funds = data("/v2/api/payment/user/funds?fundType=1")["funds"];
    for (const auto& month : funds) {
      for (const auto& record : month["fundsDatas"]) {
        if (out.size() < count) out.push_back(record);
      }
    }
    return out;
  }

  // A go-to-shop order from ad 101 (shop 7, 老街面馆).
  std::string order() {
    return postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}})
        ["data"]["id"];
  }
  // Pays a bill of `amount` yuan on the order, `fromWallet` of it from the wallet cash; what is
  // left goes to the payment app, whose notice comes when `notify` says so.
  Json pay(const std::string& id, const std::string& amount, const std::string& fromWallet, bool notify = true) {
    const Json split = data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=" + amount +
                            "&balance=" + fromWallet + "&ovbBalance=0");
    const Json paid = postJson("/v2/api/userpay/order/payment",
                               {{"orderId", id}, {"ammout", amount}, {"balance", fromWallet}, {"ovbBalance", "0"},
                                {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", split.value("thirdPaymentAmount", "")},
                                {"ovbDeduction", split.value("ovbDeduction", "")},
                                {"userAccountDeduction", split.value("userAccountDeduction", "")}});
    EXPECT_EQ(paid["status"], 1) << paid.dump();
    if (notify && paid["data"].value("thirdPaymentAmount", "") != "0.00") {
      postForm("/v2/api/userpay/order/notify",
               "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS&total_fee=" +
                   paid["data"]["thirdPaymentAmount"].get<std::string>());
    }
    return paid["data"];
  }
  // The order the ad offers to pay; absent when it offers none.
  std::optional<std::string> offered() {
    const Json ad = data("/v2/api/advertising/101");
    EXPECT_EQ(ad["canPlaceOrder"], "1");
    if (!ad.contains("relatedOrderId")) return std::nullopt;
    return ad["relatedOrderId"].get<std::string>();
  }
};

// The store home shows the trade balance (fen) divided by 100, and the withdrawal screen shows
// "availableDeduction" as it arrives: the two agree only when the service sends yuan.
TEST_F(DemoAnswersTest, TheShopWithdrawalOffersTheStoreBalanceInYuan) {
  for (const char* shop : {"201", "202", "203"}) {
    SCOPED_TRACE(shop);
    const long long fen = std::atoll(data(std::string("/api/shop/detail/") + shop)["shop"]["shopTradeBalance"]
                                         .get<std::string>()
                                         .c_str());
    char yuan[32];
    std::snprintf(yuan, sizeof yuan, "%lld.%02lld", fen / 100, fen % 100);
    EXPECT_EQ(data(std::string("/v2/api/shops/getShopAvailableDeduction?shopId=") + shop)["availableDeduction"], yuan);
  }
  // 甜品小站 holds 120 yuan: the screen lets 100 go (sent in fen), and 20 are left.
  ASSERT_EQ(data("/v2/api/shops/getShopAvailableDeduction?shopId=203")["availableDeduction"], "120.00");
  const Json withdrawal{{"shopId", "203"},
                        {"param", {{"account", "a@b.c"}, {"accountType", "ALIPAY"}, {"amount", "10000"}, {"name", "王小明"}}}};
  EXPECT_EQ(putJson("/v2/api/shops/withdrawal", withdrawal)["status"], 1);
  EXPECT_EQ(data("/v2/api/shops/getShopAvailableDeduction?shopId=203")["availableDeduction"], "20.00");
  EXPECT_EQ(data("/api/shop/detail/203")["shop"]["shopTradeBalance"], "2000");
  const Json again = putJson("/v2/api/shops/withdrawal", withdrawal);
  EXPECT_EQ(again["status"], 0);
  EXPECT_EQ(again["message"], "可提现余额不足");
}

// The ad offers "优惠买单" for its order while that order waits for its bill or its payment; once
// paid or cancelled, the ad offers "我要到店" and a new order again, and the old one takes no bill.
TEST_F(DemoAnswersTest, AnAdOffersItsOrderOnlyWhileItCanStillBePaid) {
  EXPECT_FALSE(offered());
  // Paid from the wallet cash alone: done at once.
  const std::string first = order();
  EXPECT_EQ(offered(), first);
  const Json paid = pay(first, "40.00", "40.00");
  ASSERT_EQ(paid["orderPaymentResult"]["orderStatus"], "2");
  EXPECT_FALSE(offered());

  // Paid through the payment app: offered while the payment is under way, not once it is done.
  const std::string second = order();
  ASSERT_NE(second, first);
  EXPECT_EQ(offered(), second);
  const Json pending = pay(second, "30.00", "0", false);
  ASSERT_EQ(pending["orderPaymentResult"]["orderStatus"], "1");
  EXPECT_EQ(offered(), second);
  postForm("/v2/api/userpay/order/notify", "out_trade_no=" + pending["orderNo"].get<std::string>() +
                                               "&trade_status=TRADE_SUCCESS&total_fee=" + pending["thirdPaymentAmount"].get<std::string>());
  EXPECT_FALSE(offered());

  // Cancelled: no longer offered, and its bill is refused before any money moves.
  const std::string third = order();
  EXPECT_EQ(offered(), third);
  ASSERT_EQ(postForm("/v2/api/usertrade/order/cancel/" + third)["status"], 1);
  EXPECT_FALSE(offered());
  const long long before = balance();
  const Json ready = get("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + third);
  EXPECT_EQ(ready["status"], 0);
  EXPECT_EQ(ready["message"], "订单已取消");
  EXPECT_EQ(get("/v2/api/userpay/order/calculatePayment/" + third + "?amount=30&balance=0&ovbBalance=0")["message"],
            "订单已取消");
  const Json refused = postJson("/v2/api/userpay/order/payment",
                                {{"orderId", third}, {"ammout", "30.00"}, {"balance", "0"}, {"ovbBalance", "0"},
                                 {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", "30.00"}, {"ovbDeduction", "0"},
                                 {"userAccountDeduction", "0.00"}});
  EXPECT_EQ(refused["status"], 0);
  EXPECT_EQ(refused["message"], "订单已取消");
  EXPECT_EQ(balance(), before);
  // The order list still shows it cancelled.
  bool listed = false;
  const Json rows = data("/v2/api/usertrade/order?pageNumber=1&pageSize=50")["content"];
  for (const auto& row : rows) {
    if (row["id"] == third) listed = row["status"] == "4";
  }
  EXPECT_TRUE(listed);
  // A fresh order is offered again.
  const std::string fourth = order();
  EXPECT_EQ(offered(), fourth);
}

// The privilege editor and the offer detail show the stored times as days of the computer's zone:
// a day saved reads back as that day wherever the computer is, east or west of China.
TEST_F(DemoAnswersTest, ADaySavedReadsBackAsThatDayInEveryZone) {
  demotest::ProcessZone zone;
  for (const char* name : {"UTC", "America/Los_Angeles", "Pacific/Kiritimati", "Asia/Shanghai"}) {
    SCOPED_TRACE(name);
    zone.set(name);
    for (const bool coin : {false, true}) {
      const Json saved = postJson("/v2/api/privilege", {{"shopId", "203"}, {"startTime", "2026-01-01"},
                                                        {"endTime", "2027-03-31"}, {"privilegeType", coin ? "1" : "0"},
                                                        {"preferentialContentType", coin ? "2" : "1"},
                                                        {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}});
      ASSERT_EQ(saved["status"], 1) << saved.dump();
      const Json shop = data("/api/shop/detail/203")["shop"];
      auto day = [&](const char* key) {
        return Format::formatTimeStamp(std::atof(shop.value(key, "").c_str()) / 1000, "yyyy-MM-dd");
      };
      EXPECT_EQ(day(coin ? "ovbPrivilegeStartTime" : "privilegeStartTime"), "2026-01-01");
      EXPECT_EQ(day(coin ? "ovbPrivilegeEndTime" : "privilegeEndTime"), "2027-03-31");
    }
    const Json offer = postJson("/v2/api/commodity/o2o/launch", {{"images", {"upload-6"}}, {"shopId", "203"},
                                                                 {"title", "新活动"}, {"startDate", "2026-01-01"},
                                                                 {"endDate", "2026-02-01"}});
    ASSERT_EQ(offer["status"], 1) << offer.dump();
    const Json shown = data("/v2/api/commodity/o2o/" + offer["data"]["id"].get<std::string>());
    auto offerDay = [&](const char* key) {
      return Format::formatTimeStamp(std::atof(shown.value(key, "").c_str()) / 1000, "yyyy-MM-dd");
    };
    EXPECT_EQ(offerDay("promotionStartDate"), "2026-01-01");
    EXPECT_EQ(offerDay("promotionEndDate"), "2026-02-01");  // its last moment
  }
}

// Released goods show the pictures uploaded for them and the shop as its store detail stands, with
// the phone that "联系商家" dials.
TEST_F(DemoAnswersTest, ReleasedGoodsShowTheirPicturesAndTheirShop) {
  for (const char* shopId : {"203", "201"}) {
    SCOPED_TRACE(shopId);
    const Json store = data(std::string("/api/shop/detail/") + shopId)["shop"];
    const Json released = postJson("/v2/api/commodity/online/launch",
                                   {{"shopId", shopId}, {"title", "抹茶蛋糕"}, {"industryId", "13"}, {"marketPrice", "38"},
                                    {"advicePrice", "28"}, {"stock", "20"}, {"descp", "每日现做"},
                                    {"images", Json::array({"upload-cake1", "upload-cake2"})}});
    ASSERT_EQ(released["status"], 1) << released.dump();
    const Json goods = data("/v2/api/commodity/online/" + released["data"]["id"].get<std::string>());
    EXPECT_EQ(goods["images"], Json::array({url("/demo/uploads/upload-cake1"), url("/demo/uploads/upload-cake2")}));
    EXPECT_EQ(goods["image"], url("/demo/uploads/upload-cake1"));
    EXPECT_EQ(goods["shop"]["id"], shopId);
    EXPECT_EQ(goods["shop"]["name"], store["name"]);
    EXPECT_EQ(goods["shop"]["phoneNo"], store["phoneNo"]);
    EXPECT_FALSE(goods["shop"]["phoneNo"].get<std::string>().empty());
    EXPECT_EQ(goods["shop"]["address"], store["address"]);
    // The shop's own list shows it first.
    EXPECT_EQ(data(std::string("/v2/api/commodity/online?pageNumber=1&shopId=") + shopId)["content"][0]["id"],
              released["data"]["id"]);
  }
  // Picture keys that are no upload keys are refused, not kept; a list holding anything but texts
  // is no list of keys the app sends.
  const std::pair<Json, const char*> refusals[] = {{Json::array({"../etc/passwd"}), "宝贝图片有误"},
                                                   {Json::array({42}), "请求格式不正确"},
                                                   {Json::array({"upload-ok", nullptr}), "请求格式不正确"}};
  for (const auto& [images, message] : refusals) {
    SCOPED_TRACE(images.dump());
    const Json refused = postJson("/v2/api/commodity/online/launch",
                                  {{"shopId", "203"}, {"title", "t"}, {"advicePrice", "1"}, {"images", images}});
    EXPECT_EQ(refused["status"], 0);
    EXPECT_EQ(refused["message"], message);
  }
}

// "返利已放入可用收益中": the rebate a paid bill announces is in the wallet's balance and its trading
// records once the bill is paid, and not before.
TEST_F(DemoAnswersTest, APaidBillCreditsTheRebateItAnnounces) {
  const long long start = balance();
  // 150 yuan through the payment app: 1.50 back once the notice says it is paid.
  const std::string id = order();
  const Json pending = pay(id, "150.00", "0", false);
  EXPECT_EQ(pending["orderPaymentResult"]["totalRebates"], "1.50");
  EXPECT_EQ(balance(), start);
  postForm("/v2/api/userpay/order/notify", "out_trade_no=" + pending["orderNo"].get<std::string>() +
                                               "&trade_status=TRADE_SUCCESS&total_fee=" + pending["thirdPaymentAmount"].get<std::string>());
  EXPECT_EQ(data("/v2/api/userpay/order/status?orderId=" + id)["orderPaymentResult"]["totalRebates"], "1.50");
  EXPECT_EQ(balance(), start + 150);
  Json records = newestFunds(1);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]["fund"], "+1.50");
  EXPECT_EQ(records[0]["title"], "返利-老街面馆");
  // A notice repeated credits nothing more.
  postForm("/v2/api/userpay/order/notify", "out_trade_no=" + pending["orderNo"].get<std::string>() +
                                               "&trade_status=TRADE_SUCCESS&total_fee=" + pending["thirdPaymentAmount"].get<std::string>());
  EXPECT_EQ(balance(), start + 150);

  // A moment later, 20 yuan from the wallet cash alone: paid at once, 0.20 back.
  clock().advance(1);
  const Json atOnce = pay(order(), "20.00", "20.00");
  EXPECT_EQ(atOnce["orderPaymentResult"]["totalRebates"], "0.20");
  // The two newest records, made in the same instant: what the bill took and its rebate.
  records = newestFunds(2);
  ASSERT_EQ(records.size(), 2u);
  std::multiset<std::string> funds;
  for (const auto& record : records) funds.insert(record["fund"].get<std::string>());
  EXPECT_EQ(funds, (std::multiset<std::string>{"+0.20", "-20.00"}));
}

// "实付款" of a goods order is its "orderAmount": the sum the payment sheet charged beyond the
// wallet cash, in the payment's reply, the order's detail and its row alike.
TEST_F(DemoAnswersTest, AGoodsOrdersAmountIsWhatThePaymentSheetCharged) {
  const Json ready = data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301");
  ASSERT_TRUE(ready["userDistrict"].is_object());
  struct Case {
    const char* name;
    std::string balance;
  };
  for (const Case& c : {Case{"with the wallet", ready.value("balance", "")}, Case{"without it", "0"}}) {
    SCOPED_TRACE(c.name);
    const std::string query = "commodityPrice=" + ready.value("commodityPrice", "") +
                              "&commodityExpressFee=" + ready.value("commodityExpressPrice", "") +
                              "&ovbAmount=" + ready.value("ovbAmount", "") + "&ovbBalance=" + ready.value("ovbBalance", "") +
                              "&quantity=1&balance=" + c.balance;
    const Json split = data("/v2/api/userProductPay/product/order/calculatePayment/301?" + query);
    const std::string charged = split.value("thirdPaymentAmount", "");
    ASSERT_FALSE(charged.empty());
    const Json paid = postJson("/v2/api/userProductPay/product/order/payment",
                               {{"adId", "301"}, {"quantity", "1"}, {"balance", c.balance},
                                {"ovbBalance", ready.value("ovbBalance", "")}, {"ovbDeduction", split.value("ovbDeduction", "")},
                                {"paymentPlatform", "0"}, {"thirdPaymentAmount", charged},
                                {"userAccountDeduction", split.value("userAccountDeduction", "")}, {"userMessage", ""},
                                {"userDistrictId", ready["userDistrict"]["id"]}, {"imageHeight", 156}, {"imageWidth", 156}});
    ASSERT_EQ(paid["status"], 1) << paid.dump();
    const std::string id = paid["data"]["orderId"];
    EXPECT_EQ(paid["data"]["thirdPaymentAmount"], charged);
    EXPECT_EQ(paid["data"]["orderPaymentResult"]["orderAmount"], charged);
    EXPECT_EQ(data("/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"]["orderAmount"], charged);
    EXPECT_EQ(data("/v2/api/userProductTradeOrder?pageNumber=1")["content"][0]["orderAmount"], charged);
  }
}

// The same through the screens, as the demo user meets them.
class DemoAnswersScreenTest : public testsupport::ScreenTest {
 protected:
  // With the demo's seller accounts, as `orvalo --demo` runs.
  void SetUp() override {
    ScreenTest::SetUp();
    auto demo = foundation::Bundle::pathForResource("config.demo.json");
    ASSERT_TRUE(demo.has_value());
    std::string why;
    ASSERT_TRUE(foundation::Configuration::shared().mergeFile(*demo, &why)) << why;
  }
  // Clicks the field, clears it with Backspace and types `text` on the keyboard.
  void fill(const std::string& placeholder, const std::string& text) {
    auto field = driver->textField(placeholder);
    ASSERT_TRUE(field) << placeholder;
    ASSERT_TRUE(driver->click(field)) << placeholder;
    ASSERT_TRUE(field->isFirstResponder()) << placeholder;
    for (const char byte : field->text()) {
      // One Backspace a character: every byte that does not continue a UTF-8 sequence.
      if ((static_cast<unsigned char>(byte) & 0xC0) != 0x80) driver->pressKey(testsupport::ScreenDriver::Key::Backspace);
    }
    driver->pressKeys(text);
    ASSERT_EQ(field->text(), text) << placeholder;
  }
};

TEST_F(DemoAnswersScreenTest, TheShopWithdrawalOffersWhatTheStoreHomeShows) {
  ASSERT_TRUE(driver->tapTab("我的"));
  open("我的店铺", "RKStoreListViewController");
  open("甜品小站", "RKStoreViewController");
  ASSERT_TRUE(waitFor([&] { return driver->hasText("120"); })) << driver->describe();
  open("可提现余额(元)", "RKGetCashViewController");
  // The screen asks the service for the amount again and shows what it says.
  ASSERT_TRUE(waitFor([&] { return service().requestCount("GET", "/v2/api/shops/getShopAvailableDeduction") == 1; }));
  ASSERT_TRUE(waitFor([&] { return driver->hasText("120.00元"); })) << driver->describe();
  fill("请输入提现金额(元)", "1000");
  fill("请输入支付宝帐号", "shop@example.com");
  fill("请输入真实姓名", "王小明");
  driver->tapBackground();
  ASSERT_TRUE(driver->tap("确认提现"));
  ASSERT_TRUE(waitFor([&] { return driver->toast().has_value(); }));
  EXPECT_EQ(driver->toast(), "提现金额不能大于可用余额");
  EXPECT_TRUE(driver->hasText("120.00元")) << driver->describe();
  EXPECT_EQ(service().requestCount("PUT", "/v2/api/shops/withdrawal"), 0u);
  // The toast goes before the amount is typed again.
  clock().advance(2.5);
  driver->settle();
  fill("请输入提现金额(元)", "100");
  driver->tapBackground();
  ASSERT_TRUE(driver->tap("确认提现"));
  ASSERT_TRUE(waitFor([&] { return driver->alert() != nullptr; })) << driver->toast().value_or("");
  EXPECT_EQ(driver->alert()->title(), "提现申请已提交，预计七个工作日内到帐。");
  ASSERT_TRUE(driver->answerAlert("确定"));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKStoreViewController"; }));
  // The store home, shown again, has 20 left, and so has the withdrawal.
  ASSERT_TRUE(waitFor([&] { return driver->hasText("20"); })) << driver->describe();
  open("可提现余额(元)", "RKGetCashViewController");
  ASSERT_TRUE(waitFor([&] { return driver->hasText("20.00元"); })) << driver->describe();
}

// The ad's "优惠买单" leads to the bill of its order; once that bill is paid, the ad, shown again,
// offers "我要到店" and a new order instead of the paid one.
TEST_F(DemoAnswersScreenTest, AfterPayingTheAdsOrderTheAdOffersANewOne) {
  sdk::Payment::install(std::make_shared<sdk::DesktopPayment>());
  auto stack = dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
  ASSERT_NE(stack, nullptr);
  stack->pushViewController(ui::ScreenFactory::instantiate("RKBrowse", "GEBAdDetailsViewController",
                                                           Json{{"adId", "101"}, {"shopDistance", "320"}, {"rowInAdArr", 0},
                                                                {"currentCity", "上海市"}, {"adType", "0"}}),
                            true);
  driver->settle();
  ASSERT_TRUE(waitFor([&] { return driver->button("我要到店") != nullptr && !driver->isProgressShowing(); }))
      << driver->describe();
  ASSERT_TRUE(driver->tap("我要到店"));
  clock().advance(0.25);
  open("去买单", "RKPayTheBillViewController");
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 1u);
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
  fill("0.00", "40");
  driver->tapBackground();
  ASSERT_TRUE(waitFor([&] { return driver->hasText("￥ 40.00") && !driver->isProgressShowing(); })) << driver->describe();
  ASSERT_TRUE(driver->tap("确认买单"));
  ASSERT_TRUE(waitFor([&] { return driver->actionSheet() != nullptr; })) << driver->describe();
  ASSERT_TRUE(driver->answerActionSheet(sdk::DesktopPayment::kPayTitle));
  ASSERT_TRUE(waitFor([&] { return service().requestCount("POST", "/v2/api/userpay/order/notify") == 1; }));
  ASSERT_TRUE(waitFor([&] { return driver->isProgressShowing(); }));
  clock().advance(1);
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "RKPayResultViewController"; })) << driver->describe();
  driver->settle();
  ASSERT_TRUE(driver->tapTag(RKBaseController::kBackButtonTag));
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == "GEBAdDetailsViewController"; }));
  // Shown again, the ad asks the service once more: the paid order is no longer its to pay.
  ASSERT_TRUE(waitFor([&] { return driver->button("我要到店") != nullptr && !driver->isProgressShowing(); }))
      << driver->describe();
  EXPECT_EQ(driver->button("优惠买单"), nullptr);
  ASSERT_TRUE(driver->tap("我要到店"));
  clock().advance(0.25);
  open("去买单", "RKPayTheBillViewController");
  EXPECT_EQ(service().requestCount("POST", "/v2/api/usertrade/order"), 2u);
  ASSERT_TRUE(waitFor([&] { return !driver->isProgressShowing(); }));
  // A bill of the new order, not "订单不存在" or an empty one.
  EXPECT_TRUE(driver->hasText("老街面馆")) << driver->describe();
  EXPECT_FALSE(driver->toast().has_value()) << *driver->toast();
}

// Goods 甜品小站 released show the shop's name under their description, and its phone button
// calls the shop.
TEST_F(DemoAnswersScreenTest, ReleasedGoodsShowTheirShopAndCallIt) {
  // The release as the goods preview sends it once the pictures are uploaded.
  const demotest::SignedClient client = demotest::signedAsSeeded(service().port());
  const Json release{{"shopId", "203"}, {"title", "抹茶蛋糕"}, {"industryId", "13"}, {"marketPrice", "38"},
                     {"advicePrice", "28"}, {"stock", "20"}, {"descp", "每日现做"},
                     {"images", Json::array({"upload-cake1"})}};
  auto released = client.Post("/v2/api/commodity/online/launch", release.dump(), "application/json");
  ASSERT_TRUE(released && released->status == 200);

  ASSERT_TRUE(driver->tapTab("商城"));
  open("抹茶蛋糕", "RKGoodsDetailController");
  auto* detail = dynamic_cast<RKGoodsDetailController*>(driver->topScreen());
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(waitFor([&] { return detail->detailData() != nullptr; }));
  driver->settle();
  driver->scrollToBottom(*detail->tableView());
  auto descp = driver->find<RKGoodsDescpCell>();
  ASSERT_NE(descp, nullptr) << driver->describe();
  EXPECT_EQ(descp->shopNameLab()->text(), "甜品小站");
  const size_t before = testsupport::ScreenDriver::dialledNumbers().size();
  ASSERT_TRUE(driver->click(descp->phoneBtn()));
  ASSERT_TRUE(driver->alert()) << driver->toast().value_or("");
  EXPECT_EQ(driver->alert()->title(), "02163210003");
  ASSERT_TRUE(driver->answerAlert("呼叫"));
  ASSERT_EQ(testsupport::ScreenDriver::dialledNumbers().size(), before + 1);
  EXPECT_EQ(testsupport::ScreenDriver::dialledNumbers().back(), "02163210003");
}

}  // namespace demo_answers_test
