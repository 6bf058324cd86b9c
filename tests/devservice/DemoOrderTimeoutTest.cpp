// A go-to-shop order left waiting past its expiry is timed out: the user's list, the order's
// state and the shop's list say so, and its bill can no longer be made or paid. One paid or
// cancelled keeps its state.
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace demo_order_timeout_test {

constexpr long long kMinuteMs = 60 * 1000;

class DemoOrderTimeoutTest : public demotest::DemoServiceTest {
 protected:
  // A go-to-shop order from ad 101 (shop 7, whose store record 201 is the seeded user's).
  std::string orderFromAd() {
    const Json made =
        postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].value("id", "");
  }
  // The order's row in the user's list.
  Json listed(const std::string& id) {
    for (const auto& row : items("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content")) {
      if (row["id"] == id) return row;
    }
    ADD_FAILURE() << "order " << id << " is not listed";
    return Json::object();
  }
  static long long millis(const Json& row, const char* key) { return std::atoll(row.value(key, "0").c_str()); }
  std::string stateRoute(const std::string& id) {
    return data("/v2/api/userpay/order/status?orderId=" + id)["orderPaymentResult"].value("orderStatus", "?");
  }
  // The order's state in the shop's list, and whether the list of that state holds it too.
  std::string shopState(const std::string& shop, const std::string& orderNo) {
    for (const auto& row : items("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=" + shop + "&status=", "content")) {
      if (row["orderNum"] != orderNo) continue;
      const std::string state = row["status"];
      bool filtered = false;
      for (const auto& same : items("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=" + shop + "&status=" + state, "content")) {
        filtered = filtered || same["orderNum"] == orderNo;
      }
      EXPECT_TRUE(filtered) << orderNo << " missing under state " << state;
      return state + " " + row.value("statusStr", "");
    }
    return "not listed";
  }
  // Every state the order shows: the user's list, its state route, the shop's list.
  std::string states(const std::string& id, const std::string& shop) {
    const Json row = listed(id);
    return row.value("status", "?") + " | " + stateRoute(id) + " | " + shopState(shop, row.value("orderNo", ""));
  }
  // What each bill route answers for the order, nothing being paid.
  void expectNoBill(const std::string& id) {
    const long long before = balance();
    const Json ready = get("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id);
    EXPECT_EQ(ready["status"], 0);
    EXPECT_EQ(ready["message"], "订单已超时取消");
    const Json split = get("/v2/api/userpay/order/calculatePayment/" + id + "?amount=40.00&balance=40.00&ovbBalance=0");
    EXPECT_EQ(split["status"], 0);
    EXPECT_EQ(split["message"], "订单已超时取消");
    const Json paid = postJson("/v2/api/userpay/order/payment",
                               {{"orderId", id}, {"ammout", "40.00"}, {"balance", "40.00"}, {"ovbBalance", "0"},
                                {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", "0.00"}, {"ovbDeduction", "0"},
                                {"userAccountDeduction", "40.00"}});
    EXPECT_EQ(paid["status"], 0);
    EXPECT_EQ(paid["message"], "订单已超时取消");
    EXPECT_EQ(balance(), before);
    EXPECT_EQ(postForm("/v2/api/usertrade/order/cancel/" + id)["status"], 0);
  }

  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
};

TEST_F(DemoOrderTimeoutTest, AnAdsOrderTimesOutADayAfterItWasMade) {
  const std::string id = orderFromAd();
  const Json row = listed(id);
  const long long made = millis(row, "createTime");
  ASSERT_EQ(millis(row, "expireTime"), made + 24 * 60 * kMinuteMs);

  clock_.set(made + (23 * 60 + 59) * kMinuteMs);
  EXPECT_EQ(states(id, "201"), "0 | 0 | 0 点击想去");
  EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id)["orderId"], id);

  clock_.set(made + (24 * 60 + 1) * kMinuteMs);
  EXPECT_EQ(states(id, "201"), "3 | 3 | 2 超时取消");
  expectNoBill(id);
  EXPECT_EQ(states(id, "201"), "3 | 3 | 2 超时取消");
}

// The seeded order waiting for its bill runs out 155.5 minutes after the demo's first start, the
// one waiting for the payment app 1400 minutes after it.
TEST_F(DemoOrderTimeoutTest, TheSeededWaitingOrdersTimeOutAtTheirExpiry) {
  const long long expires = millis(listed("9002"), "expireTime");
  const long long firstStart = millis(listed("9002"), "createTime") + 1285 * kMinuteMs;
  ASSERT_EQ(expires, firstStart + 155 * kMinuteMs + 30 * 1000);
  ASSERT_EQ(millis(listed("8101"), "expireTime"), firstStart + 1400 * kMinuteMs);

  clock_.set(expires - kMinuteMs);
  EXPECT_EQ(states("9002", "202"), "0 | 0 | 0 点击想去");
  clock_.set(expires + kMinuteMs);
  EXPECT_EQ(states("9002", "202"), "3 | 3 | 2 超时取消");
  expectNoBill("9002");
  EXPECT_EQ(listed("8101")["status"], "1");

  clock_.set(firstStart + 1401 * kMinuteMs);
  EXPECT_EQ(listed("8101")["status"], "3");
  EXPECT_EQ(stateRoute("8101"), "3");
}

// Paid or cancelled before the time ran out: so it stays.
TEST_F(DemoOrderTimeoutTest, ASettledOrderKeepsItsStatePastItsExpiry) {
  const std::string paid = orderFromAd();
  const Json split = data("/v2/api/userpay/order/calculatePayment/" + paid + "?amount=40.00&balance=40.00&ovbBalance=0");
  const Json payment = postJson("/v2/api/userpay/order/payment",
                                {{"orderId", paid}, {"ammout", "40.00"}, {"balance", "40.00"}, {"ovbBalance", "0"},
                                 {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                 {"ovbDeduction", split["ovbDeduction"]},
                                 {"userAccountDeduction", split["userAccountDeduction"]}});
  ASSERT_EQ(payment["data"]["orderPaymentResult"]["orderStatus"], "2") << payment.dump();
  const std::string cancelled = orderFromAd();
  ASSERT_EQ(postForm("/v2/api/usertrade/order/cancel/" + cancelled)["status"], 1);

  clock_.set(millis(listed(paid), "expireTime") + 60 * kMinuteMs);
  EXPECT_EQ(states(paid, "201"), "2 | 2 | 1 已消费");
  EXPECT_EQ(listed(cancelled)["status"], "4");
  EXPECT_EQ(shopState("201", listed(cancelled)["orderNo"]), "3 用户取消");
  EXPECT_EQ(listed("8102")["status"], "2");
}

}  // namespace demo_order_timeout_test
