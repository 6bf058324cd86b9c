// A shop that has not passed its audit (under review, or refused) sells nothing and publishes
// nothing: the calls behind the store home's gated actions are refused with the app's own message
// and keep nothing, and goods, offers and bills of such a shop, kept in the database before,
// reach no consumer list, detail or payment until the shop is approved.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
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
       {{"shopId", shop}, {"title", "开业大吉"}, {"image", "upload-abc"}, {"maxInterestNum", "100"}, {"startDate", "2026-12-01"},
        {"endDate", "2026-12-08"}, {"matchInterests", {"1", "4"}}, {"type", 0}}},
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
