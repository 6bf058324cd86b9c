// A shop that has not passed its audit (under review, or refused) sells nothing and publishes
// nothing: the calls behind the store home's gated actions are refused with the app's own message
// and keep nothing, and goods, offers and bills of such a shop, kept in the database before,
// reach no consumer list, detail or payment until the shop is approved.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoSchemaLanded.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/OtherProgram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace demo_shop_under_review_test {

using demotest::kSeededPhone;
constexpr const char* kMerchant = "13900660001";
constexpr const char* kUnderReview = "您的商家申请正在审核中";
constexpr const char* kRefused = "您的商家申请失败";

class DemoShopUnderReviewTest : public demotest::DemoServiceTest {
 protected:
  // A new number registers and registers a shop, as the registration screens send them; the
  // shop's id.
  std::string registerShop() {
    EXPECT_FALSE(registerUser(kMerchant).empty());
    const Json made = body(as(kMerchant).Put("/api/shop/registration",
                                             "name=ReviewShop&industry=13&phoneNo=02155550000&registNo=310000000000001"
                                             "&address=x&proposerName=li&proposerPhone=13900660001&logo=upload-a"
                                             "&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d"
                                             "&shopLongitude=121.47&shopLatitude=31.23",
                                             "application/x-www-form-urlencoded"));
    EXPECT_EQ(made["status"], 1) << made.dump();
    const Json shop = made["data"].is_object() ? made["data"].value("shop", Json()) : Json();
    EXPECT_EQ(shop.value("auditStatus", ""), "0");
    return shop.value("id", "");
  }

  // The ids of a list, walked page by page of `size` until a page comes short.
  Json walk(const std::string& path, int size) {
    Json ids = Json::array();
    for (int page = 1; page < 100; ++page) {
      const Json content = items(path + "pageNumber=" + std::to_string(page) + "&pageSize=" + std::to_string(size), "content");
      for (const Json& item : content) ids.push_back(item.value("id", ""));
      if (static_cast<int>(content.size()) < size) break;
    }
    return ids;
  }
  // The ids of one page.
  Json pageIds(const std::string& path) {
    Json ids = Json::array();
    for (const Json& item : items(path, "content")) ids.push_back(item.value("id", ""));
    return ids;
  }

};

// The six calls behind the store home's gated actions (recharge, ad release, goods release,
// time-limited offer, shop privilege, coin privilege): for a shop under review or refused each is
// refused with the gate's message and keeps nothing; approved (or of a state the app reads as
// approved) each goes through. Another user is answered as for a shop it does not own.
TEST_F(DemoShopUnderReviewTest, TheStoreHomesGatedCallsWaitForTheShopsAudit) {
  const std::string shop = registerShop();
  ASSERT_FALSE(shop.empty());
  struct Call {
    const char* what;
    const char* path;
    Json body;
  };
  const Call calls[] = {
      {"recharge", "/v2/api/trade/order",
       {{"totalFee", "6.00"}, {"ownerId", std::stoll(shop)}, {"title", "t"}, {"paymentPlatform", 0}}},
      {"ad release", "/v2/api/advertising",
       {{"shopId", shop}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"image", "upload-abc"}, {"maxInterestNum", "100"},
        {"startDate", "2026-12-01"}, {"endDate", "2026-12-08"}, {"matchInterests", {"1", "4"}}, {"type", 0}}},
      {"goods release", "/v2/api/commodity/online/launch",
       {{"shopId", shop}, {"title", "新品"}, {"images", {"upload-1"}}, {"advicePrice", "9.90"}, {"stock", "5"}}},
      {"time-limited offer", "/v2/api/commodity/o2o/launch",
       {{"shopId", shop}, {"title", "活动"}, {"images", {"upload-1"}}, {"stock", "5"}, {"startDate", "2026-01-01"},
        {"endDate", "2027-01-01"}}},
      {"shop privilege", "/v2/api/privilege",
       {{"shopId", shop}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
        {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}}},
      {"coin privilege", "/v2/api/privilege",
       {{"shopId", shop}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "1"},
        {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}}},
  };
  struct State {
    const char* what;
    std::string audit;
    std::string caller;
    const char* refusal;  // nullptr: the call goes through
  };
  const State states[] = {
      {"under review", "0", kMerchant, kUnderReview},
      {"under review, asked by another user", "0", kSeededPhone, "店铺不存在"},
      {"refused", "2", kMerchant, kRefused},
      {"approved", "1", kMerchant, nullptr},
      {"of no state", "", kMerchant, nullptr},
  };
  // Answers for the two releases that go through, each taking 100: two deposits paid while the
  // shop is approved.
  setShopAudit(shop, "1");
  for (int i = 0; i < 2; ++i) {
    const Json made = postAs(kMerchant, "/v2/api/trade/order", calls[0].body);
    ASSERT_EQ(made["status"], 1) << made.dump();
    postForm("/v2/api/trade/order/notify", "out_trade_no=" + made["data"].value("orderNo", "") + "&trade_status=TRADE_SUCCESS&total_fee=6.00");
  }
  for (const State& state : states) {
    SCOPED_TRACE(state.what);
    setShopAudit(shop, state.audit);
    for (const Call& call : calls) {
      SCOPED_TRACE(call.what);
      const long long before = committed();
      const Json reply = postAs(state.caller, call.path, call.body);
      if (state.refusal) {
        EXPECT_EQ(reply["status"], 0) << reply.dump();
        EXPECT_EQ(reply["message"], std::string(state.refusal)) << reply.dump();
        EXPECT_EQ(committed(), before) << "a refused call kept something";
      } else {
        EXPECT_EQ(reply["status"], 1) << reply.dump();
      }
    }
  }
}

// A new number's shop under review had goods, an offer and a go-to-shop bill in the database
// before the service refused them. The seeded user finds none of them in the mall's lists (every
// page holds its full size), nor their details, nor the shop; cannot buy the goods, order from the
// offer or pay the bill, and the wallet keeps its cash; nothing of it is kept. The owner still
// lists and opens its own goods. Once the shop is approved, its goods and offer head the lists.
TEST_F(DemoShopUnderReviewTest, GoodsOffersAndBillsOfAShopNotApprovedReachNoConsumer) {
  const Json goodsBefore = walk("/v2/api/commodity/online?", 3);
  const Json offersBefore = walk("/v2/api/commodity/o2o?", 3);
  ASSERT_GE(goodsBefore.size(), 10u);
  const Json followedBefore = pageIds("/v2/api/shops/favorited?pageNumber=1");
  const std::string shop = registerShop();
  ASSERT_FALSE(shop.empty());

  // What an earlier version kept of the shop: more goods than a page holds, newest of all, an
  // offer, and a go-to-shop order from the offer waiting for its bill.
  constexpr long long kFirstGoods = 8001, kGoodsCount = 70, kOffer = 8101, kOrder = 99001;
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    for (long long id = kFirstGoods; id < kFirstGoods + kGoodsCount; ++id) {
      store.prepare("INSERT INTO goods(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
          .bind(":id", id)
          .bind(":shop", shop)
          .bindJson(":record", keptGoods(std::to_string(id), shop))
          .run();
    }
    store.prepare("INSERT INTO offers(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
        .bind(":id", kOffer)
        .bind(":shop", shop)
        .bindJson(":record", keptOffer(std::to_string(kOffer), shop))
        .run();
    store.prepare("INSERT INTO visit_orders(id, order_no, buyer, ad_id, shop_id, store_id, status, created_ms, expires_ms, billable)"
                  " VALUES (:id, 'T99001', :buyer, :offer, :shop, :shop, '0', 0, 0, 1)")
        .bind(":id", kOrder)
        .bind(":buyer", kSeededPhone)
        .bind(":offer", std::to_string(kOffer))
        .bind(":shop", shop)
        .run();
  }
  const std::string goods = std::to_string(kFirstGoods), offer = std::to_string(kOffer), order = std::to_string(kOrder);
  ASSERT_EQ(body(client().Put("/v2/api/shops/favorited/" + shop))["status"], 1);

  const long long cash = balance();
  auto refusal = [](const Json& reply) { return Json{{"status", reply["status"]}, {"message", reply["message"]}}; };
  auto refused = [](const char* message) { return Json{{"status", 0}, {"message", message}}; };
  // The ids from `from` on, `count` of them at most.
  auto slice = [](const Json& ids, std::size_t from, std::size_t count) {
    Json part = Json::array();
    for (std::size_t i = from; i < from + count && i < ids.size(); ++i) part.push_back(ids[i]);
    return part;
  };
  struct Reach {
    const char* what;
    std::function<Json()> asked;
    Json expected;
  };
  const Reach reaches[] = {
      {"the mall's goods, three a page", [&] { return walk("/v2/api/commodity/online?", 3); }, goodsBefore},
      {"the mall's goods, a first page of ten", [&] { return pageIds("/v2/api/commodity/online?pageNumber=1&pageSize=10"); },
       slice(goodsBefore, 0, 10)},
      {"the mall's goods, a second page of ten", [&] { return pageIds("/v2/api/commodity/online?pageNumber=2&pageSize=10"); },
       slice(goodsBefore, 10, 10)},
      {"the shop's goods list", [&] { return pageIds("/v2/api/commodity/online?pageNumber=1&pageSize=10&shopId=" + shop); }, Json::array()},
      {"the in-shop offers, three a page", [&] { return walk("/v2/api/commodity/o2o?", 3); }, offersBefore},
      {"the in-shop offers, a first page of ten", [&] { return pageIds("/v2/api/commodity/o2o?pageNumber=1&pageSize=10"); },
       slice(offersBefore, 0, 10)},
      {"the goods' detail", [&] { return refusal(get("/v2/api/commodity/online/" + goods)); }, refused("商品不存在")},
      {"the offer's detail", [&] { return refusal(get("/v2/api/commodity/o2o/" + offer)); }, refused("商品不存在")},
      {"the shop's store detail", [&] { return refusal(get("/v2/api/shops/" + shop)); }, refused("店铺不存在")},
      {"the store detail's ads", [&] { return pageIds("/v2/api/advertising/selected_shop?pageNumber=1&shopId=" + shop); }, Json::array()},
      {"the followed shops", [&] { return pageIds("/v2/api/shops/favorited?pageNumber=1"); }, followedBefore},
      {"the goods ready to pay",
       [&] { return refusal(get("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + goods)); }, refused("商品已下架")},
      {"the goods' calculation",
       [&] {
         return refusal(get("/v2/api/userProductPay/product/order/calculatePayment/" + goods +
                            "?commodityPrice=1.00&commodityExpressFee=0&ovbAmount=0&ovbBalance=0&quantity=1&balance=10.00"));
       },
       refused("商品已下架")},
      {"the goods' payment",
       [&] {
         return refusal(postJson("/v2/api/userProductPay/product/order/payment",
                                 {{"adId", goods}, {"quantity", "1"}, {"balance", "10.00"}, {"ovbBalance", "0"}, {"ovbDeduction", "0"},
                                  {"paymentPlatform", "0"}, {"thirdPaymentAmount", "0.00"}, {"userAccountDeduction", "1.00"},
                                  {"userMessage", ""}, {"userDistrictId", "5001"}}));
       },
       refused("商品已下架")},
      {"a go-to-shop order from the offer",
       [&] {
         return refusal(postJson("/v2/api/usertrade/order", {{"advertisingID", offer}, {"shopID", shop}, {"descp", ""}, {"title", ""}}));
       },
       refused("广告不存在")},
      {"the bill ready to pay", [&] { return refusal(get("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order)); },
       refused("店铺不存在")},
      {"the bill's calculation",
       [&] {
         return refusal(get("/v2/api/userpay/order/calculatePayment/" + order +
                            "?amount=10.00&chosenPrivilegeIds=&balance=10.00&ovbBalance=0"));
       },
       refused("店铺不存在")},
      {"the bill's payment",
       [&] {
         return refusal(postJson("/v2/api/userpay/order/payment", {{"orderId", order}, {"ammout", "10.00"}, {"balance", "10.00"},
                                                                   {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""},
                                                                   {"thirdPaymentAmount", "0.00"}}));
       },
       refused("店铺不存在")},
  };
  devservice::DemoStore& store = devservice::demoStore(service());
  const std::size_t unindexed = store.unindexedStatements();
  const long long before = committed();
  for (const Reach& reach : reaches) EXPECT_EQ(reach.asked(), reach.expected) << reach.what;
  EXPECT_EQ(balance(), cash) << "the wallet paid";
  EXPECT_EQ(committed(), before) << "a consumer's call kept something";
  EXPECT_EQ(store.unindexedStatements(), unindexed) << "a list skipped the shop's goods without an index";

  // Its owner still lists its goods and opens them.
  EXPECT_EQ(dataAs(kMerchant, "/v2/api/commodity/online?pageNumber=1&pageSize=10&shopId=" + shop)["content"].size(), 10u);
  EXPECT_EQ(getAs(kMerchant, "/v2/api/commodity/online/" + goods)["status"], 1);
  EXPECT_EQ(getAs(kMerchant, "/v2/api/commodity/o2o/" + offer)["status"], 1);

  // Approved, the shop's goods and offer head the mall's lists and open.
  setShopAudit(shop, "1");
  Json newest = Json::array();
  for (long long id = kFirstGoods + kGoodsCount - 1; id > kFirstGoods + kGoodsCount - 4; --id) newest.push_back(std::to_string(id));
  EXPECT_EQ(pageIds("/v2/api/commodity/online?pageNumber=1&pageSize=3"), newest);
  EXPECT_EQ(pageIds("/v2/api/commodity/o2o?pageNumber=1&pageSize=1"), Json::array({offer}));
  EXPECT_EQ(get("/v2/api/commodity/online/" + goods)["status"], 1);
  EXPECT_EQ(get("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + goods)["status"], 1);
}

// Goods, an offer and a go-to-shop bill an earlier version kept of a shop under review, each naming
// the shop with its id spelled another way: leading zeros, a fraction of zeros, a JSON number (whose
// text the row's column keeps). Each names that very shop: while it is under review or refused none
// reaches a consumer, and the owner lists them among its own goods; once it is approved each is
// listed, opened with the shop's address and phone as its record has them now, bought and ordered
// from at that shop.
TEST_F(DemoShopUnderReviewTest, AnItemNamesItsShopByTheIdsNumberHoweverItWasSpelled) {
  const std::string shop = registerShop();
  ASSERT_FALSE(shop.empty());
  const long long number = std::stoll(shop);
  struct Spelling {
    const char* what;
    Json id;  // as the item's record names its shop; its row's column keeps the same value
  };
  const Spelling spellings[] = {
      {"as the shop's own id", shop},
      {"with a leading zero", "0" + shop},
      {"with leading zeros", "000" + shop},
      {"with a fraction of zero", shop + ".0"},
      {"with a fraction of zeros", "0" + shop + ".000"},
      {"as a JSON number", number},
      {"as a JSON number with a fraction", static_cast<double>(number)},
  };
  constexpr long long kFirstGoods = 8201, kFirstOffer = 8301, kFirstBill = 99101;
  const long long now = demotest::wallClockMillis();
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    long long at = 0;
    for (const Spelling& spelling : spellings) {
      Json goods = keptGoods(std::to_string(kFirstGoods + at), shop), offer = keptOffer(std::to_string(kFirstOffer + at), shop);
      for (Json* record : {&goods, &offer}) {
        (*record)["shop"] =
            Json{{"id", spelling.id}, {"name", "旧店名"}, {"address", "旧地址"}, {"phoneNo", "13900660001"}};
      }
      auto column = [&spelling](devservice::DemoStatement& statement) -> devservice::DemoStatement& {
        if (spelling.id.is_number_integer()) return statement.bind(":shop", spelling.id.get<long long>());
        if (spelling.id.is_number_float()) return statement.bind(":shop", spelling.id.get<double>());
        return statement.bind(":shop", spelling.id.get<std::string>());
      };
      auto keptGoodsRow = store.prepare("INSERT INTO goods(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)");
      column(keptGoodsRow.bind(":id", kFirstGoods + at).bindJson(":record", goods)).run();
      auto keptOfferRow = store.prepare("INSERT INTO offers(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)");
      column(keptOfferRow.bind(":id", kFirstOffer + at).bindJson(":record", offer)).run();
      auto bill = store.prepare(
          "INSERT INTO visit_orders(id, order_no, buyer, ad_id, shop_id, store_id, status, created_ms, expires_ms, billable)"
          " VALUES (:id, :no, :buyer, :offer, :shop, :shop, '0', :now, :expires, 1)");
      column(bill.bind(":id", kFirstBill + at)
                 .bind(":no", "T" + std::to_string(kFirstBill + at))
                 .bind(":buyer", kSeededPhone)
                 .bind(":offer", std::to_string(kFirstOffer + at))
                 .bind(":now", now)
                 .bind(":expires", now + 86'400'000))
          .run();
      ++at;
    }
  }
  auto listed = [this](const std::string& path) {
    Json ids = Json::array();
    for (const Json& item : items(path, "content")) ids.push_back(item.value("id", ""));
    return ids;
  };
  auto has = [](const Json& ids, long long id) {
    return std::find(ids.begin(), ids.end(), Json(std::to_string(id))) != ids.end();
  };
  auto refusal = [](const Json& reply) { return reply["status"] == 1 ? std::string("answered") : reply.value("message", ""); };
  // A go-to-shop order from the offer at the shop; the path of a bill ready to pay.
  auto order = [&](const std::string& offer) {
    return postJson("/v2/api/usertrade/order", {{"advertisingID", offer}, {"shopID", shop}, {"descp", ""}, {"title", ""}});
  };
  auto bill = [](long long id) { return "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + std::to_string(id); };
  // A field as it came, whatever its kind; null when there is none.
  auto field = [](const Json& object, const char* key) {
    return object.is_object() && object.contains(key) ? object[key] : Json();
  };

  for (const char* audit : {"0", "2"}) {
    SCOPED_TRACE(std::string("audit state ") + audit);
    setShopAudit(shop, audit);
    devservice::DemoStore& store = devservice::demoStore(service());
    const std::size_t unindexed = store.unindexedStatements();
    const long long before = committed();
    const Json goodsListed = listed("/v2/api/commodity/online?pageNumber=1&pageSize=1000");
    const Json offersListed = listed("/v2/api/commodity/o2o?pageNumber=1&pageSize=1000");
    const Json own = dataAs(kMerchant, "/v2/api/commodity/online?pageNumber=1&pageSize=100&shopId=" + shop)["content"];
    long long at = 0;
    for (const Spelling& spelling : spellings) {
      SCOPED_TRACE(spelling.what);
      const std::string goods = std::to_string(kFirstGoods + at), offer = std::to_string(kFirstOffer + at);
      EXPECT_FALSE(has(goodsListed, kFirstGoods + at)) << "the goods are listed";
      EXPECT_FALSE(has(offersListed, kFirstOffer + at)) << "the offer is listed";
      EXPECT_EQ(refusal(get("/v2/api/commodity/online/" + goods)), "商品不存在");
      EXPECT_EQ(refusal(get("/v2/api/commodity/o2o/" + offer)), "商品不存在");
      EXPECT_EQ(refusal(get("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + goods)), "商品已下架");
      EXPECT_EQ(refusal(postJson("/v2/api/userProductPay/product/order/payment",
                                 {{"adId", goods}, {"balance", "0"}, {"userDistrictId", "5001"}})),
                "商品已下架");
      EXPECT_EQ(refusal(order(offer)), "广告不存在");
      EXPECT_EQ(refusal(get(bill(kFirstBill + at))), "店铺不存在");
      // Its owner finds them among its own goods and opens them.
      EXPECT_TRUE(std::any_of(own.begin(), own.end(), [&goods](const Json& item) { return item.value("id", "") == goods; }))
          << "not in the owner's list";
      EXPECT_EQ(getAs(kMerchant, "/v2/api/commodity/online/" + goods)["status"], 1);
      ++at;
    }
    EXPECT_EQ(committed(), before) << "a consumer's call kept something";
    EXPECT_EQ(store.unindexedStatements(), unindexed) << "a list read the shop's goods without an index";
  }

  // The shop's record as it stands now, which its items show.
  setShopAudit(shop, "1");
  const Json record = dataAs(kMerchant, "/api/shop/detail/" + shop)["shop"];
  ASSERT_TRUE(record.is_object());
  const std::string address = record.value("address", ""), phone = record.value("phoneNo", "");
  ASSERT_NE(address, "旧地址");
  ASSERT_NE(phone, "13900660001");
  const Json goodsListed = listed("/v2/api/commodity/online?pageNumber=1&pageSize=1000");
  const Json offersListed = listed("/v2/api/commodity/o2o?pageNumber=1&pageSize=1000");
  long long at = 0;
  for (const Spelling& spelling : spellings) {
    SCOPED_TRACE(spelling.what);
    const std::string goods = std::to_string(kFirstGoods + at), offer = std::to_string(kFirstOffer + at);
    EXPECT_TRUE(has(goodsListed, kFirstGoods + at)) << "the goods are not listed";
    EXPECT_TRUE(has(offersListed, kFirstOffer + at)) << "the offer is not listed";
    for (const std::string& detail : {"/v2/api/commodity/online/" + goods, "/v2/api/commodity/o2o/" + offer}) {
      const Json shown = data(detail).value("shop", Json());
      EXPECT_EQ(Json({field(shown, "id"), field(shown, "name"), field(shown, "address"), field(shown, "phoneNo")}),
                Json({shop, "ReviewShop", address, phone}))
          << detail;
    }
    const Json ready = data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + goods);
    EXPECT_EQ(Json({field(ready, "shopId"), field(ready, "shopPhoneNo")}), Json({shop, phone}));
    EXPECT_EQ(refusal(order(offer)), "answered");
    EXPECT_EQ(refusal(get(bill(kFirstBill + at))), "answered");
    ++at;
  }
  // Bought, the order is the shop's.
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment",
                               {{"adId", std::to_string(kFirstGoods + 5)}, {"balance", "0"}, {"userDistrictId", "5001"}});
  EXPECT_EQ(bought["status"], 1) << bought.dump();
  const Json sold = dataAs(kMerchant, "/v2/api/shopProductTradeOrder/" + shop + "?pageNumber=1")["content"];
  EXPECT_EQ(sold.size(), 1u) << sold.dump();
}

// A database the version before kept, its listing made by that version's rules, holds goods and
// offers of a shop under review naming it by its id spelled otherwise, which that version listed.
// Opened by this version, none of them reaches a consumer until the shop is approved.
TEST_F(DemoShopUnderReviewTest, ADatabaseOfTheVersionBeforeIsOpenedWithItsItemsOfAShopUnderReviewHidden) {
  const std::string shop = registerShop();
  ASSERT_FALSE(shop.empty());
  const std::vector<std::string> spellings = {"0" + shop, shop + ".0", "00" + shop + ".00"};
  constexpr long long kFirstItem = 8501;
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    // The listing as the version before made it.
    store.exec("DROP VIEW goods_listings_made; DROP VIEW offer_listings_made;"
               "DROP TABLE goods_listings; DROP TABLE offer_listings;"
               "DROP TRIGGER goods_listing_made; DROP TRIGGER goods_listing_changed;"
               "DROP TRIGGER offer_listing_made; DROP TRIGGER offer_listing_changed;"
               "DROP TRIGGER shops_mall_made; DROP TRIGGER shops_mall_audited; DROP TRIGGER shops_mall_gone;");
    store.exec(demo_schema_landed::kVersion5);
    long long id = kFirstItem;
    for (const std::string& spelling : spellings) {
      store.prepare("INSERT INTO goods(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
          .bind(":id", id)
          .bind(":shop", spelling)
          .bindJson(":record", keptGoods(std::to_string(id), spelling))
          .run();
      store.prepare("INSERT INTO offers(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
          .bind(":id", id)
          .bind(":shop", spelling)
          .bindJson(":record", keptOffer(std::to_string(id), spelling))
          .run();
      ++id;
    }
  }
  // The version before listed them: the newest goods of all.
  const Json newestGoods = items("/v2/api/commodity/online?pageNumber=1&pageSize=3", "content");
  ASSERT_EQ(newestGoods.size(), 3u);
  EXPECT_EQ(newestGoods[0].value("id", ""), std::to_string(kFirstItem + 2)) << "the version before hid them already";

  restart();
  auto ids = [this](const std::string& path) {
    Json listed = Json::array();
    for (const Json& item : items(path, "content")) listed.push_back(item.value("id", ""));
    return listed;
  };
  const Json goodsListed = ids("/v2/api/commodity/online?pageNumber=1&pageSize=1000");
  const Json offersListed = ids("/v2/api/commodity/o2o?pageNumber=1&pageSize=1000");
  for (long long id = kFirstItem; id < kFirstItem + static_cast<long long>(spellings.size()); ++id) {
    SCOPED_TRACE(spellings[static_cast<std::size_t>(id - kFirstItem)]);
    const Json item = std::to_string(id);
    EXPECT_EQ(std::count(goodsListed.begin(), goodsListed.end(), item), 0) << "the goods are listed";
    EXPECT_EQ(std::count(offersListed.begin(), offersListed.end(), item), 0) << "the offer is listed";
    EXPECT_EQ(get("/v2/api/commodity/online/" + item.get<std::string>())["message"], "商品不存在");
    EXPECT_EQ(get("/v2/api/commodity/o2o/" + item.get<std::string>())["message"], "商品不存在");
  }

  // Approved, they head the lists.
  setShopAudit(shop, "1");
  EXPECT_EQ(ids("/v2/api/commodity/online?pageNumber=1&pageSize=3"),
            Json({std::to_string(kFirstItem + 2), std::to_string(kFirstItem + 1), std::to_string(kFirstItem)}));
  EXPECT_EQ(ids("/v2/api/commodity/o2o?pageNumber=1&pageSize=3"),
            Json({std::to_string(kFirstItem + 2), std::to_string(kFirstItem + 1), std::to_string(kFirstItem)}));
}

// A shop id that reads as no whole number names no shop: such goods kept before are listed and
// opened while a shop of a like id is under review, showing nothing of a shop, and are not sold.
TEST_F(DemoShopUnderReviewTest, AShopIdThatReadsAsNoNumberNamesNoShop) {
  const std::string shop = registerShop();
  ASSERT_FALSE(shop.empty());
  const std::string spellings[] = {"abc", shop + "x", shop + ".5", shop + ".", "-" + shop, " " + shop, "", "3.01e2"};
  constexpr long long kFirstGoods = 8401;
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    long long id = kFirstGoods;
    for (const std::string& spelling : spellings) {
      Json goods = keptGoods(std::to_string(id), spelling);
      goods["shop"]["address"] = "旧地址";
      store.prepare("INSERT INTO goods(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
          .bind(":id", id++)
          .bind(":shop", spelling)
          .bindJson(":record", goods)
          .run();
    }
  }
  const Json listed = items("/v2/api/commodity/online?pageNumber=1&pageSize=1000", "content");
  long long id = kFirstGoods;
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE("the shop id \"" + spelling + "\"");
    const std::string goods = std::to_string(id++);
    EXPECT_TRUE(std::any_of(listed.begin(), listed.end(), [&goods](const Json& item) { return item.value("id", "") == goods; }));
    EXPECT_EQ(data("/v2/api/commodity/online/" + goods)["shop"], (Json{{"id", spelling}, {"name", "n"}, {"address", "旧地址"}}));
    const long long before = committed();
    const Json reply =
        postJson("/v2/api/userProductPay/product/order/payment", {{"adId", goods}, {"balance", "0"}, {"userDistrictId", "5001"}});
    EXPECT_EQ(Json({reply["status"], reply["message"]}), Json({0, "商品信息有误"}));
    EXPECT_EQ(committed(), before) << "the purchase kept something";
  }
}

}  // namespace demo_shop_under_review_test
