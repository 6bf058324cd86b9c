// Goods, offers, goods orders and delivery addresses in the demo's database: one order read by its
// buyer and its shop, deliveries and purchases kept across restarts, ids never given twice, and a
// data directory of the version that kept them in files imported once.
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace demo_goods_store_test {

class DemoGoodsStoreTest : public demotest::DemoServiceTest {
 protected:
  // A row of the shop's goods order list with `id`; null when no page lists it.
  Json shopRow(const std::string& shop, const std::string& id) {
    for (int page = 1; page <= 20; ++page) {
      const Json rows = data("/v2/api/shopProductTradeOrder/" + shop + "?pageNumber=" + std::to_string(page))["content"];
      if (!rows.is_array() || rows.empty()) break;
      for (const auto& row : rows) {
        if (row["id"] == id) return row;
      }
    }
    return Json();
  }
  Json detail(const std::string& id) { return data("/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"]; }
  static std::filesystem::path file(const std::string& name) {
    return foundation::UserDefaults::dataDirectory() / "demo-service" / (name + ".json");
  }
  static void write(const std::string& name, const Json& content) { std::ofstream(file(name), std::ios::trunc) << content.dump(); }
};

// The merchant delivers the shop's seeded orders, one waiting for the shop alone and one the demo
// user bought: the detail and the list show each shipped, after a restart too.
TEST_F(DemoGoodsStoreTest, AShopsDeliveryOfASeededOrderIsKept) {
  for (const char* id : {"8801", "9102"}) {
    SCOPED_TRACE(id);
    ASSERT_EQ(detail(id)["orderStatus"], "6");
    const Json delivered = postJson(std::string("/v2/api/userProductPay/product/order/delivery/") + id,
                                    {{"companyName", "圆通快递"}, {"expressNo", std::string("YT") + id}});
    ASSERT_EQ(delivered["status"], 1) << delivered.dump();
    EXPECT_EQ(delivered["message"], "已发货");
  }
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "delivered" : "after a restart");
    for (const char* id : {"8801", "9102"}) {
      SCOPED_TRACE(id);
      const Json shown = detail(id);
      EXPECT_EQ(shown["orderStatus"], "7");
      EXPECT_EQ(shown["expressCompany"], "圆通快递");
      EXPECT_EQ(shown["expressNo"], std::string("YT") + id);
      EXPECT_EQ(shopRow("201", id)["status"], "7");
    }
    if (round == 0) restart();
  }
}

// The lists and lookups of goods, offers and goods orders read indexed rows: none scans a whole
// table or sorts without an index.
TEST_F(DemoGoodsStoreTest, ListsAndLookupsUseIndexes) {
  auto& store = devservice::demoStore(service());
  const std::size_t before = store.unindexedStatements();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(postJson("/v2/api/commodity/online/launch", {{"images", {"upload-1"}}, {"shopId", "201"}, {"title", "t"}, {"stock", "3"}})["status"], 1);
    ASSERT_EQ(postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}})["status"], 1);
  }
  for (const char* path : {"/v2/api/commodity/online?pageNumber=2&pageSize=5", "/v2/api/commodity/online?pageNumber=1&shopId=202",
                           "/v2/api/commodity/online/301", "/v2/api/commodity/o2o?pageNumber=1", "/v2/api/commodity/o2o/401",
                           "/v2/api/userProductTradeOrder?pageNumber=2&pageSize=5", "/v2/api/shopProductTradeOrder/201?pageNumber=2",
                           "/v2/api/userProductPay/order/detail/G20269102", "/v2/api/userProductPay/order/detail/8801",
                           "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/302", "/api/shop/detail/201"}) {
    EXPECT_EQ(get(path)["status"], 1) << path;
  }
  EXPECT_EQ(store.unindexedStatements(), before);
}

// A data directory of the version that kept goods, offers, stock, goods orders and addresses in
// files is imported into the new database once: every user's orders and address, the goods and
// offers published (a shop's own file before the shared one), what purchases took of the stock,
// and the next ids. A damaged file is left out; the old files are moved out of the way
// untouched.
TEST_F(DemoGoodsStoreTest, TheFilesOfBeforeAreImportedOnce) {
  auto order = [](const std::string& id, const std::string& goods, const std::string& status, const std::string& payer) {
    return Json{{"id", id}, {"orderNo", "G2026" + id}, {"goodsId", goods}, {"title", "旧订单" + id}, {"image", "/demo/images/goods-1.png"},
                {"shopName", "n"}, {"shopPhone", "021"}, {"price", "9.90"}, {"fee", "0.00"}, {"marketPrice", "19.90"},
                {"status", status}, {"message", ""}, {"coin", 0}, {"balanceUsed", 1.5}, {"createdAt", 1795900000000},
                {"deliveredAt", 0}, {"company", ""}, {"number", ""}, {"payer", payer}};
  };
  const Json address{{"id", "5202"}, {"receiverName", "旧收件人"}, {"mobileNo", "13800138000"}, {"district", "上海市 上海市 静安区"},
                     {"detailAddress", "愚园路1号"}, {"postcode", "200040"}};
  Json received = order("9101", "301", "2", "13800138000");
  received["company"] = "顺丰速运";
  received["number"] = "SF1";
  received["deliveredAt"] = 1795800000000;
  Json bought = order("9203", "302", "6", "13800138000");
  bought["address"] = address;
  Json other = order("9204", "313", "6", "13900139000");
  other["address"] = Json{{"receiverName", "李四"}, {"mobileNo", "13900139000"}, {"district", "d"}, {"detailAddress", "x"}};
  write("goods-orders", {{"orders", {received, bought}}, {"address", address}, {"next", 9204}});
  write("goods-orders-13900139000", {{"orders", {other}}, {"address", nullptr}});
  std::ofstream(file("goods-orders-13900139001"), std::ios::trunc) << "{\"orders\": [";
  write("mall", {{"goods", {keptGoods("916", "202"), keptGoods("915", "201")}}, {"offers", {keptOffer("903", "201")}}});
  write("mall-shop-202", {{"goods", Json::array()}, {"offers", {keptOffer("904", "202")}}});
  write("goods-stock", {{"next", 9206}, {"taken", {{"301", 5}, {"313", 1}}}});
  write("goods-stock-shop-201", {{"taken", {{"301", 2}}}});
  write("counters", {{"mall-goods", 920}, {"mall-offers", 903}, {"goods-orders", 9210}});
  const std::vector<std::string> old{"goods-orders", "goods-orders-13900139000", "goods-orders-13900139001", "mall", "mall-shop-202",
                                     "goods-stock", "goods-stock-shop-201", "counters"};
  auto bytes = [](const std::string& name) {
    std::ifstream in(file(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  std::vector<std::string> before;
  for (const auto& name : old) before.push_back(bytes(name));
  // The data directory is of the version before the database.
  for (const char* part : {"", "-wal", "-shm"}) {
    std::filesystem::remove(foundation::UserDefaults::dataDirectory() / "demo-service" / (std::string("demo.sqlite3") + part));
  }

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "imported" : "after another start");
    restart();
    std::vector<std::string> mine;
    for (const auto& row : items("/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50", "content")) mine.push_back(row["id"]);
    EXPECT_EQ(mine, (std::vector<std::string>{"9203", "9101"})) << "the kept orders in place of the seeded ones";
    EXPECT_EQ(detail("9101")["orderStatus"], "2");
    EXPECT_EQ(detail("9101")["expressNo"], "SF1");
    EXPECT_EQ(detail("9203")["userAccountDeduction"], "1.50");
    EXPECT_EQ(detail("9203")["userDistrict"]["receiverName"], "旧收件人");
    EXPECT_EQ(data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["userDistrict"], address);
    // Another user's purchase is its shop's to read.
    EXPECT_EQ(shopRow("202", "9204")["receiverName"], "李四");
    EXPECT_EQ(detail("9204")["advertisingTitle"], "旧订单9204");
    // The seeded shops' own orders stay.
    EXPECT_EQ(shopRow("201", "8801")["status"], "6");
    EXPECT_EQ(data("/v2/api/commodity/online/915")["title"], "旧宝贝915");
    EXPECT_FALSE(data("/v2/api/commodity/online/916").is_object()) << "202's own file has no goods";
    EXPECT_EQ(data("/v2/api/commodity/o2o/903")["title"], "旧活动903");
    EXPECT_EQ(data("/v2/api/commodity/o2o/904")["title"], "旧活动904");
    EXPECT_EQ(items("/v2/api/commodity/online?pageNumber=1", "content")[0]["id"], "915");
    // Of 20 and 50 in stock; 201's own file counts for its goods.
    EXPECT_EQ(data("/v2/api/commodity/online/301")["stock"], "18");
    EXPECT_EQ(data("/v2/api/commodity/online/313")["stock"], "49");
  }
  // New ids go on past the ones the counters gave.
  EXPECT_EQ(postJson("/v2/api/commodity/online/launch", {{"images", {"upload-1"}}, {"shopId", "201"}, {"title", "新"}})["data"]["id"], "920");
  EXPECT_EQ(postJson("/v2/api/commodity/o2o/launch", {{"images", {"upload-1"}}, {"shopId", "201"}, {"title", "新"},
                                                     {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}})["data"]["id"], "905");
  const Json purchase = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5202"}, {"balance", "0"}});
  EXPECT_EQ(purchase["data"]["orderId"], "9210") << purchase.dump();
  // The files of before are out of the way, untouched.
  for (std::size_t i = 0; i < old.size(); ++i) {
    EXPECT_EQ(fileBytes(keptBefore(old[i])), before[i]) << old[i];
    EXPECT_FALSE(std::filesystem::exists(file(old[i]))) << old[i];
  }
}

// Ids of goods, offers, goods orders and addresses come from the database: never one given before,
// after a restart too.
TEST_F(DemoGoodsStoreTest, IdsAreNeverGivenTwice) {
  std::set<std::string> given;
  auto give = [&](const std::string& kind, const Json& reply, const char* key) {
    ASSERT_EQ(reply["status"], 1) << reply.dump();
    EXPECT_TRUE(given.insert(kind + reply["data"][key].get<std::string>()).second) << kind << reply.dump();
  };
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2; ++i) {
      give("goods ", postJson("/v2/api/commodity/online/launch", {{"images", {"upload-1"}}, {"shopId", "201"}, {"title", "t"}, {"stock", "3"}}), "id");
      give("offer ", postJson("/v2/api/commodity/o2o/launch", {{"images", {"upload-1"}}, {"shopId", "202"}, {"title", "t"},
                                                               {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}}), "id");
      const Json address = postJson("/v2/api/usertrade/order/district", {{"receiverName", "王"}, {"mobileNo", "1"}, {"district", "d"},
                                                                        {"detailAddress", "x"}, {"postcode", "1"}});
      give("address ", address, "id");
      const Json bought = postJson("/v2/api/userProductPay/product/order/payment",
                                   {{"adId", "313"}, {"userDistrictId", address["data"]["id"]}, {"balance", "0"}});
      give("order ", bought, "orderId");
      // A cancelled order keeps its id to itself.
      EXPECT_EQ(body(client().Delete("/v2/api/userProductTradeOrder/" + bought["data"]["orderId"].get<std::string>()))["status"], 1);
    }
    restart();
  }
  EXPECT_TRUE(given.count("goods 915") && given.count("offer 903") && given.count("order 9201") && given.count("address 5002"));
}

}  // namespace demo_goods_store_test
