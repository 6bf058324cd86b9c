// A go-to-shop bill as the demo's service, run as its own program, meets two devices of one payer
// and the payment app's notices: the wallet cash and coins a bill's payment takes are held for its
// notice (a withdrawal, another bill or goods see only the rest) and given back once by a cancel or
// the order's running out; a bill waiting for its notice takes no other payment; a notice pays only
// the payment it answers, by the sum that payment left to the payment app, and a notice of a payment
// no longer waited for leaves its money with the payer. The trading records always add up to the
// purse.
#include "platform/foundation/Json.h"
#include "tests/app/ServiceProgramTest.h"
#include "tests/support/DemoSigning.h"

#include <gtest/gtest.h>

#include <httplib.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace servicebillstest {

using demotest::kForm;
using demotest::kJson;
using demotest::kSeededPhone;
using servicetest::replyOf;

// What a second payment of a bill whose payment waits for the payment app is answered.
constexpr const char* kPaymentWaits = "该订单正在支付中，请完成支付；如需更改，请先在\"我的Orvalo-我的订单\"中取消订单";
constexpr const char* kSplitChanged = "优惠金额已变化，请重新确认";

// A sum of yuan ("-18800.00", "+1.89") or a count of coins ("-300") in hundredths or coins.
long long hundredths(const std::string& text, bool coins = false) {
  if (text.empty()) return 0;
  return coins ? std::stoll(text) : std::llround(std::stod(text) * 100);
}

class ServiceBillsTest : public servicetest::ServiceProgramTest {
 protected:
  // The program started and the seeded user signed in, with an order that waits for its bill to
  // read the purse the bills offer (its ready-to-pay detail).
  void SetUp() override {
    ServiceProgramTest::SetUp();
    ASSERT_GT(start(), 0);
    signIn();
    probe_ = order("101", "7");
    ASSERT_FALSE(probe_.empty());
  }
  void signIn() {
    token_ = demotest::seededToken(port_);
    ASSERT_FALSE(token_.empty());
  }
  demotest::SignedClient seeded() const { return as(kSeededPhone, token_); }
  Json get(const std::string& path) const { return replyOf(seeded().Get(path)); }
  Json data(const std::string& path) const { return get(path)["data"]; }
  Json post(const std::string& path, const Json& body) const { return replyOf(seeded().Post(path, body.dump(), kJson)); }

  // A go-to-shop order of the seeded user from the ad `ad` of the shop `shop`; its id.
  std::string order(const std::string& ad, const std::string& shop) const {
    const Json made = post("/v2/api/usertrade/order", {{"advertisingID", ad}, {"shopID", shop}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].is_object() ? made["data"].value("id", "") : "";
  }
  // The shop privilege the order's bill offers ("" for none).
  std::string privilegeOf(const std::string& id) const {
    const Json offered = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id)["privileges"];
    return offered.is_array() && !offered.empty() ? offered[0].value("privilegeId", "") : "";
  }
  // The split of a bill of `amount` as the pay screen asks it: the wallet cash and coins offered,
  // the privilege chosen.
  Json split(const std::string& id, const std::string& amount, const std::string& cash, const std::string& coins,
             const std::string& privilege) const {
    return data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=" + amount + "&chosenPrivilegeIds=" + privilege +
                "&balance=" + cash + "&ovbBalance=" + coins);
  }
  // The payment as the pay screen sends it, with the split it was shown (none: empty figures).
  static Json payment(const std::string& id, const std::string& amount, const std::string& cash, const std::string& coins,
                      const std::string& privilege, const Json& split) {
    const Json shown = split.is_object() ? split : Json::object();
    return Json{{"chosenPrivilegeIds", privilege}, {"ammout", amount}, {"orderId", id}, {"balance", cash}, {"ovbBalance", coins},
                {"ovbDeduction", shown.value("ovbDeduction", "")}, {"paymentPlatform", "0"},
                {"thirdPaymentAmount", shown.value("thirdPaymentAmount", "")},
                {"userAccountDeduction", shown.value("userAccountDeduction", "")}, {"imageHeight", 120}, {"imageWidth", 120}};
  }
  // Splits and pays a bill as the pay screen does; the payment's reply.
  Json pay(const std::string& id, const std::string& amount, const std::string& cash, const std::string& coins = "0",
           const std::string& privilege = "") const {
    return post("/v2/api/userpay/order/payment", payment(id, amount, cash, coins, privilege, split(id, amount, cash, coins, privilege)));
  }
  // The payment app's notice of the trade `number`, paid `fee` (none: a notice without a sum), at
  // the notify address `path`: the word it is answered.
  std::string notify(const std::string& path, const std::string& number, const std::optional<std::string>& fee) const {
    std::string form = "out_trade_no=" + number + "&trade_status=TRADE_SUCCESS&subject=x&seller_id=s";
    if (fee) form += "&total_fee=" + *fee;
    const auto answer = anyone().Post(path, form, kForm);
    return answer ? answer->body : "no answer";
  }
  std::string notifyBill(const std::string& number, const std::optional<std::string>& fee) const {
    return notify("/v2/api/userpay/order/notify", number, fee);
  }

  // The purse as the service answers it: the wallet's cash (fen) and the coins a bill offers.
  struct Purse {
    long long fen = 0, coins = 0;
    bool operator==(const Purse&) const = default;
  };
  Purse purse() const {
    const Json summary = data("/v2/api/account/summary");
    const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + probe_);
    return Purse{summary.value("balance", -1LL), hundredths(ready.value("ovbBalance", "-1"), true)};
  }
  // The sums of every trading record of the cash and the coins.
  Purse records() const {
    Purse sums;
    for (const char* type : {"1", "2"}) {
      const Json funds = data(std::string("/v2/api/payment/user/funds?fundType=") + type)["funds"];
      for (const Json& month : funds) {
        for (const Json& record : month["fundsDatas"]) {
          (type[0] == '1' ? sums.fen : sums.coins) += hundredths(record.value("fund", ""), type[0] == '2');
        }
      }
    }
    return sums;
  }
  // The newest trading records of the cash, "title fund" each.
  std::vector<std::string> newestCash(std::size_t count) const {
    std::vector<std::string> found;
    const Json funds = data("/v2/api/payment/user/funds?fundType=1")["funds"];
    for (const Json& month : funds) {
      for (const Json& record : month["fundsDatas"]) {
        if (found.size() < count) found.push_back(record.value("title", "") + " " + record.value("fund", ""));
      }
    }
    return found;
  }
  // The order's state as the user's order list shows it.
  std::string listed(const std::string& id) const {
    const Json rows = data("/v2/api/usertrade/order?pageNumber=1&pageSize=50")["content"];
    for (const Json& row : rows) {
      if (row.value("id", "") == id) return row.value("status", "");
    }
    return "not listed";
  }
  // What the purse and its records moved by since `purse0` and `records0`: the records' moves are
  // the purse's.
  void expectRecordsAddUp(const Purse& purse0, const Purse& records0, const char* when) {
    const Purse now = purse(), written = records();
    EXPECT_EQ(written.fen - records0.fen, now.fen - purse0.fen) << when << ": the cash records";
    EXPECT_EQ(written.coins - records0.coins, now.coins - purse0.coins) << when << ": the coin records";
  }
  // A withdrawal from the wallet, as the withdrawal screen sends it (fen).
  Json withdraw(long long fen) const {
    return replyOf(seeded().Put("/api/user/withdrawal", "amount=" + std::to_string(fen) + "&name=%E7%8E%8B&account=a%40b.cn", kForm));
  }

  std::string token_;
  std::string probe_;
};

// The seeded user's bill of ¥18900 at 川味坊, with all his wallet cash (and the coins the shop takes)
// and the rest left to the payment app: while the payment app is open, his other device finds the wallet empty (no
// withdrawal, no cash for another bill or goods) and cannot pay the bill again otherwise; the notice
// of another sum pays nothing, the notice of the rest pays the bill once, by what it held.
TEST_F(ServiceBillsTest, TheCashAndCoinsOfAWaitingBillAreHeldUntilItsNoticePaysIt) {
  const Purse purse0 = purse(), records0 = records();
  ASSERT_EQ(purse0.fen, 1880000);
  ASSERT_GT(purse0.coins, 0);
  const std::string coins = std::to_string(purse0.coins);
  const long long shop0 = hundredths(data("/v2/api/shops/getShopAvailableDeduction?shopId=202").value("availableDeduction", "0"));
  const std::string bill = order("102", "8");
  const std::string privilege = privilegeOf(bill);
  ASSERT_FALSE(privilege.empty());
  const Json shown = split(bill, "18900", "18800.00", coins, privilege);
  ASSERT_EQ(shown.value("userAccountDeduction", ""), "18800.00") << shown.dump();
  // (The coins the shop takes, if any.)
  const long long coinsTaken = hundredths(shown.value("ovbDeduction", ""), true);
  const std::string rest = shown.value("thirdPaymentAmount", "");
  ASSERT_GT(hundredths(rest), 0) << shown.dump();

  const Json paid = post("/v2/api/userpay/order/payment", payment(bill, "18900", "18800.00", coins, privilege, shown));
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  ASSERT_EQ(paid["data"]["orderPaymentResult"]["orderStatus"], "1");
  const std::string number = paid["data"]["orderNo"];
  ASSERT_EQ(paid["data"]["thirdPaymentAmount"], rest);
  // Taken as the payment was: the purse's cash is gone and its records say where it went.
  EXPECT_EQ(purse(), (Purse{0, purse0.coins - coinsTaken}));
  expectRecordsAddUp(purse0, records0, "the payment taken");
  EXPECT_EQ(newestCash(1), std::vector<std::string>{"买单-川味坊 -18800.00"});

  // The other device: no withdrawal, no cash nor coins for another bill or goods.
  {
    const long long kept = committed();
    const Json refused = withdraw(1880000);
    EXPECT_EQ(refused["status"], 0) << refused.dump();
    EXPECT_EQ(refused["message"], "可用余额不足");
    EXPECT_EQ(committed(), kept) << "a refused withdrawal kept something";
  }
  const Json another = split(probe_, "100.00", "18800.00", coins, "");
  EXPECT_EQ(another.value("userAccountDeduction", ""), "0.00") << another.dump();
  const Json goods = data("/v2/api/userProductPay/product/order/calculatePayment/301?commodityPrice=9.90&commodityExpressFee=0"
                          "&ovbAmount=&ovbBalance=0&quantity=1&balance=18800.00");
  EXPECT_EQ(goods.value("userAccountDeduction", ""), "0.00") << goods.dump();

  // The same bill paid again otherwise (¥5000 from the other device, or as the wallet's 2.00 alone)
  // is refused, naming the way out; the very same payment again is the one that waits.
  for (const auto& [amount, cash] : {std::pair<std::string, std::string>{"5000", "0"}, {"2.00", "2.00"}}) {
    SCOPED_TRACE(amount);
    const long long kept = committed();
    const Json second = post("/v2/api/userpay/order/payment",
                             payment(bill, amount, cash, "0", privilege,
                                     Json{{"thirdPaymentAmount", cash == "0" ? "4980.00" : "0.00"}, {"ovbDeduction", "0"},
                                          {"userAccountDeduction", cash == "0" ? "0.00" : cash}}));
    EXPECT_EQ(second["status"], 0) << second.dump();
    EXPECT_EQ(second["message"], kPaymentWaits);
    EXPECT_EQ(committed(), kept) << "a second payment kept something";
  }
  {
    const Json again = split(bill, "18900", "18800.00", coins, privilege);
    EXPECT_EQ(again, shown) << "the waiting bill offers what it holds";
    const long long kept = committed();
    const Json same = post("/v2/api/userpay/order/payment", payment(bill, "18900", "18800.00", coins, privilege, again));
    ASSERT_EQ(same["status"], 1) << same.dump();
    EXPECT_EQ(same["data"]["orderNo"], number);
    EXPECT_EQ(same["data"]["thirdPaymentAmount"], rest);
    EXPECT_EQ(same["data"]["paymentNotifyUrl"], paid["data"]["paymentNotifyUrl"]);
    EXPECT_EQ(committed(), kept) << "the same payment again took something";
    EXPECT_EQ(purse(), (Purse{0, purse0.coins - coinsTaken}));
  }

  // Notices that are not of the rest pay nothing.
  for (const std::optional<std::string>& fee : {std::optional<std::string>("1.00"), std::optional<std::string>(std::nullopt),
                                                 std::optional<std::string>("4970.00"), std::optional<std::string>("")}) {
    SCOPED_TRACE(fee.value_or("no total_fee"));
    const long long kept = committed();
    EXPECT_EQ(notifyBill(number, fee), "fail");
    EXPECT_EQ(committed(), kept) << "a notice of another sum kept something";
  }
  EXPECT_EQ(listed(bill), "1");

  // The rest's notice pays the bill by what it held: the shop gets the bill after its privilege,
  // the payer the rebate, and nothing more leaves the purse.
  EXPECT_EQ(notifyBill(number, rest), "success");
  const Json state = data("/v2/api/userpay/order/status?orderId=" + bill)["orderPaymentResult"];
  EXPECT_EQ(state["orderStatus"], "2");
  EXPECT_EQ(state["userAccountDeduction"], "18800.00");
  const long long rebate = hundredths(state.value("totalRebates", ""));
  EXPECT_EQ(rebate, 18900);
  EXPECT_EQ(purse(), (Purse{rebate, purse0.coins - coinsTaken}));
  expectRecordsAddUp(purse0, records0, "the bill paid");
  EXPECT_EQ(hundredths(data("/v2/api/shops/getShopAvailableDeduction?shopId=202").value("availableDeduction", "0")) - shop0,
            1880000 + coinsTaken + hundredths(rest));
  // Again: nothing more.
  const long long kept = committed();
  EXPECT_EQ(notifyBill(number, rest), "success");
  EXPECT_EQ(committed(), kept) << "a notice again kept something";
}

// A cancel gives back what the bill held, once; the payment app's money, should its notice come
// after the cancel, stays the payer's, in the wallet with a record.
TEST_F(ServiceBillsTest, ACancelGivesBackWhatTheBillHeldAndALateNoticeLeavesItsMoneyWithThePayer) {
  const Purse purse0 = purse(), records0 = records();
  const std::string bill = order("101", "7");
  const Json paid = pay(bill, "100.00", "40.00", "100");
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  const std::string number = paid["data"]["orderNo"], rest = paid["data"]["thirdPaymentAmount"];
  const long long coins = hundredths(paid["data"]["orderPaymentResult"].value("ovbDeduction", "0"), true);
  ASSERT_GT(coins, 0);
  ASSERT_GT(hundredths(rest), 0);
  EXPECT_EQ(purse(), (Purse{purse0.fen - 4000, purse0.coins - coins}));

  ASSERT_EQ(replyOf(seeded().Post("/v2/api/usertrade/order/cancel/" + bill))["status"], 1);
  EXPECT_EQ(listed(bill), "4");
  EXPECT_EQ(purse(), purse0);
  EXPECT_EQ(newestCash(1), std::vector<std::string>{"退款-老街面馆 +40.00"});
  expectRecordsAddUp(purse0, records0, "cancelled");
  {
    const long long kept = committed();
    EXPECT_EQ(replyOf(seeded().Post("/v2/api/usertrade/order/cancel/" + bill))["message"], "订单当前状态不能取消");
    EXPECT_EQ(committed(), kept);
  }

  // The payment app paid meanwhile: a notice of another sum pays nothing; the rest's stays the
  // payer's, once.
  {
    const long long kept = committed();
    EXPECT_EQ(notifyBill(number, "0.01"), "fail");
    EXPECT_EQ(committed(), kept);
  }
  EXPECT_EQ(notifyBill(number, rest), "success");
  EXPECT_EQ(listed(bill), "4");
  EXPECT_EQ(purse(), (Purse{purse0.fen + hundredths(rest), purse0.coins}));
  EXPECT_EQ(newestCash(1), std::vector<std::string>{"退款-老街面馆 +" + rest});
  expectRecordsAddUp(purse0, records0, "the late notice");
  const long long kept = committed();
  EXPECT_EQ(notifyBill(number, rest), "success");
  EXPECT_EQ(committed(), kept) << "a notice again kept something";
}

// An order whose day runs out while its payment waits gives back what it held: the purse reads it
// back at once, with a record at the order's expiry, and a later notice leaves its money with the
// payer.
TEST_F(ServiceBillsTest, AnOrderRunningOutGivesBackWhatItsBillHeld) {
  const Purse purse0 = purse(), records0 = records();
  const std::string bill = order("101", "7");
  const Json paid = pay(bill, "100.00", "40.00");
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  const std::string number = paid["data"]["orderNo"], rest = paid["data"]["thirdPaymentAmount"];
  EXPECT_EQ(purse().fen, purse0.fen - 4000);
  // The order's day ran out a minute ago (the program's clock is the wall clock, a day is long).
  ASSERT_EQ(database().run("UPDATE visit_orders SET expires_ms = CAST((julianday('now') - 2440587.5) * 86400000 AS INTEGER) - 60000"
                           " WHERE status = '1' AND id IN (SELECT id FROM visit_bill_holds WHERE held = 1)"),
            "");
  EXPECT_EQ(listed(bill), "3");
  EXPECT_EQ(purse(), purse0);
  expectRecordsAddUp(purse0, records0, "run out");
  EXPECT_EQ(data("/v2/api/userpay/order/calculatePayment/" + bill + "?amount=100.00&balance=0&ovbBalance=0").is_null(), true);

  // A change of the purse keeps it for good, the order timed out holding nothing: the same
  // figures after a withdrawal.
  EXPECT_EQ(database().number("SELECT count(*) FROM visit_bill_holds WHERE held = 1"), 1);
  ASSERT_EQ(withdraw(10000)["status"], 1);
  EXPECT_EQ(database().number("SELECT count(*) FROM visit_bill_holds WHERE held = 1"), 0);
  EXPECT_EQ(purse().fen, purse0.fen - 10000);
  expectRecordsAddUp(purse0, records0, "settled");

  EXPECT_EQ(notifyBill(number, rest), "success");
  EXPECT_EQ(listed(bill), "3");
  EXPECT_EQ(purse().fen, purse0.fen - 10000 + hundredths(rest));
  expectRecordsAddUp(purse0, records0, "the late notice");
}

// The split the payer was shown is the one taken: a privilege the merchant changed between the
// calculation and 确认买单, or any part of the split that does not hold, is refused with nothing
// taken.
TEST_F(ServiceBillsTest, APaymentWhoseSplitNoLongerHoldsTakesNothing) {
  auto privilege = [this](const char* off) {
    return post("/v2/api/privilege", {{"shopId", "201"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
                                      {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", off}});
  };
  ASSERT_EQ(privilege("60.00")["status"], 1);
  const std::string bill = order("101", "7");
  const std::string chosen = privilegeOf(bill);
  ASSERT_FALSE(chosen.empty());
  const Json shown = split(bill, "100.00", "18800.00", "0", chosen);
  ASSERT_EQ(shown.value("userAccountDeduction", ""), "40.00") << shown.dump();
  ASSERT_EQ(shown.value("thirdPaymentAmount", ""), "0.00") << shown.dump();
  ASSERT_EQ(privilege("50.00")["status"], 1);

  const Purse purse0 = purse();
  const Json sent = payment(bill, "100.00", "18800.00", "0", chosen, shown);
  auto with = [&sent](const char* key, const Json& value) {
    Json body = sent;
    if (value.is_null()) {
      body.erase(key);
    } else {
      body[key] = value;
    }
    return body;
  };
  const Json now = split(bill, "100.00", "18800.00", "0", chosen);
  ASSERT_EQ(now.value("userAccountDeduction", ""), "50.00") << now.dump();
  const Json held = payment(bill, "100.00", "18800.00", "0", chosen, now);
  auto heldWith = [&held](const char* key, const Json& value) {
    Json body = held;
    if (value.is_null()) {
      body.erase(key);
    } else {
      body[key] = value;
    }
    return body;
  };
  const struct {
    const char* what;
    Json body;
  } refused[] = {
      {"the split shown before the privilege changed", sent},
      {"the wallet's part a fen short", heldWith("userAccountDeduction", "49.99")},
      {"the wallet's part left out", heldWith("userAccountDeduction", nullptr)},
      {"coins the split does not take", heldWith("ovbDeduction", "10")},
      {"the coins left out", heldWith("ovbDeduction", nullptr)},
      {"a rest for the payment app", heldWith("thirdPaymentAmount", "0.01")},
      {"the old wallet's part with the new rest", with("thirdPaymentAmount", "0.00")},
  };
  for (const auto& c : refused) {
    SCOPED_TRACE(c.what);
    const long long kept = committed();
    const Json reply = post("/v2/api/userpay/order/payment", c.body);
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    EXPECT_EQ(reply["message"], kSplitChanged);
    EXPECT_EQ(committed(), kept) << "a refused payment kept something";
  }
  EXPECT_EQ(purse(), purse0);
  EXPECT_EQ(listed(bill), "0");

  // The split as it holds now is paid.
  const Json paid = post("/v2/api/userpay/order/payment", held);
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  EXPECT_EQ(paid["data"]["orderPaymentResult"]["orderStatus"], "2");
  EXPECT_EQ(purse().fen, purse0.fen - 5000 + hundredths(paid["data"]["orderPaymentResult"].value("totalRebates", "0")));
}

// Every payment notice pays only what its payment waits for: a bill's rest, goods' rest beyond the
// wallet, a deposit's sum, a love card's sum. A notice of another sum, or of none, keeps nothing;
// the one of its sum pays it, and a notice again keeps nothing more.
TEST_F(ServiceBillsTest, EveryNoticePaysOnlyTheSumItsPaymentWaitsFor) {
  struct Waiting {
    std::string number, fee;
  };
  struct Case {
    const char* what;
    const char* path;
    std::function<Waiting()> make;
  };
  const Case cases[] = {
      {"a bill", "/v2/api/userpay/order/notify",
       [this] {
         const Json paid = pay(order("101", "7"), "30.00", "0");
         return Waiting{paid["data"].value("orderNo", ""), paid["data"].value("thirdPaymentAmount", "")};
       }},
      {"goods", "/v2/api/userProductPay/notify",
       [this] {
         const Json bought = post("/v2/api/userProductPay/product/order/payment",
                                  {{"adId", "301"}, {"balance", "0"}, {"imageHeight", 156}, {"imageWidth", 156}, {"ovbBalance", "0"},
                                   {"ovbDeduction", "0"}, {"paymentPlatform", "0"}, {"quantity", "1"}, {"thirdPaymentAmount", "9.90"},
                                   {"userAccountDeduction", "0.00"}, {"userDistrictId", "5001"}, {"userMessage", ""}});
         return Waiting{bought["data"].value("orderNo", ""), bought["data"].value("thirdPaymentAmount", "")};
       }},
      {"a deposit", "/v2/api/trade/order/notify",
       [this] {
         const Json made = post("/v2/api/trade/order", {{"descp", "广告充值"}, {"orderType", 0}, {"ownerId", 203}, {"ownerType", 1},
                                                         {"paymentMethod", 0}, {"paymentPlatform", 0}, {"title", "购买100次-甜品小站"},
                                                         {"totalFee", "6.00"}});
         return Waiting{made["data"].value("orderNo", ""), "6.00"};
       }},
      {"a love card", "/app/lovecard/notify",
       [this] {
         const Json made = replyOf(anyone().Post("/app/lovecard/order",
                                                 demotest::signedAs(kSeededPhone, token_, "webTest", demotest::wallClockMillis()),
                                                 R"({"userid":"1","totalFee":"1.00"})", kJson));
         return Waiting{made["data"].value("orderNo", ""), made["data"].value("totalFee", "")};
       }},
  };
  auto paidState = [this](const std::string& number) {
    return data("/v2/api/trade/order/status?tradeOrderNo=" + number).value("status", -1);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Waiting waiting = c.make();
    ASSERT_FALSE(waiting.number.empty());
    ASSERT_GT(hundredths(waiting.fee), 1) << waiting.fee;
    EXPECT_EQ(paidState(waiting.number), 0);
    char less[32];
    std::snprintf(less, sizeof less, "%.2f", (hundredths(waiting.fee) - 1) / 100.0);
    for (const std::optional<std::string>& fee : {std::optional<std::string>(less), std::optional<std::string>("0.01"),
                                                   std::optional<std::string>(""), std::optional<std::string>(std::nullopt)}) {
      SCOPED_TRACE(fee.value_or("no total_fee"));
      const long long kept = committed();
      EXPECT_EQ(notify(c.path, waiting.number, fee), "fail");
      EXPECT_EQ(committed(), kept) << "a notice of another sum kept something";
      EXPECT_EQ(paidState(waiting.number), 0);
    }
    EXPECT_EQ(notify(c.path, waiting.number, waiting.fee), "success");
    EXPECT_EQ(paidState(waiting.number), 1);
    const long long kept = committed();
    notify(c.path, waiting.number, waiting.fee);
    EXPECT_EQ(committed(), kept) << "a notice again kept something";
    EXPECT_EQ(paidState(waiting.number), 1);
  }
}

// A database of the version before held bills waiting for the payment app whose wallet cash was
// never taken. The notice takes it then, when the purse still has it, and pays the bill; when the
// purse no longer has it, the bill is not paid (交易异常) and the payment app's money is the payer's,
// in the wallet with a record. A cancel of such a bill gives back nothing, as it took nothing.
TEST_F(ServiceBillsTest, ABillOfTheVersionBeforeWaitingForItsNoticeIsPaidByWhatThePurseStillHas) {
  const std::string paidLater = order("101", "7"), goneWrong = order("102", "8"), cancelled = order("101", "7");
  const Json first = pay(paidLater, "100.00", "40.00"), second = pay(goneWrong, "1000.00", "100.00"), third = pay(cancelled, "50.00", "20.00");
  for (const Json& paid : {first, second, third}) ASSERT_EQ(paid["data"]["orderPaymentResult"]["orderStatus"], "1") << paid.dump();
  end();
  // As the version before kept them: the bills took nothing from the purse, and the records show
  // none of it; the tables as that version made them.
  {
    testsupport::OtherProgram before(dataDir() / "demo-service" / "demo.sqlite3");
    ASSERT_EQ(before.run("UPDATE purses SET balance_fen = balance_fen + 16000 WHERE phone = '13800138000';"
                         "DELETE FROM movements WHERE id IN (SELECT id FROM movements WHERE phone = '13800138000'"
                         " AND title LIKE '买单-%' ORDER BY id DESC LIMIT 3);"
                         "DROP TABLE visit_bill_holds;"
                         "PRAGMA user_version = 6;"),
              "");
  }
  ASSERT_GT(start(), 0);
  signIn();
  const Purse purse0 = purse(), records0 = records();
  ASSERT_EQ(purse0.fen, 1880000);

  EXPECT_EQ(notifyBill(first["data"]["orderNo"], first["data"]["thirdPaymentAmount"].get<std::string>()), "success");
  EXPECT_EQ(listed(paidLater), "2");
  const long long rebate = hundredths(data("/v2/api/userpay/order/status?orderId=" + paidLater)["orderPaymentResult"].value("totalRebates", ""));
  EXPECT_EQ(purse().fen, purse0.fen - 4000 + rebate);
  expectRecordsAddUp(purse0, records0, "paid by what the purse had");

  // The purse spent meanwhile: 18700 of what is left goes out.
  ASSERT_EQ(withdraw(1870000)["status"], 1);
  const long long left = purse().fen;
  ASSERT_LT(left, 10000);
  const long long shop = hundredths(data("/v2/api/shops/getShopAvailableDeduction?shopId=202").value("availableDeduction", "0"));
  const std::string rest = second["data"]["thirdPaymentAmount"];
  EXPECT_EQ(notifyBill(second["data"]["orderNo"], rest), "success");
  EXPECT_EQ(listed(goneWrong), "5");
  EXPECT_EQ(purse().fen, left + hundredths(rest));
  EXPECT_EQ(newestCash(1), std::vector<std::string>{"退款-川味坊 +" + rest});
  EXPECT_EQ(hundredths(data("/v2/api/shops/getShopAvailableDeduction?shopId=202").value("availableDeduction", "0")), shop);
  expectRecordsAddUp(purse0, records0, "left with the payer");
  // A bill gone wrong takes no payment.
  {
    const long long kept = committed();
    const Json again = pay(goneWrong, "10.00", "0");
    EXPECT_EQ(again["status"], 0) << again.dump();
    EXPECT_EQ(again["message"], "该订单交易异常");
    EXPECT_EQ(committed(), kept);
  }

  const long long before = purse().fen;
  ASSERT_EQ(replyOf(seeded().Post("/v2/api/usertrade/order/cancel/" + cancelled))["status"], 1);
  EXPECT_EQ(purse().fen, before);
  expectRecordsAddUp(purse0, records0, "cancelled");
}

}  // namespace servicebillstest
