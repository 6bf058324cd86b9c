// A shop's money and lists agree with what its buyers did: a paid bill reaches the shop's balance,
// which its withdrawal spends; a shop's lists hold its own ads and orders, and the ads on line are
// the same for its merchant and for consumers.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <utility>
#include <vector>
#include <string>

namespace demo_shop_money_test {

using demotest::kSeededPhone;
constexpr const char* kBuyer = "15023456789";

class DemoShopMoneyTest : public demotest::DemoServiceTest {
 protected:
  // A list of a reply's data, by value (a loop over it must not outlive the reply).
  Json listAs(const std::string& phone, const std::string& path, const char* key) { return dataAs(phone, path)[key]; }
  void registerBuyer() {
    const Json made = postForm("/api/user/registration", std::string("phoneNo=") + kBuyer + "&validcode=1234&password=abc123&appCode=Orvalo_iOS");
    ASSERT_EQ(noteToken(kBuyer, made)["status"], 1) << made.dump();
  }
  // The shop's withdrawable balance as its withdrawal screen reads it (yuan).
  std::string available(const std::string& storeId) {
    return dataAs(kSeededPhone, "/v2/api/shops/getShopAvailableDeduction?shopId=" + storeId).value("availableDeduction", "");
  }

  // A bill as the pay screen sends it: its amount, the privilege chosen, the wallet's cash and the
  // coins offered; what is left goes to the payment app, whose notice comes when `notified`.
  struct Bill {
    const char* what;
    std::string payer, adId, shopId, storeId, amount;
    bool privilege;  // the shop's privilege chosen
    std::string balance, coins;
    bool notified;
    std::string shopReceives;  // yuan, what the shop's balance gains
  };
  // Pays the bill; the order's number.
  std::string pay(const Bill& bill) {
    const Json made = postAs(bill.payer, "/v2/api/usertrade/order",
                             {{"advertisingID", bill.adId}, {"shopID", bill.shopId}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    const std::string id = made["data"].value("id", "");
    // The privilege the bill offers, as the pay screen reads it.
    const Json offered = dataAs(bill.payer, "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id)["privileges"];
    const std::string privilegeId = bill.privilege && !offered.empty() ? offered[0].value("privilegeId", "") : "";
    const Json split = dataAs(bill.payer, "/v2/api/userpay/order/calculatePayment/" + id + "?amount=" + bill.amount + "&balance=" +
                                              bill.balance + "&ovbBalance=" + bill.coins + "&chosenPrivilegeIds=" + privilegeId);
    const Json paid = postAs(bill.payer, "/v2/api/userpay/order/payment",
                             {{"orderId", id}, {"ammout", bill.amount}, {"balance", bill.balance}, {"ovbBalance", bill.coins},
                              {"chosenPrivilegeIds", privilegeId}, {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                              {"ovbDeduction", split["ovbDeduction"]}, {"userAccountDeduction", split["userAccountDeduction"]}});
    EXPECT_EQ(paid["status"], 1) << paid.dump();
    const std::string number = paid["data"].value("orderNo", "");
    if (bill.notified && paid["data"]["orderPaymentResult"].value("orderStatus", "") == "1") {
      auto notice = unsignedClient().Post("/v2/api/userpay/order/notify", "out_trade_no=" + number + "&trade_status=TRADE_SUCCESS&total_fee=" +
                                                                                  paid["data"].value("thirdPaymentAmount", ""),
                                          "application/x-www-form-urlencoded");
      EXPECT_TRUE(notice && notice->body == "success");
    }
    return number;
  }
  // Every row of a paged list ("&pageNumber=" is appended) as the seeded user reads it.
  Json all(const std::string& path, const char* key = "content") {
    Json rows = Json::array();
    for (int page = 1; page < 50; ++page) {
      const Json chunk = dataAs(kSeededPhone, path + "&pageNumber=" + std::to_string(page) + "&pageSize=10")[key];
      if (!chunk.is_array() || chunk.empty()) break;
      for (const auto& row : chunk) rows.push_back(row);
      if (chunk.size() < 10) break;
    }
    return rows;
  }
  static long long fen(const std::string& yuan) { return std::llround(std::stod(yuan) * 100); }
};

// What the shop receives of a paid bill is the bill after its privilege, whatever part the buyer
// paid in coins or from the wallet; a bill still waiting for the payment app gives nothing yet.
// The consumption list shows the same sum, and the shop's withdrawal can spend it.
TEST_F(DemoShopMoneyTest, APaidBillReachesTheShopsBalance) {
  registerBuyer();
  const Bill bills[] = {
      {"a new user's ¥100 at 老街面馆 with its 满100减20, all through the payment app", kBuyer, "101", "7", "201", "100.00", true, "0",
       "0", true, "80.00"},
      {"王小明's ¥100 there without the privilege, 3 yuan of it in coins and 10 from the wallet", kSeededPhone, "101", "7", "201",
       "100.00", false, "10.00", "300", true, "100.00"},
      {"王小明's ¥200 at his 川味坊 with its 满100减20", kSeededPhone, "102", "8", "202", "200.00", true, "0", "0", true, "180.00"},
      {"a bill the payment app has not paid yet", kBuyer, "102", "8", "202", "50.00", false, "0", "0", false, "0.00"},
  };
  for (const auto& bill : bills) {
    SCOPED_TRACE(bill.what);
    const long long before = fen(available(bill.storeId));
    const std::string number = pay(bill);
    EXPECT_EQ(fen(available(bill.storeId)) - before, fen(bill.shopReceives));
    const Json detail = dataAs(kSeededPhone, "/api/shop/detail/" + bill.storeId)["shop"];
    EXPECT_EQ(std::stoll(detail.value("shopTradeBalance", "0")), fen(available(bill.storeId)));
    if (!bill.notified) continue;
    // The merchant's consumption row says what the shop received.
    bool listed = false;
    for (int page = 1; page < 10 && !listed; ++page) {
      for (const auto& row : listAs(kSeededPhone, "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=" + bill.storeId +
                                                      "&status=1&pageNumber=" + std::to_string(page), "content")) {
        if (row["orderNum"] != number) continue;
        listed = true;
        EXPECT_EQ(row["actualAmount"], bill.shopReceives);
      }
    }
    EXPECT_TRUE(listed) << number;
  }
  // 川味坊 started at 0: its 180 yuan stay after a restart, and 100 of them can be withdrawn.
  restart();
  ASSERT_EQ(available("202"), "180.00");
  const Json withdrawal{{"shopId", "202"},
                        {"param", {{"account", "a@b.c"}, {"accountType", "ALIPAY"}, {"amount", "10000"}, {"name", "王小明"}}}};
  EXPECT_EQ(body(as(kSeededPhone).Put("/v2/api/shops/withdrawal", withdrawal.dump(), "application/json"))["status"], 1);
  EXPECT_EQ(available("202"), "80.00");
}

// Each of the demo user's shops: its consumption and want-to-go rows come from its own ads, its
// goods orders are of goods it sells, and what its ad manager has on line is what consumers see
// of it as on line (and its store home's 在线广告).
TEST_F(DemoShopMoneyTest, AShopsListsHoldItsOwnAdsAndOrders) {
  registerBuyer();
  // A new user's order from 川味坊's ad shows in its lists too.
  ASSERT_EQ(postAs(kBuyer, "/v2/api/usertrade/order", {{"advertisingID", "102"}, {"shopID", "8"}, {"descp", ""}, {"title", ""}})["status"], 1);
  const struct {
    std::string store, shopInAds;
  } shops[] = {{"201", "7"}, {"202", "8"}, {"203", ""}};
  for (const auto& shop : shops) {
    SCOPED_TRACE(shop.store);
    std::set<std::string> titles, online;
    for (const char* list : {"pull_on", "pull_off"}) {
      for (const auto& ad : listAs(kSeededPhone, "/api/shop/advertisings/" + std::string(list) + "?shop=" + shop.store + "&p=1&ps=50", "ads")) {
        titles.insert(ad.value("title", ""));
        if (std::string(list) == "pull_on") online.insert(ad.value("title", ""));
      }
    }
    for (const auto& row : all("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=" + shop.store + "&status=")) {
      const std::string title = row.value("advertisingTitle", "");
      const bool own = std::any_of(titles.begin(), titles.end(), [&](const std::string& t) { return !t.empty() && title.rfind(t, 0) == 0; });
      EXPECT_TRUE(own) << row["orderNum"] << " " << title;
    }
    std::map<std::string, std::string> goods;  // id -> title
    for (const auto& item : all("/v2/api/commodity/online?shopId=" + shop.store)) goods[item.value("id", "")] = item.value("title", "");
    for (const auto& row : all("/v2/api/shopProductTradeOrder/" + shop.store + "?x=")) {
      const auto sold = goods.find(row.value("advertisingId", ""));
      ASSERT_NE(sold, goods.end()) << row.dump();
      EXPECT_EQ(row["title"], sold->second) << row["orderNo"];
    }
    // The store home's 在线广告 are the first on-line ones.
    EXPECT_EQ(dataAs(kSeededPhone, "/api/shop/advertisings/pull_on?shop=" + shop.store + "&p=1&ps=2")["ads"].size(), std::min<std::size_t>(online.size(), 2));
    if (shop.shopInAds.empty()) continue;
    std::set<std::string> shown;
    for (const auto& ad : all("/v2/api/advertising/selected_shop?shopId=" + shop.shopInAds)) {
      if (ad.value("expired", "0") != "1") shown.insert(ad.value("title", ""));
    }
    EXPECT_EQ(shown, online);
  }
}

// The liked-ads count is the liked list's length: an id an earlier version kept that names no ad
// the demo has is in neither.
TEST_F(DemoShopMoneyTest, TheLikedAdsCountIsTheLikedListsLength) {
  forgetDatabase();
  const auto folder = foundation::UserDefaults::dataDirectory() / "demo-service";
  std::ofstream(folder / "ad-detail.json", std::ios::trunc)
      << Json{{"answered", Json::array()}, {"liked", {"9999", "101"}}, {"followedShops", Json::array()}, {"orders", Json::object()}}.dump();
  restart();
  const Json liked = all("/v2/api/advertising/favorited?x=");
  ASSERT_EQ(liked.size(), 1u) << liked.dump();
  const Json mine = body(as(kSeededPhone).Post("/v2/api/user/myself", "", "text/plain"))["data"];
  EXPECT_EQ(mine["interestAdNum"], "1");
}

// Goods a merchant published with its own picture: the buyer's order and the merchant's row show
// that picture on the service's address, as the goods themselves do.
TEST_F(DemoShopMoneyTest, PublishedGoodsShowTheirPictureInOrders) {
  registerBuyer();
  const Json released = postAs(kSeededPhone, "/v2/api/commodity/online/launch",
                               {{"shopId", "203"}, {"title", "手作果酱"}, {"images", {"upload-jam"}}, {"advicePrice", "9.90"},
                                {"marketPrice", "12.00"}, {"stock", "5"}, {"descp", "x"}});
  ASSERT_EQ(released["status"], 1) << released.dump();
  const std::string goodsId = released["data"]["id"];
  std::string picture;
  for (const auto& item : all("/v2/api/commodity/online?shopId=203")) {
    if (item["id"] == goodsId) picture = item.value("image", "");
  }
  ASSERT_EQ(picture.rfind("http://127.0.0.1:" + std::to_string(port()) + "/demo/uploads/", 0), 0u) << picture;

  const Json address = postAs(kBuyer, "/v2/api/usertrade/order/district",
                              {{"receiverName", "李四"}, {"mobileNo", kBuyer}, {"district", "上海市 上海市 静安区"},
                               {"detailAddress", "愚园路1号"}, {"postcode", "200040"}})["data"];
  const Json bought = postAs(kBuyer, "/v2/api/userProductPay/product/order/payment",
                             {{"adId", goodsId}, {"userDistrictId", address.value("id", "")}, {"balance", "0"}});
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  const std::string orderId = bought["data"].value("orderId", "");
  EXPECT_EQ(bought["data"]["orderPaymentResult"]["advertisingImage"], picture);
  Json buyerRow, shopRow;
  for (const auto& row : listAs(kBuyer, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=10", "content")) {
    if (row["id"] == orderId) buyerRow = row;
  }
  for (const auto& row : all("/v2/api/shopProductTradeOrder/203?x=")) {
    if (row["id"] == orderId) shopRow = row;
  }
  EXPECT_EQ(buyerRow.value("image", ""), picture);
  EXPECT_EQ(shopRow.value("image", ""), picture);
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/userProductPay/order/detail/" + orderId)["orderPaymentResult"]["advertisingImage"], picture);
}

// The seeded deposits have fixed numbers and dates, before the seed's end, whenever and on
// whatever data directory the demo first starts.
TEST_F(DemoShopMoneyTest, SeededDepositsHaveFixedNumbersAndDates) {
  auto deposits = [this] {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& row : all("/v2/api/payment/business/deposit/history?ownerId=201")) {
      out.emplace_back(row.value("id", ""), row.value("createTime", ""));
    }
    return out;
  };
  const auto first = deposits();
  ASSERT_EQ(first.size(), 12u);
  for (const auto& [id, at] : first) EXPECT_LE(std::stoll(at), devservice::kDemoSeedEndMs) << id;
  clock().advance(40 * 24 * 3600);
  forgetDatabase();
  restart();
  EXPECT_EQ(deposits(), first);
}

// A user's order names that user, to the user's list and to its bill.
TEST_F(DemoShopMoneyTest, AnOrderNamesItsBuyer) {
  registerBuyer();
  const Json login = noteToken(kBuyer, postForm("/api/user/authentication", std::string("phoneNo=") + kBuyer + "&password=abc123"));
  const std::string userId = login["data"]["user"]["id"];
  ASSERT_NE(userId, "1");
  const Json made = postAs(kBuyer, "/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
  const std::string id = made["data"]["id"];
  EXPECT_EQ(dataAs(kBuyer, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"][0]["userId"], userId);
  EXPECT_EQ(dataAs(kBuyer, "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id)["userId"], userId);
}

}  // namespace demo_shop_money_test
