// Every amount the demo takes is a plain decimal in whole fen within its bound, every count a whole
// number within its own, and a go-to-shop order names an ad or offer the demo has at its own shop:
// anything else is refused with a clear message and keeps nothing. A row kept before these checks
// never stops a shop's record from reading.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace demo_amounts_test {

using demotest::kSeededPhone;

// What no route takes as an amount or a count: no number, no plain decimal, a third decimal, more
// than the bound (9,999,999.99 yuan), a sign or an exponent.
const char* const kNoAmounts[] = {"1e400", "1e20", "99999999999999999999", "-1", "12.345", "inf", "nan",
                                  "0x10", "10000000.00", "1.", ".5", "abc", "12abc", "10000abc"};

class DemoAmountsTest : public demotest::DemoServiceTest {
 protected:
  // The seeded user's go-to-shop order from ad 101 at 老街面馆.
  std::string order() {
    const Json made = postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].value("id", "");
  }
  long long deposits(const std::string& shop) {
    return data("/v2/api/payment/business/deposit/history?ownerId=" + shop + "&pageNumber=1&pageSize=1")["totalElements"];
  }
  std::string shopBalance(const std::string& shop) {
    return data("/v2/api/shops/getShopAvailableDeduction?shopId=" + shop).value("availableDeduction", "");
  }
  std::string goodsOnSale(const std::string& shop) { return data("/api/shop/detail/" + shop)["shop"].value("goodsOnlineCount", ""); }
  size_t offers() { return items("/v2/api/commodity/o2o?pageNumber=1&pageSize=1000", "content").size(); }
  Json privileges(const std::string& shop) { return data("/v2/api/privilege?shopId=" + shop); }
  std::string stock(const std::string& goods) { return data("/v2/api/commodity/online/" + goods).value("stock", ""); }
  size_t goToShopOrders() { return items("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content").size(); }
  Json orderState(const std::string& id) { return data("/v2/api/userpay/order/status?orderId=" + id); }
  // Everything the routes below could change, as the seeded user reads it.
  Json everything(const std::string& bill) {
    return Json{{"deposits", deposits("201")},       {"shop balance", shopBalance("201")}, {"goods", goodsOnSale("201")},
                {"offers", offers()},                {"privileges", privileges("203")},   {"stock", stock("301")},
                {"purse", data("/v2/api/account/summary")}, {"orders", goToShopOrders()}, {"bill", orderState(bill)},
                {"withdrawals", items("/v2/api/payment/user/withdrawal/history?pageNumber=1", "content").size()}};
  }
};

// Each route that takes an amount or a count, with one value in the place of it: a deposit, a
// bill (its sum, the wallet cash and the coins offered, in its split and its payment), goods and
// an offer released (prices and stock), a privilege (a discount, a sum off a bill), withdrawals of
// a user and a shop, a goods purchase and its split.
TEST_F(DemoAmountsTest, EveryAmountIsAPlainDecimalInWholeFenWithinItsBound) {
  const std::string bill = order();
  struct Place {
    const char* what;
    std::function<Json(const std::string& value)> send;
  };
  auto privilege = [&](const char* key, const std::string& type, const std::string& value) {
    Json sent{{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
              {"preferentialContentType", type}, {"discount", "8.5"}, {"fullPrice", "100"}, {"reductionPrice", "20"}};
    sent[key] = value;
    return postJson("/v2/api/privilege", sent);
  };
  auto goods = [&](const char* key, const std::string& value) {
    Json sent{{"shopId", "201"}, {"title", "t"}, {"images", {"upload-1"}}, {"advicePrice", "9.90"}, {"marketPrice", "12"}, {"stock", "5"}};
    sent[key] = value;
    return postJson("/v2/api/commodity/online/launch", sent);
  };
  auto billSplit = [&](const std::string& amount, const std::string& balance, const std::string& coins) {
    return get("/v2/api/userpay/order/calculatePayment/" + bill + "?amount=" + amount + "&balance=" + balance +
               "&ovbBalance=" + coins + "&chosenPrivilegeIds=");
  };
  auto billPay = [&](const std::string& amount, const std::string& balance, const std::string& coins) {
    return postJson("/v2/api/userpay/order/payment", {{"orderId", bill}, {"ammout", amount}, {"balance", balance}, {"ovbBalance", coins},
                                                      {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", amount}, {"ovbDeduction", "0"},
                                                      {"userAccountDeduction", "0.00"}});
  };
  const std::vector<Place> places = {
      {"a deposit", [&](const std::string& v) { return postJson("/v2/api/trade/order", {{"ownerId", 201}, {"totalFee", v}, {"title", "t"}}); }},
      {"a bill's sum in its split", [&](const std::string& v) { return billSplit(v, "0", "0"); }},
      {"the wallet cash a split offers", [&](const std::string& v) { return billSplit("10.00", v, "0"); }},
      {"the coins a split offers", [&](const std::string& v) { return billSplit("10.00", "0", v); }},
      {"a bill's sum paid", [&](const std::string& v) { return billPay(v, "0", "0"); }},
      {"the wallet cash a bill offers", [&](const std::string& v) { return billPay("10.00", v, "0"); }},
      {"the coins a bill offers", [&](const std::string& v) { return billPay("10.00", "0", v); }},
      {"a goods price", [&](const std::string& v) { return goods("advicePrice", v); }},
      {"a goods market price", [&](const std::string& v) { return goods("marketPrice", v); }},
      {"goods in stock", [&](const std::string& v) { return goods("stock", v); }},
      {"an offer's stock",
       [&](const std::string& v) {
         return postJson("/v2/api/commodity/o2o/launch", {{"shopId", "201"}, {"title", "t"}, {"images", {"upload-1"}}, {"stock", v},
                                                          {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}});
       }},
      {"a discount", [&](const std::string& v) { return privilege("discount", "0", v); }},
      {"a privilege's least bill", [&](const std::string& v) { return privilege("fullPrice", "1", v); }},
      {"a privilege's sum off", [&](const std::string& v) { return privilege("reductionPrice", "1", v); }},
      {"a user's withdrawal (fen)",
       [&](const std::string& v) { return putForm("/api/user/withdrawal", "amount=" + v + "&name=%E7%8E%8B&account=a%40b.c"); }},
      {"a shop's withdrawal (fen)",
       [&](const std::string& v) { return putJson("/v2/api/shops/withdrawal", {{"shopId", "201"}, {"param", {{"amount", v}}}}); }},
      {"the wallet cash a purchase offers",
       [&](const std::string& v) {
         return postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", v}});
       }},
      {"a purchase split's price",
       [&](const std::string& v) { return get("/v2/api/userProductPay/product/order/calculatePayment/301?commodityPrice=" + v); }},
  };
  const Json before = everything(bill);
  for (const auto& place : places) {
    for (const std::string value : kNoAmounts) {
      const Json reply = place.send(value);
      EXPECT_EQ(reply["status"], 0) << place.what << " of " << value << ": " << reply.dump();
      EXPECT_TRUE(reply["message"].is_string() && !reply["message"].get<std::string>().empty()) << place.what << " of " << value;
    }
  }
  EXPECT_EQ(everything(bill), before) << "a refused amount kept something";

  // The bound itself is taken: a deposit, goods and a bill of 9,999,999.99 yuan.
  EXPECT_EQ(postJson("/v2/api/trade/order", {{"ownerId", 201}, {"totalFee", "9999999.99"}, {"title", "t"}})["status"], 1);
  EXPECT_EQ(goods("advicePrice", "9999999.99")["status"], 1);
  EXPECT_EQ(goods("stock", "999999")["status"], 1);
  EXPECT_EQ(billSplit("9999999.99", "0", "0")["data"]["thirdPaymentAmount"], "9999999.99");
  EXPECT_EQ(privilege("discount", "0", "9.99")["status"], 1);
  EXPECT_EQ(deposits("201"), before["deposits"].get<long long>() + 1);

  // The release sends no delivery fee: one given anyway is passed over, not taken as an amount.
  const Json withFee = goods("expressPrice", "1e400");
  ASSERT_EQ(withFee["status"], 1) << withFee.dump();
  EXPECT_FALSE(data("/v2/api/commodity/online/" + withFee["data"]["id"].get<std::string>()).contains("expressPrice"));
}

// A deposit kept before its sum was checked (1e400 bought -9223372036854775808 answers), paid
// twice, left the shop's record and its owner's shop list failing for good; they read again, the
// odd rows counting no answers, and a deposit paid since counts as it should.
TEST_F(DemoAmountsTest, RowsKeptBeforeAmountsWereCheckedReadAgain) {
  const Json before = data("/api/shop/detail/201")["shop"];
  ASSERT_TRUE(before.is_object());
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    for (const char* number : {"D1", "D2"}) {
      store
          .prepare("INSERT INTO deposits(number, shop, owner_id, status, answers, created_ms, record)"
                   " VALUES (:number, 201, '201', 1, :answers, 0, :record)")
          .bind(":number", number)
          .bind(":answers", LLONG_MIN)
          .bindJson(":record", Json{{"title", "t"}, {"totalFee", "1e400"}, {"descp", ""}, {"target", ""}, {"notifyUrl", ""}})
          .run();
    }
  }
  const Json detail = get("/api/shop/detail/201");
  ASSERT_EQ(detail["status"], 1) << detail.dump();
  EXPECT_EQ(detail["data"]["shop"]["pullOnAdvertisingNum"], before["pullOnAdvertisingNum"]);
  const Json managed = get("/api/shop/managed");
  ASSERT_EQ(managed["status"], 1) << managed.dump();
  EXPECT_EQ(managed["data"]["shops"][0]["pullOnAdvertisingNum"], before["pullOnAdvertisingNum"]);

  // Goods kept with a price that is no amount are not sold (they were sold for nothing).
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE goods SET record = json_set(record, '$.price', :price) WHERE id = 301").bind(":price", "1e400").run();
  }
  const std::string stock = data("/v2/api/commodity/online/301").value("stock", "");
  const Json bought =
      postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  EXPECT_EQ(bought["message"], "商品价格有误") << bought.dump().substr(0, 300);
  EXPECT_EQ(data("/v2/api/commodity/online/301").value("stock", ""), stock);

  // 60 yuan buy 1,000 answers.
  const Json made = postJson("/v2/api/trade/order", {{"ownerId", 201}, {"totalFee", "60.00"}, {"title", "t"}});
  ASSERT_EQ(made["status"], 1) << made.dump();
  auto paid = unsignedClient().Post("/v2/api/trade/order/notify",
                                    "out_trade_no=" + made["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS&total_fee=60.00",
                                    "application/x-www-form-urlencoded");
  ASSERT_TRUE(paid && paid->body == "success");
  EXPECT_EQ(std::stoll(data("/api/shop/detail/201")["shop"]["pullOnAdvertisingNum"].get<std::string>()),
            std::stoll(before["pullOnAdvertisingNum"].get<std::string>()) + 1000);
}

// A go-to-shop order names an ad consumers see, or an in-shop offer of the mall, at the shop that
// has it (by either of its ids): anything else is no ad, an id of another shape than the app's
// digits or past an id's 18 of them is not read at all, and no order is kept.
TEST_F(DemoAmountsTest, AGoToShopOrderNamesAnAdTheDemoHasAtItsShop) {
  const size_t before = goToShopOrders();
  // As long as an id can be in a body of the longest a request may send.
  const std::string big(devservice::LocalService::kBodyLimit - 100, '7');
  constexpr const char* kUnread = "请求格式不正确";
  struct Case {
    const char* what;
    std::string body;  // the JSON body as sent
    const char* message = "广告不存在";  // what it is answered
  };
  auto with = [](const Json& ad, const Json& shop) {
    return Json{{"advertisingID", ad}, {"shopID", shop}, {"descp", ""}, {"title", ""}}.dump();
  };
  const Case refused[] = {
      {"a quote", with("'", "7"), kUnread},
      {"a negative id", with("-1", "7"), kUnread},
      {"an id out of range", R"({"advertisingID":1e400,"shopID":"7","descp":"","title":""})"},
      {"an id as text out of range", with("1e400", "7"), kUnread},
      {"a list", with(Json::array({1, 2}), "7"), kUnread},
      {"null", with(nullptr, "7"), kUnread},
      {"an ad's id as a number", with(101, 7), kUnread},
      {"a body's worth of digits", with(big, "7"), kUnread},
      {"no such ad", with("999999", "7")},
      {"an ad at another shop", with("101", "8")},
      {"an ad at a shop of a body's worth of digits", with("101", big), kUnread},
      {"an ad at no shop", with("101", "")},
      {"an offer at another shop", with("401", "202")},
  };
  for (const auto& c : refused) {
    const Json reply = body(client().Post("/v2/api/usertrade/order", c.body, "application/json"));
    EXPECT_EQ(reply["status"], 0) << c.what << ": " << reply.dump().substr(0, 200);
    // (A body that is no JSON is refused as such.)
    if (c.body.find("1e400,") == std::string::npos) {
      EXPECT_EQ(reply["message"], c.message) << c.what;
    }
  }
  EXPECT_EQ(goToShopOrders(), before);

  const Case taken[] = {
      {"an ad at the shop consumers see it under", with("101", "7")},
      {"the ad at its shop's store record", with("101", "201")},
      {"the ad by its merchant's id", with("301", "7")},
      {"an in-shop offer at its shop", with("401", "201")},
  };
  for (const auto& c : taken) {
    const Json reply = body(client().Post("/v2/api/usertrade/order", c.body, "application/json"));
    EXPECT_EQ(reply["status"], 1) << c.what << ": " << reply.dump();
  }
  EXPECT_EQ(goToShopOrders(), before + std::size(taken));
}

}  // namespace demo_amounts_test
