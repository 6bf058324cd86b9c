// What the demo user does outlasts a restart of the demo service on the same data directory, a
// damaged state file costs only that state, and the demo data holds together: lists agree with
// their details, one wallet pays everything, and the merchant's shops keep their counts.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/FullDisk.h"
#include "tests/support/PipeReaders.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>
#include <iterator>

namespace demo_kept_test {

class DemoKeptTest : public demotest::DemoServiceTest {
 protected:
  Json shop(const std::string& id) { return data("/api/shop/detail/" + id)["shop"]; }
  // A go-to-shop order from ad 101 (shop 7) or an offer, paid in full by the payment app.
  std::string order(const std::string& adId, const std::string& shopId) {
    return postJson("/v2/api/usertrade/order", {{"advertisingID", adId}, {"shopID", shopId}, {"descp", ""}, {"title", ""}})["data"]["id"];
  }
  std::filesystem::path kept(const std::string& name) const {
    return foundation::UserDefaults::dataDirectory() / "demo-service" / (name + ".json");
  }
};

TEST_F(DemoKeptTest, WhatTheDemoUserDidOutlastsARestart) {
  const long long start = balance();
  // Wallet: a withdrawal.
  EXPECT_EQ(putForm("/api/user/withdrawal", "amount=10000&name=x&account=a%40b.c")["status"], 1);
  // Ads: a right answer (it earns), a like, a follow.
  EXPECT_EQ(postForm("/v2/api/advertising/interested?advertisingId=101&interest=2", "")["status"], 1);
  EXPECT_EQ(postForm("/v2/api/advertising/favorited?advertisingId=1106", "")["status"], 1);
  EXPECT_EQ(body(client().Put("/v2/api/shops/favorited/9", "", "text/plain"))["status"], 1);
  // Orders: a go-to-shop order, a cancel, a goods order cancelled, a receipt.
  const std::string made = order("101", "7");
  EXPECT_EQ(postForm("/v2/api/usertrade/order/cancel/8101", "")["status"], 1);
  EXPECT_EQ(body(client().Delete("/v2/api/userProductTradeOrder/9103"))["status"], 1);
  EXPECT_EQ(postForm("/v2/api/userProductPay/product/order/receipt/9101", "")["status"], 1);
  // A love-card payment.
  auto loveCard = pageCall("POST", "/app/lovecard/order", R"({"userid":"1"})");
  const std::string card = loveCard["data"]["orderNo"];
  postForm("/app/lovecard/notify", "out_trade_no=" + card + "&trade_status=TRADE_SUCCESS&total_fee=1.00");
  // Merchant: a privilege, a release from shop 203, a deposit.
  EXPECT_EQ(postJson("/v2/api/privilege", {{"shopId", "203"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"},
                                           {"privilegeType", "0"}, {"preferentialContentType", "1"},
                                           {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}})["status"], 1);
  EXPECT_EQ(postJson("/v2/api/advertising", {{"shopId", "203"}, {"title", "新品"}, {"descp", "新品上市"}, {"image", "upload-1"},
                                             {"maxInterestNum", "120"}})["status"], 1);
  const std::string deposit = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "购买100次-甜品小站"}})["data"]["orderNo"];
  postForm("/v2/api/trade/order/notify", "out_trade_no=" + deposit + "&trade_status=TRADE_SUCCESS&total_fee=6.00");
  // Real name, then a profile save.
  EXPECT_EQ(postJson("/v2/api/user/realAuthentication", {{"realName", "x"}, {"idNumber", "y"}})["status"], 1);
  putForm("/api/user/person", "name=abc");

  restart();

  EXPECT_EQ(balance(), start - 10000 + 5);
  const Json history = data("/v2/api/payment/user/withdrawal/history?pageNumber=1")["content"];
  EXPECT_EQ(history[0]["totalFee"], "100");
  EXPECT_EQ(data("/v2/api/advertising/101")["interested"], "1");
  EXPECT_EQ(data("/v2/api/advertising/1106")["favorited"], "1");
  EXPECT_EQ(data("/v2/api/shops/9")["favorited"], "1");
  EXPECT_EQ(data("/v2/api/advertising/101")["relatedOrderId"], made);
  // Order numbers go on where they stopped.
  EXPECT_NE(order("102", "8"), made);
  std::set<std::string> states;
  for (const auto& row : items("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content")) {
    if (row["id"] == "8101") {
      EXPECT_EQ(row["status"], "4");
    }
    if (row["id"] == made) states.insert("made");
  }
  EXPECT_TRUE(states.count("made"));
  EXPECT_EQ(data("/v2/api/userProductPay/order/detail/9103")["orderPaymentResult"]["orderStatus"], "4");
  EXPECT_EQ(data("/v2/api/userProductPay/order/detail/9101")["orderPaymentResult"]["orderStatus"], "2");
  EXPECT_EQ(pageCall("GET", "/app/lovecard/summary?userid=1")["data"]["count"], 1);
  EXPECT_EQ(shop("203")["preferentialPolicy"], "满100.00元减15.00元");
  EXPECT_EQ(shop("203")["pullOnAdvertisingNum"], "130");  // 150 - 120 + 100
  EXPECT_EQ(data("/v2/api/payment/business/deposit?tradeOrderNo=" + deposit)["status"], 1);
  EXPECT_EQ(data("/api/shop/advertisings/audit_reject?shop=203&p=1")["ads"][0]["title"], "新品");
  const Json user = body(client().Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234",
                                       "application/x-www-form-urlencoded"))["data"]["user"];
  EXPECT_EQ(user["name"], "abc");
  EXPECT_TRUE(user.contains("realAuthenticationId"));
}

TEST_F(DemoKeptTest, ADamagedStateFileCostsOnlyItsOwnState) {
  EXPECT_EQ(putForm("/api/user/withdrawal", "amount=10000&name=x&account=y")["status"], 1);
  EXPECT_EQ(postForm("/v2/api/advertising/favorited?advertisingId=1104", "")["status"], 1);
  const long long after = balance();
  // Not JSON; JSON of the wrong kinds; a value of the wrong kind deep inside.
  std::ofstream(kept("wallet"), std::ios::trunc) << "\x01\x02 not json";
  std::ofstream(kept("goods-orders"), std::ios::trunc) << "[]";
  std::ofstream(kept("shop-203"), std::ios::trunc) << R"({"owner": "13800138000", "record": {"id": "203", "pullOnAdvertisingNum": 9}})";

  restart();

  // The purse was not damaged: the withdrawal's money stays spent.
  EXPECT_EQ(balance(), after);
  // The marks and the orders are the database's, which no file touches.
  EXPECT_EQ(data("/v2/api/advertising/1104")["favorited"], "1");
  EXPECT_EQ(data("/v2/api/userProductTradeOrder?pageNumber=1")["content"].size(), 8u);
  EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["status"], "0");
  EXPECT_EQ(shop("203")["pullOnAdvertisingNum"], "150");
  EXPECT_EQ(items("/v2/api/usertrade/order?pageNumber=1", "content").size(), 6u);
  // The areas work on and keep again.
  EXPECT_EQ(body(client().Delete("/v2/api/advertising/favorited?advertisingId=1104"))["status"], 1);
  EXPECT_EQ(postForm("/v2/api/advertising/favorited?advertisingId=1104", "")["status"], 1);
  restart();
  EXPECT_EQ(data("/v2/api/advertising/1104")["favorited"], "1");
}

// A file of before that cannot be read, is no JSON, or holds a value of the wrong kind or beyond
// any sum the demo makes costs only what it held when the data directory is read into a new
// database: the service starts from the seed, and the file is moved out of the way as it was.
TEST_F(DemoKeptTest, EveryAreaStartsOverAFileOfBeforeItCannotUse) {
  struct Case {
    const char* area;
    const char* kind;
    std::string text;  // empty: a folder in the file's place
  };
  const std::string address = R"({"receiverName":"a","mobileNo":"1","district":"d","detailAddress":"x","postcode":"1",)";
  const Case cases[] = {
      {"goods-orders", "unreadable", ""},
      {"goods-orders", "out of range", R"({"orders": [], "address": null, "next": 1e300, "balance": 5})"},
      {"goods-orders", "wrong type", R"({"orders": [], "address": )" + address + R"("id": 5001}, "next": 9201, "balance": 5})"},
      {"mall", "unreadable", ""},
      {"mall", "wrong type", R"({"goods": [{"id": 900, "shop": {"id": "201"}}], "offers": []})"},
      {"mall-shop-201", "damaged", R"({"goods": [)"},
      {"mall-shop-201", "wrong type", R"({"goods": [{"id": "915", "shop": {"id": "202"}}], "offers": []})"},
      {"goods-stock-shop-201", "out of range", R"({"taken": {"301": 1e300}})"},
      {"goods-stock-shop-201", "wrong type", R"({"taken": {"313": "1"}})"},
      {"counters", "wrong type", R"({"mall-goods": "915"})"},
  };
  const long long seeded = balance();
  // One start for each kind of fault, over every area at once.
  for (const char* kind : {"unreadable", "damaged", "out of range", "wrong type"}) {
    SCOPED_TRACE(kind);
    for (const auto& c : cases) {
      if (std::string(c.kind) != kind) continue;
      const auto file = kept(c.area);
      std::filesystem::remove_all(file);
      if (c.text.empty()) {
        std::filesystem::create_directories(file / "inside");
      } else {
        std::ofstream(file, std::ios::trunc) << c.text;
      }
    }
    forgetDatabase();
    restart();
    EXPECT_EQ(balance(), seeded);
    EXPECT_EQ(data("/v2/api/userProductTradeOrder?pageNumber=1")["content"].size(), 8u);
    EXPECT_EQ(data("/v2/api/commodity/online/301")["stock"], "20");
    EXPECT_EQ(items("/v2/api/commodity/online?pageNumber=1", "content")[0]["id"], "301");
    for (const auto& c : cases) {
      if (std::string(c.kind) == kind) {
        EXPECT_TRUE(std::filesystem::exists(keptBefore(c.area))) << c.area;
      }
    }
  }
  // A goods purchase to the seeded address goes through.
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment",
                               {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  EXPECT_EQ(bought["status"], 1) << bought.dump();
}

// A pipe or a link to a device in the place of a file of before is neither waited for nor read
// without end: the service starts from the seed and moves it out of the way as it is, with the
// plain files and their uploads beside it. A name the folder of before has already stays put.
TEST_F(DemoKeptTest, AFileOfBeforeThatIsNoPlainFileNeitherHoldsTheStartNorIsRead) {
  const auto folder = foundation::UserDefaults::dataDirectory() / "demo-service";
  forgetDatabase();
  const std::vector<std::string> pipes{"mall.json", "goods-orders.json", "bills.json", "user-orders.json", "ad-detail.json",
                                       "users.json", "uploads/upload-pipe"};
  std::filesystem::create_directories(folder / "uploads");
  for (const auto& name : pipes) ASSERT_EQ(::mkfifo((folder / name).c_str(), 0600), 0) << name;
  std::filesystem::create_symlink("/dev/zero", folder / "purse.json");
  std::ofstream(folder / "uploads" / "upload-plain", std::ios::binary) << "picture";
  std::ofstream(folder / "counters.json") << R"({"mall-goods": 950})";
  std::filesystem::create_directories(folder / "before-database");
  std::ofstream(folder / "before-database" / "counters.json") << "kept earlier";
  std::vector<std::filesystem::path> fifos;
  for (const auto& name : pipes) fifos.push_back(folder / name);
  const int openedByTheStart = testsupport::pipeReadersDuring(fifos, [&] { restart(); });
  EXPECT_EQ(balance(), 1880000);
  EXPECT_EQ(data("/v2/api/commodity/online/301")["stock"], "20");
  EXPECT_EQ(openedByTheStart, 0);
  for (const auto& name : pipes) {
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(folder / name))) << name;
    EXPECT_TRUE(std::filesystem::is_fifo(folder / "before-database" / name)) << name;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "before-database" / "purse.json"));
  EXPECT_EQ(fileBytes(folder / "before-database" / "uploads" / "upload-plain"), "picture");
  EXPECT_EQ(fileBytes(folder / "before-database" / "counters.json"), "kept earlier");
  EXPECT_EQ(fileBytes(folder / "counters.json"), R"({"mall-goods": 950})");
  EXPECT_TRUE(std::filesystem::exists(folder / "demo.sqlite3"));
}

// The watch on the pipes ends however the start it watches ends: a start that throws fails its test
// with the exception, and the rest of the tests run.
TEST_F(DemoKeptTest, AStartThatThrowsWhileThePipesAreWatchedFailsOnlyItsTest) {
  const auto fifo = foundation::UserDefaults::dataDirectory() / "watched";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_THROW(testsupport::pipeReadersDuring({fifo}, [] { throw std::runtime_error("the start failed"); }),
               std::runtime_error);
  EXPECT_EQ(testsupport::pipeReadersDuring({fifo}, [] {}), 0);
}

// A write the disk refuses keeps the file as it was, and the request that asked for it fails
// with a message instead of a success that the next start would take back.
TEST_F(DemoKeptTest, AFullDiskKeepsTheOldFilesAndTheRequestsSayTheyFailed) {
  const auto folder = kept("purse").parent_path();
  std::filesystem::remove_all(folder);
  testsupport::FullDisk disk(folder);
  restart();
  ASSERT_EQ(putForm("/api/user/withdrawal", "amount=10000&name=x&account=y")["status"], 1);
  const long long before = balance();
  const Json withdrawals = data("/v2/api/payment/user/withdrawal/history?pageNumber=1");
  ASSERT_EQ(withdrawals["content"].size(), 10u);

  disk.fill();
  const Json refused = putForm("/api/user/withdrawal", "amount=10000&name=x&account=y");
  EXPECT_EQ(refused["status"], 0) << disk.how();
  EXPECT_FALSE(refused["message"].get<std::string>().empty());
  EXPECT_EQ(balance(), before);
  const Json published = postJson("/v2/api/commodity/online/launch", {{"images", {"upload-1"}}, {"shopId", "201"}, {"title", "满盘"}});
  EXPECT_EQ(published["status"], 0);
  EXPECT_NE(items("/v2/api/commodity/online?pageNumber=1", "content")[0]["title"], "满盘");
  EXPECT_EQ(body(client().Delete("/api/shop/advertising/301"))["status"], 0);
  EXPECT_EQ(data("/api/shop/advertisings/pull_on?shop=201&p=1&ps=6")["ads"][0]["id"], "301");
  // A delivery of the shop's goods order that could not be kept did not happen.
  const std::string order = "/v2/api/userProductPay/order/detail/9102";
  ASSERT_EQ(data(order)["orderPaymentResult"]["orderStatus"], "6");
  EXPECT_EQ(postJson("/v2/api/userProductPay/product/order/delivery/9102", {{"companyName", "顺丰速运"}, {"expressNo", "SF9"}})["status"], 0);
  EXPECT_EQ(data(order)["orderPaymentResult"]["orderStatus"], "6");
  disk.empty();

  EXPECT_EQ(data("/v2/api/payment/user/withdrawal/history?pageNumber=1"), withdrawals);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
  restart();
  EXPECT_EQ(balance(), before);
  EXPECT_EQ(putForm("/api/user/withdrawal", "amount=10000&name=x&account=y")["status"], 1);
}

// A write whose folder flush fails after the rename has happened: the request that asked for it
// succeeds, and what it did is in effect, after a restart too.
TEST_F(DemoKeptTest, AWriteWhoseFolderFlushFailsAfterTheRenameIsASuccess) {
  struct FailingFlush {
    FailingFlush() { foundation::folderFlushForTests = [](const std::filesystem::path&) { return EIO; }; }
    ~FailingFlush() { foundation::folderFlushForTests = nullptr; }
  } failing;
  const long long before = balance();
  EXPECT_EQ(putForm("/api/user/withdrawal", "amount=10000&name=x&account=y")["status"], 1);
  EXPECT_EQ(balance(), before - 10000);
  restart();
  EXPECT_EQ(balance(), before - 10000);
}

// What the merchant registered, published and took off line is there after a restart.
TEST_F(DemoKeptTest, WhatTheMerchantPublishedOutlastsARestart) {
  const Json registered = putForm("/api/shop/registration",
                            "name=%E6%96%B0%E5%BA%97&industry=1&phoneNo=02112345678&registNo=R10000000001&address=A&proposerName=P&"
                            "proposerPhone=13800138000&logo=upload-1&artificialPerson1=upload-2&artificialPerson2=upload-3&"
                            "businessLicense=upload-4")["data"]["shop"];
  ASSERT_TRUE(registered.is_object());
  const std::string shopId = registered["id"];
  const Json goods = postJson("/v2/api/commodity/online/launch",
                              {{"images", {"upload-5"}}, {"shopId", "201"}, {"title", "新宝贝"}, {"advicePrice", "9.90"}});
  ASSERT_EQ(goods["status"], 1);
  const std::string goodsId = goods["data"]["id"];
  const Json offer = postJson("/v2/api/commodity/o2o/launch", {{"images", {"upload-6"}}, {"shopId", "201"}, {"title", "新活动"},
                                                               {"startDate", "2026-01-01"}, {"endDate", "2026-02-01"}});
  ASSERT_EQ(offer["status"], 1);
  const std::string offerId = offer["data"]["id"];
  ASSERT_EQ(body(client().Delete("/api/shop/advertising/302"))["status"], 1);

  restart();

  EXPECT_EQ(shop(shopId)["name"], "新店");
  bool managed = false;
  for (const auto& listed : items("/api/shop/managed", "shops")) managed = managed || listed["id"] == shopId;
  EXPECT_TRUE(managed);
  EXPECT_EQ(data("/v2/api/commodity/online/" + goodsId)["title"], "新宝贝");
  EXPECT_EQ(items("/v2/api/commodity/online?pageNumber=1", "content")[0]["id"], goodsId);
  EXPECT_EQ(data("/v2/api/commodity/o2o/" + offerId)["title"], "新活动");
  EXPECT_EQ(items("/v2/api/commodity/o2o?pageNumber=1", "content")[0]["id"], offerId);
  for (const auto& ad : items("/api/shop/advertisings/pull_on?shop=201&p=1&ps=20", "ads")) EXPECT_NE(ad["id"], "302");
  EXPECT_EQ(data("/api/shop/advertisings/pull_off?shop=201&p=1&ps=6")["ads"][0]["id"], "302");
  // New ids go on where they stopped.
  const Json next = postJson("/v2/api/commodity/online/launch", {{"images", {"upload-7"}}, {"shopId", "201"}, {"title", "再一件"}});
  EXPECT_NE(next["data"]["id"], goodsId);
}

// ---- the demo data holds together ----

TEST_F(DemoKeptTest, EveryListedAdHasADetailWithAQuestionAndTheListsShowWhatTheUserDid) {
  std::set<std::string> ids;
  for (int page = 1; page <= 3; ++page) {
    for (const auto& ad : items("/v2/api/advertising/?pageNumber=" + std::to_string(page), "content")) ids.insert(ad["id"]);
  }
  for (const char* list : {"/v2/api/advertising/viewed?pageNumber=1", "/v2/api/advertising/favorited?pageNumber=1",
                           "/v2/api/advertising/selected_shop?shopId=7&pageNumber=1"}) {
    for (const auto& ad : items(list, "content")) ids.insert(ad["id"]);
  }
  ASSERT_GE(ids.size(), 19u);
  for (const auto& id : ids) {
    const Json detail = data("/v2/api/advertising/" + id);
    ASSERT_TRUE(detail.is_object()) << id;
    EXPECT_FALSE(detail.value("questionTitle", "").empty()) << id;
    const Json shop = data("/v2/api/shops/" + detail["shop"]["id"].get<std::string>());
    // A shop may be named by its branch in an ad.
    EXPECT_EQ(detail["shop"]["name"].get<std::string>().rfind(shop["name"].get<std::string>(), 0), 0u) << id;
    EXPECT_EQ(shop["address"], detail["shop"]["address"]) << id;
  }
  // A made-up detail's question has its offer among the answers, at the answer's place.
  const Json made = data("/v2/api/advertising/1105");
  const std::string answer = "questionOption" + made["questionAnswer"].dump();
  EXPECT_EQ(made[answer], "新品吐司买一送一");
  EXPECT_EQ(postForm("/v2/api/advertising/interested?advertisingId=1105&interest=" + made["questionAnswer"].dump(), "")["status"], 1);

  auto feedRow = [&](const std::string& id) {
    for (int page = 1; page <= 3; ++page) {
      for (const auto& ad : items("/v2/api/advertising/?pageNumber=" + std::to_string(page), "content")) {
        if (ad["id"] == id) return ad;
      }
    }
    return Json();
  };
  // The feed and the detail agree at first, and after an answer and a like.
  for (const char* id : {"101", "102", "1105"}) {
    EXPECT_EQ(feedRow(id)["interested"], data(std::string("/v2/api/advertising/") + id)["interested"]) << id;
    EXPECT_EQ(feedRow(id)["favoritedNum"], data(std::string("/v2/api/advertising/") + id)["favoritedNum"]) << id;
  }
  EXPECT_EQ(feedRow("1105")["interested"], "1");
  postForm("/v2/api/advertising/favorited?advertisingId=1105", "");
  EXPECT_EQ(feedRow("1105")["favoritedNum"], data("/v2/api/advertising/1105")["favoritedNum"]);
  EXPECT_EQ(data("/v2/api/advertising/favorited?pageNumber=1")["content"][0]["id"], "1105");
  // Followed shops: the list, the shop and its count move together.
  const Json before = data("/v2/api/shops/9");
  body(client().Put("/v2/api/shops/favorited/9", "", "text/plain"));
  EXPECT_EQ(data("/v2/api/shops/9")["favoritedNum"], std::to_string(std::stoi(before["favoritedNum"].get<std::string>()) + 1));
  bool listed = false;
  for (const auto& shop : items("/v2/api/shops/favorited?pageNumber=1", "content")) listed = listed || shop["id"] == "9";
  EXPECT_TRUE(listed);
  // The mine tab's counters are the lengths of those two lists.
  const Json mine = postForm("/v2/api/user/myself", "")["data"];
  EXPECT_EQ(mine["interestAdNum"], std::to_string(items("/v2/api/advertising/favorited?pageNumber=1", "content").size()));
  EXPECT_EQ(mine["focusShopNum"], std::to_string(items("/v2/api/shops/favorited?pageNumber=1", "content").size()));
}

TEST_F(DemoKeptTest, WhatABillTookShowsInTheTradingRecordsAndStaysTaken) {
  const std::string before = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["balance"];
  // The bill offers the wallet's cash: one purse.
  ASSERT_EQ(before, "18800.00");

  const std::string id = order("101", "7");
  const Json split = data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=50.00&balance=10.00&ovbBalance=0");
  ASSERT_EQ(split["userAccountDeduction"], "10.00");
  const Json paid = postJson("/v2/api/userpay/order/payment", {{"orderId", id}, {"ammout", "50.00"}, {"balance", "10.00"},
                                                               {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""},
                                                               {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                               {"ovbDeduction", split["ovbDeduction"]},
                                                               {"userAccountDeduction", split["userAccountDeduction"]}});
  ASSERT_EQ(paid["status"], 1);
  postForm("/v2/api/userpay/order/notify", "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() +
                                               "&trade_status=TRADE_SUCCESS&total_fee=" + paid["data"]["thirdPaymentAmount"].get<std::string>());
  // The two newest records, made in the same instant: what the bill took and the bill's rebate.
  auto newestTwo = [&](const std::string& type) {
    std::set<std::string> found;
    const Json newest = data("/v2/api/payment/user/funds?fundType=" + type)["funds"][0]["fundsDatas"];
    for (std::size_t i = 0; i < 2 && i < newest.size(); ++i) {
      found.insert(newest[i]["title"].get<std::string>() + " " + newest[i]["fund"].get<std::string>());
    }
    return found;
  };
  const std::set<std::string> billed{"买单-老街面馆 -10.00", "返利-老街面馆 +0.50"};
  EXPECT_EQ(newestTwo(""), billed);
  // Every record has a picture of the app's own.
  for (const auto& month : items("/v2/api/payment/user/funds?fundType=", "funds")) {
    for (const auto& record : month["fundsDatas"]) EXPECT_FALSE(record["icon"].get<std::string>().empty());
  }
  restart();
  // 10.00 taken, the 0.50 rebate given.
  EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["balance"], "18790.50");
  EXPECT_EQ(newestTwo("1"), billed);
}

TEST_F(DemoKeptTest, AnOffersPrivilegeTakesItsSumOffTheBill) {
  // Offer 403's shop gives 满100减10.
  const std::string id = order("403", "203");
  const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id);
  ASSERT_EQ(ready["privileges"].size(), 1u);
  EXPECT_EQ(ready["privileges"][0]["privilegeContent"], "满100.00元减10.00元");
  const std::string privilege = ready["privileges"][0]["privilegeId"];
  EXPECT_EQ(data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=120&chosenPrivilegeIds=" + privilege)["thirdPaymentAmount"], "110.00");
  EXPECT_EQ(data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=90&chosenPrivilegeIds=" + privilege)["thirdPaymentAmount"], "90.00");
}

TEST_F(DemoKeptTest, TheApprovedShopWithoutOnlineAdsHasCountsAPrivilegeAndOneBalance) {
  const Json store = shop("203");
  EXPECT_EQ(store["auditStatus"], "1");
  EXPECT_GT(std::stoi(store["pullOnAdvertisingNum"].get<std::string>()), 100);
  EXPECT_FALSE(store["preferentialPolicy"].get<std::string>().empty());
  EXPECT_TRUE(data("/api/shop/advertisings/pull_on?shop=203&p=1&ps=6")["ads"].empty());
  bool managed = false;
  for (const auto& listed : items("/api/shop/managed", "shops")) managed = managed || listed["id"] == "203";
  EXPECT_TRUE(managed);
  // The store home's balance (fen) is what the shop withdrawal offers (yuan), and a withdrawal takes from both.
  EXPECT_EQ(store["shopTradeBalance"], "12000");
  EXPECT_EQ(data("/v2/api/shops/getShopAvailableDeduction?shopId=203")["availableDeduction"], "120.00");
  EXPECT_EQ(putJson("/v2/api/shops/withdrawal", {{"shopId", "203"}, {"param", {{"amount", "10000"}, {"account", "a"}, {"accountType", "ALIPAY"}, {"name", "x"}}}})["status"], 1);
  EXPECT_EQ(shop("203")["shopTradeBalance"], "2000");
  EXPECT_EQ(data("/v2/api/shops/getShopAvailableDeduction?shopId=203")["availableDeduction"], "20.00");
  EXPECT_EQ(putJson("/v2/api/shops/withdrawal", {{"shopId", "203"}, {"param", {{"amount", "10000"}}}})["status"], 0);
  // A release spends its cap of answers.
  EXPECT_EQ(postJson("/v2/api/advertising", {{"shopId", "203"}, {"title", "t"}, {"descp", "d"}, {"image", "k"}, {"maxInterestNum", "100"}})["status"], 1);
  EXPECT_EQ(shop("203")["pullOnAdvertisingNum"], "50");
}

TEST_F(DemoKeptTest, TheBasicDataMatchesTheMapStandInAndTheFeedHasAWayBackToAllIndustries) {
  const Json industries = data("/v2/api/resources/industry")["industrys"];
  EXPECT_EQ(industries[0]["name"], "全部");
  EXPECT_EQ(industries[0]["id"], "");
  // The geocoding stand-in's city is found in the district tree.
  bool found = false;
  for (const auto& top : items("/v2/api/resources/district", "districts")) found = found || top["districtName"] == "上海市";
  EXPECT_TRUE(found);
  // A bill's header and its order row give the same time.
  const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002");
  for (const auto& row : items("/v2/api/usertrade/order?pageNumber=1", "content")) {
    if (row["id"] == "9002") {
      EXPECT_EQ(row["createTime"], ready["createTime"]);
    }
  }
  // Goods order rows have pictures.
  for (const auto& row : items("/v2/api/userProductTradeOrder?pageNumber=1", "content")) {
    EXPECT_FALSE(row["image"].get<std::string>().empty()) << row["id"];
  }
}

TEST_F(DemoKeptTest, TheBannerLinksToTheActivityPageAndEveryWebPageHasContent) {
  const Json banners = data("/v2/api/banner/items/mobile")["bannerItems"];
  const std::string link = banners[0]["url"];
  ASSERT_EQ(link.rfind(baseURL(), 0), 0u) << link;
  auto activity = client().Get(link.substr(baseURL().size()));
  ASSERT_TRUE(activity);
  EXPECT_EQ(activity->status, 200);
  for (const char* page : {"/app/ranking/appranklist.html", "/html/static/caifuzhilv.html", "/html/static/ruhe.html",
                           "/html/static/maidanexplain.html", "/html/static/fanliexplain.html",
                           "/html/static/orderexplain.html", "/html/static/product_order_help.html",
                           "/html/static/shop_withdrawal_help.html", "/html/static/guanyu.html",
                           "/html/static/gongnengjieshao.html", "/html/static/user_privacy.html",
                           "/html/static/shop_term.html"}) {
    auto reply = client().Get(page);
    ASSERT_TRUE(reply) << page;
    EXPECT_EQ(reply->status, 200) << page;
    EXPECT_NE(reply->body.find("<title>"), std::string::npos) << page;
  }
}

}  // namespace demo_kept_test
