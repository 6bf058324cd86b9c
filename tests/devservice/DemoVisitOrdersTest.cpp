// A go-to-shop order is one record that its buyer and its shop read: its bill's finish is the
// demo's clock, its pictures and notify address are on the host the service answers on now, and
// the orders, bills and marks an earlier version kept in files of each user are imported once,
// reading as they did.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace demo_visit_orders_test {

class DemoVisitOrdersTest : public demotest::DemoServiceTest {
 protected:
  // A go-to-shop order from ad 101 (shop 7, the seeded user's store 201).
  std::string orderFromAd() {
    const Json made = postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    EXPECT_EQ(made["status"], 1) << made.dump();
    return made["data"].value("id", "");
  }
  // Pays a bill of `amount` at the order, `balance` of it from the wallet; the payment's reply.
  Json pay(const std::string& id, const std::string& amount, const std::string& balance) {
    const Json split = data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=" + amount + "&balance=" + balance + "&ovbBalance=0");
    return postJson("/v2/api/userpay/order/payment", {{"orderId", id}, {"ammout", amount}, {"balance", balance}, {"ovbBalance", "0"},
                                                      {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                      {"ovbDeduction", split["ovbDeduction"]},
                                                      {"userAccountDeduction", split["userAccountDeduction"]}});
  }
  Json listed(const std::string& id) {
    for (const auto& row : items("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content")) {
      if (row["id"] == id) return row;
    }
    return Json();
  }
  std::string here() const { return "http://127.0.0.1:" + std::to_string(port()) + "/"; }

  demotest::DemoClockAt clock_{demotest::kDemoTestStartMs};
};

// The finish of a bill is the demo's clock, whether the wallet paid it all at once or the payment
// app's notice completed it.
TEST_F(DemoVisitOrdersTest, ABillFinishesAtTheDemosClock) {
  // Far from the wall clock's day, whichever day the tests run on.
  const long long at = demotest::kDemoTestStartMs + 400 * 24 * 3600 * 1000LL;
  auto near = [](const Json& finish, long long expected) {
    const long long value = std::atoll(finish.is_string() ? finish.get<std::string>().c_str() : "0");
    return value >= expected && value < expected + 60 * 1000;
  };
  clock_.set(at);
  const std::string atOnce = orderFromAd();
  const Json paid = pay(atOnce, "20.00", "20.00");
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  const Json finish = paid["data"]["orderPaymentResult"]["finishTime"];
  EXPECT_TRUE(near(finish, at)) << finish << " for " << at;
  EXPECT_EQ(data("/v2/api/userpay/order/status?orderId=" + atOnce)["orderPaymentResult"]["finishTime"], finish);

  const std::string later = orderFromAd();
  const Json pending = pay(later, "30.00", "0");
  ASSERT_EQ(pending["data"]["orderPaymentResult"]["orderStatus"], "1") << pending.dump();
  clock_.set(at + 3600 * 1000);
  auto notified = unsignedClient().Post("/v2/api/userpay/order/notify",
                                        "out_trade_no=" + pending["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS" +
                                            "&total_fee=" + pending["data"]["thirdPaymentAmount"].get<std::string>(),
                                        "application/x-www-form-urlencoded");
  ASSERT_TRUE(notified);
  EXPECT_EQ(notified->body, "success");
  const Json state = data("/v2/api/userpay/order/status?orderId=" + later)["orderPaymentResult"];
  EXPECT_EQ(state["orderStatus"], "2");
  EXPECT_TRUE(near(state["finishTime"], at + 3600 * 1000)) << state["finishTime"] << " for " << at + 3600 * 1000;
}

// Made on one port, read after a restart on another: the order's pictures and the bill's notify
// address are this run's, and the picture is served there.
TEST_F(DemoVisitOrdersTest, AnOrdersPicturesAreOnTheHostItIsReadOnAfterARestart) {
  const std::string id = orderFromAd();
  const Json pending = pay(id, "30.00", "0");
  ASSERT_EQ(pending["status"], 1) << pending.dump();
  const int before = port();
  ASSERT_EQ(listed(id).value("adImage", "").rfind(here(), 0), 0u) << listed(id).dump();

  restart();
  ASSERT_NE(port(), before);
  const std::string picture = listed(id).value("adImage", "");
  EXPECT_EQ(picture.rfind(here(), 0), 0u) << picture;
  const Json state = data("/v2/api/userpay/order/status?orderId=" + id);
  EXPECT_EQ(state.value("paymentNotifyUrl", "").rfind(here(), 0), 0u) << state.dump();
  EXPECT_EQ(state["orderPaymentResult"].value("advertisingImage", "").rfind(here(), 0), 0u) << state.dump();
  EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id).value("advertisingImage", ""), picture);
  const Json shopRow = items("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=&pageNumber=1", "content")[0];
  EXPECT_EQ(shopRow["advertisingThumbnail"], picture);
  auto served = unsignedClient().Get(picture.substr(here().size() - 1));
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->get_header_value("Content-Type"), "image/png");
}

// Every row of a shop's order lists, the seeded consumptions of buyers without an account too,
// shows the ad of that shop it came from as the ad's detail shows it: its title and a picture
// that is served.
TEST_F(DemoVisitOrdersTest, AShopsOrderRowsShowTheirOwnShopsAdWithItsTitleAndPicture) {
  orderFromAd();
  for (const char* shop : {"201", "202"}) {
    SCOPED_TRACE(shop);
    const std::string name = data(std::string("/api/shop/detail/") + shop)["shop"].value("name", "?");
    std::size_t rows = 0;
    for (int page = 1; page < 10; ++page) {
      const Json content = items(std::string("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=") + shop +
                                     "&status=&pageNumber=" + std::to_string(page),
                                 "content");
      for (const Json& row : content) {
        SCOPED_TRACE(row.dump());
        ++rows;
        const Json ad = data("/v2/api/advertising/" + row.value("advertisingId", ""));
        EXPECT_EQ(row["advertisingTitle"], ad.value("title", "?"));
        EXPECT_EQ(ad["shop"].value("name", "?"), name) << "the ad is the shop's own";
        const std::string picture = row.value("advertisingThumbnail", "");
        ASSERT_EQ(picture.rfind(here(), 0), 0u);
        auto served = unsignedClient().Get(picture.substr(here().size() - 1));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->status, 200);
      }
      if (content.size() < 10) break;
    }
    EXPECT_GT(rows, 3u);
  }
}

// Every list and count of the orders and the marks reads by an index: none scans its table or
// sorts its rows.
TEST_F(DemoVisitOrdersTest, TheListsAndCountsReadByIndexes) {
  const std::string id = orderFromAd();
  pay(id, "30.00", "0");
  postForm("/v2/api/advertising/favorited?advertisingId=1104");
  body(client().Put("/v2/api/shops/favorited/9", "", "text/plain"));
  const std::size_t before = devservice::demoStore(service()).unindexedStatements();
  for (const char* path : {"/v2/api/usertrade/order?pageNumber=1&pageSize=50", "/v2/api/usertrade/order?pageNumber=2&pageSize=3",
                           "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=&pageNumber=1",
                           "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=1&pageNumber=2",
                           "/v2/api/advertising/favorited?pageNumber=1", "/v2/api/advertising/viewed?pageNumber=1",
                           "/v2/api/shops/favorited?pageNumber=1", "/v2/api/advertising/?pageNumber=1", "/v2/api/advertising/101",
                           "/api/shop/detail/201", "/v2/api/shops/7"}) {
    EXPECT_EQ(get(path)["status"], 1) << path;
  }
  EXPECT_EQ(data("/v2/api/userpay/order/status?orderId=" + id)["orderPaymentResult"]["orderStatus"], "1");
  EXPECT_EQ(postForm("/v2/api/user/myself")["status"], 1);
  EXPECT_EQ(devservice::demoStore(service()).unindexedStatements(), before);
}

// The store record's counts of a shop's orders and of its consumptions are the lengths of the lists
// they open, in a database kept before the counts were (counted once at the next start) and after
// each change from then on.
TEST_F(DemoVisitOrdersTest, AShopsOrderCountsAreItsListsLengthsInADatabaseKeptBefore) {
  auto length = [this](const std::string& status) {
    std::size_t rows = 0;
    for (int page = 1; page < 100; ++page) {
      const Json content = items("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=" + status +
                                     "&pageNumber=" + std::to_string(page),
                                 "content");
      rows += content.size();
      if (content.size() < 10) break;
    }
    return std::to_string(rows);
  };
  auto expectCounts = [&](const char* when) {
    const Json shop = data("/api/shop/detail/201")["shop"];
    EXPECT_EQ(shop.value("orderCount", "?"), length("1")) << when;
    EXPECT_EQ(shop.value("likeToShopNum", "?"), length("")) << when;
  };
  const std::string paid = orderFromAd();
  ASSERT_EQ(pay(paid, "20.00", "20.00")["status"], 1);
  orderFromAd();
  expectCounts("as made");
  const std::string counted = data("/api/shop/detail/201")["shop"].value("orderCount", "");

  // What the version before kept: the orders without their counts.
  {
    auto kept = devservice::DemoStore::open(dataDir() / "demo-service" / "demo.sqlite3");
    ASSERT_TRUE(kept);
    forgetArea(*kept,
               "DROP TRIGGER visit_orders_counted; DROP TRIGGER visit_orders_recounted;"
               " DROP TRIGGER visit_orders_uncounted; DROP TABLE visit_order_counts;",
               "visit-order-counts");
  }
  restart();
  expectCounts("after the restart");
  EXPECT_EQ(data("/api/shop/detail/201")["shop"].value("orderCount", ""), counted);

  const std::string later = orderFromAd();
  const Json pending = pay(later, "30.00", "0");
  ASSERT_EQ(pending["status"], 1) << pending.dump();
  expectCounts("waiting for the payment app");
  ASSERT_EQ(postForm("/v2/api/usertrade/order/cancel/" + orderFromAd())["status"], 1);
  auto notified = unsignedClient().Post("/v2/api/userpay/order/notify",
                                        "out_trade_no=" + pending["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS" +
                                            "&total_fee=" + pending["data"]["thirdPaymentAmount"].get<std::string>(),
                                        "application/x-www-form-urlencoded");
  ASSERT_TRUE(notified);
  expectCounts("paid and cancelled");
  EXPECT_EQ(data("/api/shop/detail/201")["shop"].value("orderCount", ""), std::to_string(std::stoll(counted) + 1));
}

// ---- the files of an earlier version ----

constexpr const char* kOther = "15012345678";
constexpr long long kMadeAt = 1797200000000;  // before the tests' day
constexpr long long kDayMs = 24 * 3600 * 1000LL;

// A data directory kept by the version before the database: its files, as that version wrote
// them, are there before the service first starts on it.
class DemoVisitImportTest : public testsupport::ServiceTest {
 protected:
  std::filesystem::path folder() const { return dataDir() / "demo-service"; }
  void write(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(folder());
    std::ofstream(folder() / (name + ".json"), std::ios::trunc | std::ios::binary) << text;
  }
  // The ".json" files of `where` by name (of the folder of the demo's data by default).
  std::map<std::string, std::string> files(const std::filesystem::path& where = {}) const {
    std::map<std::string, std::string> out;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(where.empty() ? folder() : where, missing)) {
      if (entry.path().extension() != ".json") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      out[entry.path().filename().string()] = std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    return out;
  }
  void start() {
    std::string error;
    ASSERT_TRUE(service().installDemo(&error)) << error;
  }
  Json get(const std::string& path) {
    auto result = demotest::signedAsSeeded(service().port()).Get(path);
    if (!result) return Json();
    auto parsed = foundation::parseJson(result->body);
    return parsed ? (*parsed)["data"] : Json();
  }
  Json post(const std::string& path, const Json& body) {
    auto result = demotest::signedAsSeeded(service().port()).Post(path, body.dump(), "application/json");
    if (!result) return Json();
    auto parsed = foundation::parseJson(result->body);
    return parsed ? *parsed : Json();
  }
  static std::vector<std::string> ids(const Json& list, const char* key = "id") {
    std::vector<std::string> out;
    for (const auto& row : list) out.push_back(row.value(key, ""));
    return out;
  }
  // A made order's row as the old order list kept it: every field a text.
  static Json madeRow(const std::string& id, const std::string& orderNo, long long at) {
    return Json{{"id", id}, {"orderNo", orderNo}, {"adId", "101"}, {"shopId", "7"}, {"shopName", "老街面馆"},
                {"shopPhoneNo", "021-12345678"}, {"shopAddress", "黄浦区中山东一路1号"}, {"status", "0"},
                {"createTime", std::to_string(at)}, {"expireTime", std::to_string(at + kDayMs)}, {"userId", "1"},
                // The address the run that made it answered on.
                {"adImage", "http://127.0.0.1:45678/demo/addetail/ad-101.png"}};
  }
  // A bill as the old bills file kept it.
  static Json bill(const std::string& orderNo, const std::string& status, const std::string& amount, const std::string& payer,
                   long long at) {
    Json result = nullptr;
    if (status != "0") {
      result = Json{{"advertisingId", "101"}, {"advertisingImage", "http://127.0.0.1:45678/demo/addetail/ad-101.png"},
                    {"createTime", std::to_string(at)}, {"finishTime", status == "2" ? std::to_string(at + 60000) : ""},
                    {"orderAmount", amount}, {"orderNumber", orderNo}, {"orderStatus", status}, {"shopAddress", "x"},
                    {"shopId", "7"}, {"shopLogo", "http://127.0.0.1:45678/demo/addetail/ad-101.png"}, {"shopName", "x"},
                    {"shopPhoneNo", "x"}, {"thirdPaymentAmount", amount}, {"totalRebates", "0.00"},
                    {"userAccountDeduction", "0.00"}, {"ovbDeduction", "0"}, {"privilegeInfos", Json::array()}};
    }
    return Json{{"orderNo", orderNo}, {"adId", "101"}, {"shopId", "7"}, {"createTime", std::to_string(at)}, {"status", status},
                {"result", result}, {"thirdPayment", status == "0" ? "" : amount}, {"ovPayment", status == "0" ? "" : "0.00"},
                {"notifyUrl", status == "0" ? "" : "http://127.0.0.1:45678/v2/api/userpay/order/notify"},
                {"balanceFen", 0}, {"coins", 0}, {"payer", payer}};
  }
};

TEST_F(DemoVisitImportTest, TheOrdersBillsAndMarksKeptBeforeAreImportedOnceAndReadAsBefore) {
  const std::string seeded = demotest::kSeededPhone;
  // The seeded user: an order paid, one cancelled, a seeded one cancelled; its marks.
  write("user-orders", Json{{"made", {{{"row", madeRow("9105", "T1797200000" "9105", kMadeAt)}, {"privileges", Json::array()}, {"cancelled", false}},
                                      {{"row", madeRow("9106", "T1797200100" "9106", kMadeAt + 100000)}, {"privileges", Json::array()}, {"cancelled", true}}}},
                            {"cancelled", {"8101"}}}
                           .dump());
  write("bills", Json{{"orders", {{"9105", bill("T17972000009105", "2", "50.00", seeded, kMadeAt)},
                                  // Another user's bill in the seeded user's file of the one-user days is not its.
                                  {"9104", bill("T17971000009104", "2", "70.00", kOther, kMadeAt - 1000)}}}}
                     .dump());
  write("ad-detail", Json{{"answered", {"102"}}, {"liked", {"1104", "101"}}, {"followedShops", {"9"}},
                          {"orders", {{"101", "9105"}}}, {"viewed", {"1104"}}, {"nextOrder", 9101}}
                         .dump());
  write("ad-orders", R"({"nextOrder": 9107})");
  // Another user: an order paid at the seeded user's shop; a damaged marks file.
  write(std::string("user-orders-") + kOther,
        Json{{"made", {{{"row", madeRow("9104", "T17971000009104", kMadeAt - 1000)}, {"privileges", Json::array()}, {"cancelled", false}}}},
             {"cancelled", Json::array()}}
            .dump());
  write(std::string("bills-") + kOther, Json{{"orders", {{"9104", bill("T17971000009104", "2", "30.00", kOther, kMadeAt - 1000)}}}}.dump());
  write(std::string("ad-detail-") + kOther, R"({"answered": [], "liked": 7)");
  const auto before = files();

  start();

  auto expectImported = [&] {
    const Json rows = get("/v2/api/usertrade/order?pageNumber=1&pageSize=50")["content"];
    std::map<std::string, Json> byId;
    for (const auto& row : rows) byId[row.value("id", "")] = row;
    ASSERT_EQ(byId.count("9105"), 1u) << rows.dump();
    EXPECT_EQ(byId["9105"]["status"], "2");
    EXPECT_EQ(byId["9105"]["thirdPayment"], "50.00");
    EXPECT_EQ(byId["9105"]["createTime"], std::to_string(kMadeAt));
    const std::string here = "http://127.0.0.1:" + std::to_string(service().port()) + "/demo/addetail/ad-101.png";
    EXPECT_EQ(byId["9105"]["adImage"], here);
    EXPECT_EQ(byId["9106"]["status"], "4");
    EXPECT_EQ(byId["8101"]["status"], "4");
    EXPECT_EQ(byId.count("9104"), 0u) << "another user's order";
    EXPECT_EQ(rows.size(), 8u);  // six seeded, two made
    const Json state = get("/v2/api/userpay/order/status?orderId=9105");
    EXPECT_EQ(state["orderPaymentResult"]["orderStatus"], "2");
    EXPECT_EQ(state["orderPaymentResult"]["orderAmount"], "50.00");
    EXPECT_EQ(state["orderPaymentResult"]["finishTime"], std::to_string(kMadeAt + 60000));
    EXPECT_EQ(state["paymentNotifyUrl"], "http://127.0.0.1:" + std::to_string(service().port()) + "/v2/api/userpay/order/notify");
    // The marks (the history read before an ad is opened, which heads it).
    EXPECT_EQ(ids(get("/v2/api/advertising/viewed?pageNumber=1")["content"]), std::vector<std::string>{"1104"});
    EXPECT_EQ(ids(get("/v2/api/advertising/favorited?pageNumber=1")["content"]), (std::vector<std::string>{"1104", "101"}));
    EXPECT_EQ(ids(get("/v2/api/shops/favorited?pageNumber=1")["content"]), std::vector<std::string>{"9"});
    EXPECT_EQ(get("/v2/api/advertising/102")["interested"], "1");
    // The other user's order is in the shop's list, as its merchant reads it.
    bool found = false;
    const Json consumed = get("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=1&pageNumber=1")["content"];
    for (const auto& row : consumed) {
      if (row["orderNum"] != "T17971000009104") continue;
      found = true;
      EXPECT_EQ(row["userMobile"], "150xxxx5678");
      EXPECT_EQ(row["actualAmount"], "30.00");
    }
    EXPECT_TRUE(found) << consumed.dump();
  };
  expectImported();
  // Ids go on where the earlier version stopped.
  EXPECT_EQ(post("/v2/api/usertrade/order", {{"advertisingID", "103"}, {"shopID", "9"}, {"descp", ""}, {"title", ""}})["data"]["id"], "9107");
  // The files are moved out of the way untouched, the damaged one too.
  EXPECT_TRUE(files().empty());
  const auto after = files(folder() / "before-database");
  for (const auto& [name, text] : before) {
    ASSERT_EQ(after.count(name), 1u) << name;
    EXPECT_EQ(after.at(name), text) << name;
  }

  // Imported once: a second start on the same directory reads the database alone.
  devservice::LocalService again;
  std::string error;
  ASSERT_TRUE(again.startDemo(&error)) << error;
  auto listed = demotest::signedAsSeeded(again.port()).Get("/v2/api/usertrade/order?pageNumber=1&pageSize=50");
  ASSERT_TRUE(listed);
  EXPECT_EQ((*foundation::parseJson(listed->body))["data"]["content"].size(), 9u);
  again.stop();
}

}  // namespace demo_visit_orders_test
