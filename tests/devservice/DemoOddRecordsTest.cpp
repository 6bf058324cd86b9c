// Rows an earlier version kept with values of another shape than the demo writes now (a number or
// a list where a text belongs, a text where an object does, no object at all) cost what they hold:
// every route that reads them answers what it can, as a JSON envelope and never 5xx, a change that
// cannot use one refuses it with a message and keeps nothing, and the lists go on listing the sound
// records beside them.
#include "devservice/DemoRecord.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace demo_odd_records_test {

using demotest::kSeededPhone;
using demotest::kForm;
using demotest::kJson;
// The owner of the odd shops, whose own user record is odd too.
constexpr const char* kOwner = "13900881001";
// A user whose record is no object at all.
constexpr const char* kBare = "13900881002";

// Odd shops of the owner: 390 with odd fields and privileges, listed; 391 whose counts and audit
// the record alone holds, oddly; 392 whose record is no object.
constexpr const char* kShop = "390";

// The ids a path names where a route takes one: the odd records', and a sound shop's.
const std::vector<std::string> kTails = {
    "390",  "391",  "392",  "201",  "950",  "951",  "952",  "953",  "954",  "955",  "956",  "957",  "958",
    "959",  "960",  "961",  "962",  "963",  "964",  "965",  "970",  "971",  "972",  "973",  "974",  "975",
    "976",  "977",  "978",  "979",  "980",  "990",  "991",  "992",  "993",  "994",  "995",  "9801", "9802",
    "9803", "9804", "9805", "9901", "9902", "9903", "9904", "G-ODD-9803", "T-ODD-9903"};

// The query keys the read routes take, naming the odd records, in several sets.
const std::vector<std::string> kQueries = {
    "?shopId=390&shop=390&ownerId=390&id=390&pageNumber=1&pageSize=100&p=1&ps=100&advertisingId=990&orderId=9901"
    "&tradeOrderNo=DODD1&amount=200.00&chosenPrivilegeIds=5390&balance=0&ovbBalance=0&commodityPrice=1.00"
    "&commodityExpressFee=0&ovbAmount=0",
    "?shopId=391&shop=391&ownerId=391&id=391&pageNumber=1&pageSize=100&p=1&ps=100&advertisingId=992&orderId=9902"
    "&tradeOrderNo=DODD2&status=1",
    "?shopId=392&shop=392&ownerId=392&id=392&pageNumber=1&advertisingId=994&orderId=9903&tradeOrderNo=G-ODD-9803&status=0",
    "?shopId=390&id=390&advertisingId=995&orderId=9904&tradeOrderNo=T-ODD-9903&status=2&fundType=1",
};

class DemoOddRecordsTest : public demotest::DemoServiceTest {
 protected:
  void SetUp() override {
    DemoServiceTest::SetUp();
    ASSERT_FALSE(registerUser(kOwner).empty());
    ASSERT_FALSE(registerUser(kBare).empty());
  }

  // Writes the rows as an earlier version kept them, straight into the database.
  void keepOddRecords();

  // A call as the user of `phone`, signed as the app signs it.
  httplib::Result ask(const std::string& phone, const std::string& method, const std::string& target, const std::string& body = "",
                      const std::string& type = "") {
    const demotest::SignedClient signer = as(phone);
    if (method == "GET") return signer.Get(target);
    if (method == "DELETE") return signer.Delete(target);
    if (method == "PUT") return signer.Put(target, body, type);
    return signer.Post(target, body, type);
  }

  // Whether `reply` came and is no failure of the service: below 500, and a JSON envelope unless
  // `files` (a route that serves pictures or pages, a payment notice's word) and it is no JSON.
  static ::testing::AssertionResult answered(const httplib::Result& reply, bool files = false) {
    if (!reply) return ::testing::AssertionFailure() << "no answer";
    if (reply->status >= 500) return ::testing::AssertionFailure() << reply->status << " " << reply->body.substr(0, 300);
    if (files && reply->get_header_value("Content-Type").rfind(kJson, 0) != 0) return ::testing::AssertionSuccess();
    const Json answer = body(reply);
    if (!answer.is_object() || !answer.contains("status")) {
      return ::testing::AssertionFailure() << reply->status << " no envelope: " << reply->body.substr(0, 300);
    }
    return ::testing::AssertionSuccess();
  }

  // The value at `pointer` of `value`; null where there is none.
  static Json at(const Json& value, const char* pointer) {
    const Json::json_pointer path(pointer);
    return value.contains(path) ? value[path] : Json();
  }

  // Where `value` holds one of the values of another shape the odd records keep in place of a text
  // or a sum ({"x":[1]} or [1]), none of which the app reads; empty where it holds none.
  static std::string keptOddValueIn(const Json& value, const std::string& where = "") {
    if (value == Json{{"x", Json::array({1})}} || value == Json::array({1})) return where.empty() ? "/" : where;
    if (!value.is_structured()) return "";
    for (const auto& [key, each] : value.items()) {
      if (std::string found = keptOddValueIn(each, where + "/" + key); !found.empty()) return found;
    }
    return "";
  }

  // The ids (under `key`, as texts) of the records of a list in `reply`'s data, under `path`.
  static std::set<std::string> idsIn(const Json& reply, const Json::json_pointer& path, const char* key) {
    std::set<std::string> ids;
    const Json& data = reply.is_object() ? reply.value("data", Json()) : Json();
    if (!data.contains(path) || !data[path].is_array()) return ids;
    for (const Json& each : data[path]) {
      if (!each.is_object() || !each.contains(key)) continue;
      ids.insert(each[key].is_string() ? each[key].get<std::string>() : each[key].dump());
    }
    return ids;
  }
};

void DemoOddRecordsTest::keepOddRecords() {
  devservice::DemoStore& store = devservice::demoStore(service());
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  const Json list = Json::array({1}), nested = Json{{"x", Json::array({1})}};

  // The shops and their privileges.
  struct Shop {
    long long id;
    std::optional<std::string> audit;
    std::optional<long long> answers, balance;
    Json record;
  };
  const Shop shops[] = {
      {390, "1", 100, 50000,
       {{"id", "390"}, {"name", "怪店"}, {"logo", 7}, {"logoKey", list}, {"artificialPerson1", list}, {"artificialPerson2", nested},
        {"businessLicense", 5}, {"phoneNo", nested}, {"address", 5}, {"latitude", "x"}, {"longitude", list}, {"industry", "abc"},
        {"district", 3}, {"favoritedNum", nested}, {"registNo", list}}},
      {391, std::nullopt, std::nullopt, std::nullopt,
       {{"id", "391"}, {"name", list}, {"auditStatus", list}, {"shopTradeBalance", nested}, {"pullOnAdvertisingNum", list}}},
      {392, "1", 5, 0, list},
  };
  for (const Shop& shop : shops) {
    store.prepare("INSERT INTO shops(id, owner, audit_status, answers, balance_fen, record) VALUES (:id, :owner, :audit, :answers,"
                  " :balance, :record)")
        .bind(":id", shop.id)
        .bind(":owner", kOwner)
        .bind(":audit", shop.audit)
        .bind(":answers", shop.answers)
        .bind(":balance", shop.balance)
        .bindJson(":record", shop.record)
        .run();
  }
  const std::tuple<long long, long long, Json> privileges[] = {
      {390, 0, {{"preferentialPolicy", "满100减15"}, {"privilegeType", list}, {"preferentialContentType", Json::object()},
                {"preferential", {{"fullPrice", 100}, {"reductionPrice", nested}}}, {"privilegeId", list}, {"privilegeScript", 7},
                {"privilegeEndTime", nested}, {"privilegeStartTime", Json::array()}}},
      {390, 1, {{"preferentialPolicy", "O币抵用"}, {"preferentialContentType", "0"}, {"preferential", "x"}, {"privilegeId", 5}, {"", "x"}}},
      {391, 0, {{"preferentialPolicy", 5}, {"preferential", list}}},
      {391, 1, list},
      {392, 0, {{"preferentialPolicy", "全场8折"}, {"preferentialContentType", "0"}, {"preferential", {{"discount", Json::array({8})}}}}},
  };
  for (const auto& [shop, coin, fields] : privileges) {
    store.prepare("INSERT OR REPLACE INTO privileges(shop, coin, fields) VALUES (:shop, :coin, :fields)")
        .bind(":shop", shop)
        .bind(":coin", coin)
        .bindJson(":fields", fields)
        .run();
  }

  // Goods and offers of shop 390, each with one odd field (or no object at all).
  auto goods = [&](const char* id, const char* key, const Json& value) {
    Json kept = keptGoods(id, kShop);
    kept[key] = value;
    return std::pair<std::string, Json>(id, kept);
  };
  const std::pair<std::string, Json> oddGoods[] = {
      goods("950", "title", nested),
      goods("951", "descp", 7),
      goods("952", "price", list),
      goods("953", "price", 9.9),
      goods("954", "expressPrice", nested),
      goods("955", "marketPrice", true),
      goods("956", "ovbAmount", list),
      goods("957", "stock", nested),
      goods("958", "image", 5),
      goods("959", "images", "x"),
      goods("960", "images", Json::array({1, nested, "/demo/uploads/u"})),
      goods("961", "shop", "390"),
      goods("962", "shop", {{"id", 390}, {"name", list}, {"phoneNo", 7}}),
      {"963", Json::array({1, 2})},
      goods("964", "price", "abc"),
      goods("965", "shop", {{"id", "390"}, {"name", list}, {"phoneNo", 7}, {"address", Json::object()}}),
  };
  for (const auto& [id, record] : oddGoods) {
    store.prepare("INSERT INTO goods(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
        .bind(":id", std::stoll(id))
        .bind(":shop", kShop)
        .bindJson(":record", record)
        .run();
  }
  auto offer = [&](const char* id, const char* key, const Json& value) {
    Json kept = keptOffer(id, kShop);
    kept[key] = value;
    return std::pair<std::string, Json>(id, kept);
  };
  const std::pair<std::string, Json> oddOffers[] = {
      offer("970", "title", Json::object()),
      offer("971", "descp", Json::array()),
      offer("972", "images", Json::array({1, "x"})),
      offer("973", "images", "x"),
      offer("974", "stock", Json::object()),
      offer("975", "shop", 5),
      offer("976", "shop", {{"id", 390}}),
      offer("977", "privilege", "x"),
      offer("978", "privilege", {{"id", list}, {"preferentialPolicy", 5}}),
      offer("979", "promotionStartDate", list),
      {"980", "x"},
  };
  for (const auto& [id, record] : oddOffers) {
    store.prepare("INSERT INTO offers(id, shop_id, listed, record) VALUES (:id, :shop, :id, :record)")
        .bind(":id", std::stoll(id))
        .bind(":shop", kShop)
        .bindJson(":record", record)
        .run();
  }

  // Ads of shop 390: 990 with odd fields throughout, 992 with no object anywhere, 994 whose answer
  // pays an odd sum, 995 on line in its merchant's lists under an odd id; their merchant's ids and
  // interested users.
  struct Ad {
    const char* id;
    Json record;
    long long consumers;
    Json list;
    std::optional<long long> feed;
    std::optional<std::string> merchantId;
    Json merchant;
    std::optional<long long> place;
    Json analysis;
  };
  const Ad ads[] = {
      {"990",
       {{"id", "990"}, {"title", list}, {"descp", 5}, {"questionTitle", 5}, {"questionAnswer", "x"}, {"_answerIncome", "5"},
        {"image", 7}, {"thumbnail", Json::array()}, {"shop", "x"}, {"privilege", "x"}, {"ovbPrivilege", 7}, {"favoritedNum", nested},
        {"distance", list}, {"_endDay", 5}},
       1, {{"id", "990"}, {"title", nested}, {"distance", list}, {"industryId", 5}, {"image", 7}}, 99, "991",
       {{"id", 5}, {"pullOffType", list}, {"maxInterestNum", Json::object()}, {"interestedNum", 7}, {"endDate", 20260101},
        {"startDate", Json::array()}, {"type", 1}, {"image", 5}, {"_minutesAgo", "x"}},
       0, "x"},
      {"992", list, 1, 5, 100, "993", "x", 1, list},
      {"994", {{"id", "994"}, {"title", "答题"}, {"questionTitle", 5}, {"questionAnswer", 2}, {"_answerIncome", "5"}}, 1, Json(),
       std::nullopt, std::nullopt, Json(), std::nullopt, Json()},
      {"995", {{"id", "995"}, {"title", nested}}, 0, Json(), std::nullopt, "995",
       {{"id", Json::array({995})}, {"maxInterestNum", "100"}, {"interestedNum", "0"}, {"endDate", "2099-12-31"}, {"startDate", 5}, {"type", 1e300}},
       2, {{"id", list}, {"favoritedNum", nested}}},
  };
  for (const Ad& ad : ads) {
    store.prepare("INSERT INTO ads(id, record, consumers, shop, list_record, feed, merchant_id, merchant, merchant_shop,"
                  " merchant_place, analysis) VALUES (:id, :record, :consumers, :shop, :list, :feed, :merchant_id, :merchant,"
                  " :merchant_shop, :place, :analysis)")
        .bind(":id", ad.id)
        .bindJson(":record", ad.record)
        .bind(":consumers", ad.consumers)
        .bind(":shop", kShop)
        .bindJson(":list", ad.list)
        .bind(":feed", ad.feed)
        .bind(":merchant_id", ad.merchantId)
        .bindJson(":merchant", ad.merchant)
        .bind(":merchant_shop", ad.merchantId ? std::optional<std::string>(kShop) : std::nullopt)
        .bind(":place", ad.place)
        .bindJson(":analysis", ad.analysis)
        .run();
    if (ad.merchantId && *ad.merchantId != ad.id) {
      store.prepare("INSERT INTO ad_ids(other, ad) VALUES (:other, :ad)").bind(":other", *ad.merchantId).bind(":ad", ad.id).run();
    }
  }
  const Json interested[] = {{{"id", 5}, {"name", list}, {"_minutesAgo", "x"}, {"head", 7}}, "x", {{"_minutesAgo", 1e300}}};
  long long place = 0;
  for (const Json& user : interested) {
    store.prepare("INSERT INTO ad_seeded_interest(ad, place, record) VALUES (:ad, :place, :record)")
        .bind(":ad", "991")
        .bind(":place", place++)
        .bindJson(":record", user)
        .run();
  }
  store.prepare("INSERT INTO ad_interest(ad, phone, at_ms) VALUES (:ad, :phone, 0)").bind(":ad", "991").bind(":phone", kOwner).run();

  // The users: the owner's record odd field by field, the other's no object; the owner's address.
  store.prepare("UPDATE users SET record = :record WHERE phone = :phone")
      .bindJson(":record", Json{{"username", kOwner}, {"name", 5}, {"sex", "banana"}, {"birthday", "not-a-date"},
                                {"salary", R"({"a":1})"}, {"interests", "abc"}, {"head", 7}, {"realName", list}, {"_idNumber", 5},
                                {"realAuthenticationId", "x"}, {"userNature", list}, {"work", "x"}, {"workId", list}, {"level", nested}})
      .bind(":phone", kOwner)
      .run();
  store.prepare("UPDATE users SET record = :record WHERE phone = :phone").bindJson(":record", list).bind(":phone", kBare).run();
  store.prepare("INSERT INTO addresses(phone, receiver_name, mobile_no, district, detail_address, postcode)"
                " VALUES (:phone, '店主', '13800138000.00', '上海市 上海市 黄浦区', '南京东路1号', '200001')")
      .bind(":phone", kOwner)
      .run();

  // Goods orders of shop 390: where each goes kept oddly, their prices no sums.
  struct GoodsOrder {
    long long id;
    std::optional<std::string> buyer;
    const char* status;
    const char* price;
    Json address;
  };
  const GoodsOrder goodsOrders[] = {
      {9801, kOwner, "6", "abc", "x"},
      {9802, kOwner, "7", "1e400",
       {{"receiverName", list}, {"mobileNo", 13800138000.0}, {"district", Json::object()}, {"detailAddress", 5}}},
      {9803, kOwner, "1", "9.90", list},
      {9804, std::nullopt, "0", "9.90", Json()},
      {9805, kOwner, "0", "9.90", nested},
  };
  for (const GoodsOrder& o : goodsOrders) {
    store.prepare("INSERT INTO goods_orders(id, order_no, buyer, shop_id, goods_id, status, created_at, title, image, shop_name,"
                  " shop_phone, price, fee, market_price, message, coin, balance_fen, company, number, delivered_at, address)"
                  " VALUES (:id, :no, :buyer, :shop, '950', :status, :at, '怪单', '/demo/uploads/u', '', '', :price, '1e400', 'x', '',"
                  " 5, 100, '', '', 0, :address)")
        .bind(":id", o.id)
        .bind(":no", "G-ODD-" + std::to_string(o.id))
        .bind(":buyer", o.buyer)
        .bind(":shop", kShop)
        .bind(":status", o.status)
        .bind(":at", devservice::demoNowMillis())
        .bind(":price", o.price)
        .bindJson(":address", o.address)
        .run();
  }

  // Go-to-shop orders at shop 390: their privileges, payment and names kept oddly.
  struct VisitOrder {
    long long id;
    const char* buyer;
    const char* ad;
    const char* status;
    Json privileges, payment, shown;
  };
  const VisitOrder visits[] = {
      {9901, kOwner, "990", "0", nested, list, list},
      {9902, kOwner, "990", "2", Json::array({1, "x", {{"privilegeDiscount", list}, {"privilegeContent", 5}}}),
       {{"orderAmount", nested}, {"privilegeInfos", "x"}, {"totalRebates", list}, {"orderStatus", 5}},
       {{"shopName", 5}, {"userName", list}, {"userMobile", 7}}},
      {9903, kOwner, "992", "1", Json(),
       {{"orderAmount", "abc"}, {"privilegeInfos", Json::array({{{"privilegeDiscount", Json::object()}}})}, {"totalRebates", "x"}}, Json()},
      {9904, "", "992", "2", "x", {{"orderAmount", list}}, {{"userName", 5}, {"userMobile", list}, {"advertisingTitle", Json::object()}}},
  };
  for (const VisitOrder& o : visits) {
    store.prepare("INSERT INTO visit_orders(id, order_no, buyer, ad_id, shop_id, store_id, status, created_ms, expires_ms, billable,"
                  " privileges, payment, shown) VALUES (:id, :no, :buyer, :ad, :shop, :shop, :status, :at, :expires, 1, :privileges,"
                  " :payment, :shown)")
        .bind(":id", o.id)
        .bind(":no", "T-ODD-" + std::to_string(o.id))
        .bind(":buyer", o.buyer)
        .bind(":ad", o.ad)
        .bind(":shop", kShop)
        .bind(":status", o.status)
        .bind(":at", devservice::demoNowMillis())
        .bind(":expires", devservice::demoNowMillis() + 3600 * 1000)
        .bindJson(":privileges", o.privileges)
        .bindJson(":payment", o.payment)
        .bindJson(":shown", o.shown)
        .run();
  }

  // Deposits and released ads of shop 390.
  const std::pair<std::string, Json> deposits[] = {
      {"DODD1", {{"title", 6}, {"descp", Json::array()}, {"notifyUrl", 5}, {"totalFee", nested}, {"target", list}, {"paymentPlatform", "x"}}},
      {"DODD2", list},
      {"DODD3", "x"},
  };
  for (const auto& [number, record] : deposits) {
    store.prepare("INSERT INTO deposits(number, shop, owner_id, status, answers, created_ms, record)"
                  " VALUES (:number, 390, '390', 0, 100, 0, :record)")
        .bind(":number", number)
        .bindJson(":record", record)
        .run();
  }
  for (const Json& record : {Json{{"descp", 5}, {"startDate", 20260101}, {"title", list}, {"shop", "x"}, {"maxInterestNum", nested}}, list}) {
    store.prepare("INSERT INTO released_ads(shop, cap, counted, record) VALUES (390, 10, 0, :record)").bindJson(":record", record).run();
  }

  // The owner's withdrawal, love card, trading record, follows, likes, views and answers.
  store.prepare("INSERT INTO withdrawals(phone, real_name, account, total_fee, audit_status, created_ms)"
                " VALUES (:phone, '', NULL, 'abc', '9', 0)")
      .bind(":phone", kOwner)
      .run();
  store.prepare("INSERT INTO love_card_orders(user_id, total_fee, paid_seq)"
                " SELECT CAST(id AS TEXT), 'x', 1 FROM users WHERE phone = :phone")
      .bind(":phone", kOwner)
      .run();
  store.prepare("INSERT INTO movements(phone, type, title, fund, at_ms, shop_id) VALUES (:phone, '1', '买单-x', 'abc', :at, '392')")
      .bind(":phone", kOwner)
      .bind(":at", devservice::demoNowMillis())
      .run();
  for (const char* shop : {"390", "391", "392"}) {
    store.prepare("INSERT INTO shop_follows(phone, shop_id) VALUES (:phone, :shop)").bind(":phone", kOwner).bind(":shop", shop).run();
  }
  for (const char* ad : {"990", "992", "994"}) {
    store.prepare("INSERT INTO ad_likes(phone, ad_id) VALUES (:phone, :ad)").bind(":phone", kOwner).bind(":ad", ad).run();
    store.prepare("INSERT INTO ad_views(phone, ad_id) VALUES (:phone, :ad)").bind(":phone", kOwner).bind(":ad", ad).run();
  }
  store.prepare("INSERT INTO ad_answers(phone, ad_id) VALUES (:phone, '992')").bind(":phone", kOwner).run();
}

TEST_F(DemoOddRecordsTest, ARecordOfAnotherShapeNeverMakesAReadFail) {
  keepOddRecords();
  restart();

  // Every route installed as one that only reads, at every odd record, as a consumer and as the
  // owner of the odd shops.
  std::size_t asked = 0;
  for (const auto& [method, path, caller, access] : serviceNow().routes()) {
    if (access != devservice::Access::reads) continue;
    std::vector<std::string> targets;
    if (!path.empty() && path.back() == '*') {
      for (const std::string& tail : kTails) targets.push_back(path.substr(0, path.size() - 1) + tail + kQueries[0]);
    } else {
      for (const std::string& query : kQueries) targets.push_back(path + query);
    }
    // The pictures and pages the service serves are no JSON.
    const bool files = path.rfind("/demo/", 0) == 0 || path.rfind("/app/lovecard/", 0) == 0 ||
                       (path.size() > 5 && path.compare(path.size() - 5, 5, ".html") == 0);
    for (const std::string& target : targets) {
      for (const char* phone : {kSeededPhone, kOwner}) {
        const auto reply = ask(phone, method, target);
        EXPECT_TRUE(answered(reply, files)) << phone << " " << method << " " << target;
        // What a reply passes on of a kept record is in the shape the app reads.
        if (reply) {
          const std::string odd = keptOddValueIn(Json::parse(reply->body, nullptr, false));
          EXPECT_EQ(odd, "") << phone << " " << method << " " << target << " answers a kept value of another shape at " << odd;
        }
        ++asked;
      }
    }
  }
  EXPECT_GT(asked, 1000u);

  // The lists list the sound records beside the odd ones.
  struct Listed {
    const char* phone;
    std::string target;
    Json::json_pointer path;
    const char* key;
    std::vector<std::string> ids;
  };
  const Listed lists[] = {
      {kSeededPhone, "/v2/api/commodity/online?pageNumber=1&pageSize=1000", Json::json_pointer("/content"), "id", {"301", "315", "950", "963"}},
      {kOwner, "/v2/api/commodity/online?shopId=390&pageNumber=1&pageSize=1000", Json::json_pointer("/content"), "id", {"950", "965"}},
      {kSeededPhone, "/v2/api/commodity/o2o?pageNumber=1&pageSize=1000", Json::json_pointer("/content"), "id", {"401", "970", "980"}},
      {kSeededPhone, "/v2/api/shopProductTradeOrder/201?pageNumber=1", Json::json_pointer("/content"), "id", {"8801"}},
      {kOwner, "/v2/api/shopProductTradeOrder/390?pageNumber=1", Json::json_pointer("/content"), "id", {"9801", "9802", "9803", "9804", "9805"}},
      {kOwner, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50", Json::json_pointer("/content"), "id", {"9801", "9802", "9805"}},
      {kSeededPhone, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50", Json::json_pointer("/content"), "id", {"9101", "9108"}},
      {kOwner, "/v2/api/usertrade/order?pageNumber=1&pageSize=50", Json::json_pointer("/content"), "id", {"9901", "9902", "9903"}},
      {kOwner, "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=390&pageNumber=1", Json::json_pointer("/content"), "orderNum",
       {"T-ODD-9901", "T-ODD-9902", "T-ODD-9903", "T-ODD-9904"}},
      {kOwner, "/v2/api/payment/business/deposit/history?ownerId=390&pageNumber=1&pageSize=50", Json::json_pointer("/content"), "id",
       {"DODD1", "DODD2", "DODD3"}},
      {kSeededPhone, "/v2/api/payment/business/deposit/history?ownerId=201&pageNumber=1&pageSize=50", Json::json_pointer("/content"), "status",
       {"0", "1", "2"}},
      {kOwner, "/api/shop/managed", Json::json_pointer("/shops"), "id", {"390", "391", "392"}},
      {kOwner, "/v2/api/advertising/favorited?pageNumber=1", Json::json_pointer("/content"), "id", {"990", "994"}},
      {kOwner, "/v2/api/advertising/viewed?pageNumber=1", Json::json_pointer("/content"), "id", {"990", "994"}},
      {kOwner, "/v2/api/shops/favorited?pageNumber=1", Json::json_pointer("/content"), "id", {"390", "392"}},
      {kOwner, "/api/shop/advertisings/pull_on?shop=390&p=1&ps=50", Json::json_pointer("/ads"), "id", {"995"}},
      // (The analysis lists 990 of type 1, and 995, whose type is no whole number, as of none.)
      {kOwner, "/v2/api/advertising/analysis?shopId=390&pageNumber=1&pageSize=10", Json::json_pointer("/content"), "type", {"0", "1"}},
      {kOwner, "/v2/api/advertising/analysis?shopId=390&pageNumber=1&pageSize=10", Json::json_pointer("/content"), "id", {"991", "995"}},
      {kOwner, "/v2/api/advertising/991/favoritedUsers?pageNumber=1&pageSize=10", Json::json_pointer("/content"), "mobileNo", {kOwner}},
      {kSeededPhone, "/v2/api/advertising/?pageNumber=1", Json::json_pointer("/content"), "id", {"101"}},
  };
  for (const Listed& l : lists) {
    SCOPED_TRACE(std::string(l.phone) + " " + l.target);
    const auto reply = ask(l.phone, "GET", l.target);
    const auto result = answered(reply);
    EXPECT_TRUE(result);
    if (!result) continue;
    const Json answer = body(reply);
    EXPECT_EQ(answer["status"], 1) << reply->body.substr(0, 300);
    const std::set<std::string> shown = idsIn(answer, l.path, l.key);
    for (const std::string& id : l.ids) EXPECT_TRUE(shown.count(id)) << id << " is not listed: " << reply->body.substr(0, 600);
  }
}

TEST_F(DemoOddRecordsTest, AChangeThatReadsARecordOfAnotherShapeAnswersWhatItCan) {
  keepOddRecords();
  restart();
  const Json ownAddress = dataAs(kOwner, "/v2/api/usertrade/order/district");
  ASSERT_TRUE(ownAddress.is_object()) << ownAddress.dump();
  const std::string ownDistrict = ownAddress.value("id", "");
  // Whether a reply came and is no failure of the service (a failure is counted, and the step's
  // next calls passed over); with done, also that it is a success.
  auto reached = [](const httplib::Result& reply, bool files = false) {
    const auto result = answered(reply, files);
    EXPECT_TRUE(result);
    return static_cast<bool>(result);
  };
  auto done = [&reached](const httplib::Result& reply) {
    if (!reached(reply)) return false;
    EXPECT_EQ(body(reply)["status"], 1) << reply->body.substr(0, 300);
    return body(reply)["status"] == 1;
  };

  // Goods bought: those whose price reads are sold, those whose price or shop does not are refused
  // with why, and keep nothing (no order, the stock as it was).
  struct Bought {
    const char* phone;
    const char* goods;
    int status;
    const char* message;  // when refused
  };
  const Bought purchases[] = {
      {kSeededPhone, "950", 1, ""},
      {kSeededPhone, "951", 1, ""},
      {kSeededPhone, "952", 0, "商品价格有误"},
      {kSeededPhone, "953", 1, ""},
      {kSeededPhone, "954", 0, "商品价格有误"},
      {kSeededPhone, "955", 1, ""},
      {kSeededPhone, "956", 0, "商品价格有误"},
      {kSeededPhone, "957", 0, "库存不足"},
      {kSeededPhone, "958", 1, ""},
      {kSeededPhone, "959", 1, ""},
      {kSeededPhone, "960", 1, ""},
      {kSeededPhone, "961", 0, "商品信息有误"},
      // (A shop named by its id as a JSON number is that shop.)
      {kSeededPhone, "962", 1, ""},
      {kSeededPhone, "963", 0, "库存不足"},
      {kSeededPhone, "964", 0, "商品价格有误"},
      {kSeededPhone, "965", 1, ""},
      {kOwner, "953", 1, ""},
  };
  for (const Bought& b : purchases) {
    SCOPED_TRACE(std::string(b.phone) + " buys " + b.goods);
    const std::string district = std::string(b.phone) == kOwner ? ownDistrict : "5001";
    const std::string ready = "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + std::string(b.goods);
    EXPECT_TRUE(answered(ask(b.phone, "GET", ready)));
    const long long ordersBefore = static_cast<long long>(dataAs(b.phone, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=1000")["content"].size());
    const Json stockBefore = at(get("/v2/api/commodity/online/" + std::string(b.goods)), "/data/stock");
    const auto reply = ask(b.phone, "POST", "/v2/api/userProductPay/product/order/payment",
                           Json{{"adId", b.goods}, {"userDistrictId", district}, {"balance", "0"}}.dump(), kJson);
    if (!reached(reply)) continue;
    const Json answer = body(reply);
    EXPECT_EQ(answer["status"], b.status) << reply->body.substr(0, 300);
    const long long ordersAfter = static_cast<long long>(dataAs(b.phone, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=1000")["content"].size());
    if (b.status == 0) {
      EXPECT_EQ(answer["message"], b.message);
      EXPECT_EQ(ordersAfter, ordersBefore) << "an order was kept";
      EXPECT_EQ(at(get("/v2/api/commodity/online/" + std::string(b.goods)), "/data/stock"), stockBefore);
    } else {
      EXPECT_EQ(ordersAfter, ordersBefore + 1);
    }
  }
  // A price that reads as a number is kept as its sum.
  const Json bought = dataAs(kOwner, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=1");
  EXPECT_EQ(at(bought, "/content/0/commodityPrice"), "9.90") << bought.dump().substr(0, 300);

  // A bill at the shop whose privileges are odd, from an odd offer and from odd ads: made, read
  // ready to pay, split, paid and its notice.
  for (const char* item : {"970", "990", "992"}) {
    SCOPED_TRACE(std::string("a bill from ") + item);
    const auto made = ask(kSeededPhone, "POST", "/v2/api/usertrade/order",
                          Json{{"advertisingID", item}, {"shopID", kShop}, {"descp", ""}, {"title", ""}}.dump(), kJson);
    if (!done(made)) continue;
    const std::string id = body(made)["data"].value("id", "");
    const auto ready = ask(kSeededPhone, "GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id);
    if (!done(ready)) continue;
    const auto split = ask(kSeededPhone, "GET",
                           "/v2/api/userpay/order/calculatePayment/" + id + "?amount=200.00&chosenPrivilegeIds=5390&balance=0&ovbBalance=10");
    if (!done(split)) continue;
    const auto paid = ask(kSeededPhone, "POST", "/v2/api/userpay/order/payment",
                          Json{{"orderId", id}, {"ammout", "200.00"}, {"balance", "0"}, {"ovbBalance", "10"}, {"chosenPrivilegeIds", "5390"},
                               {"thirdPaymentAmount", body(split)["data"]["thirdPaymentAmount"]},
                               {"ovbDeduction", body(split)["data"]["ovbDeduction"]},
                               {"userAccountDeduction", body(split)["data"]["userAccountDeduction"]}}
                              .dump(),
                          kJson);
    if (!done(paid)) continue;
    const auto notice = unsignedClient().Post(
        "/v2/api/userpay/order/notify",
        "out_trade_no=" + body(paid)["data"].value("orderNo", "") + "&trade_status=TRADE_SUCCESS&total_fee=" +
            body(paid)["data"].value("thirdPaymentAmount", ""),
        kForm);
    if (reached(notice, true)) {
      EXPECT_EQ(notice->body, "success");
    }
  }

  // The other changes that read an odd record: each answers, as a success or with why.
  struct Change {
    const char* phone;
    const char* method;
    std::string target;
    std::string body;
    const char* type;
    int status;  // the envelope's; -1 for a payment notice's word
    const char* message = "";  // the envelope's message; a notice's word other than "success"
  };
  const std::string owner = kOwner;
  const Change changes[] = {
      // An answer to an ad whose question pays an odd sum (none), and to an odd one its merchant has
      // off line.
      {kSeededPhone, "POST", "/v2/api/advertising/interested?advertisingId=994&interest=2", "", "", 1},
      {kSeededPhone, "POST", "/v2/api/advertising/interested?advertisingId=990&interest=1", "", "", 0, "广告已下线"},
      {kSeededPhone, "POST", "/v2/api/advertising/favorited?advertisingId=990", "", "", 1},
      {kSeededPhone, "PUT", "/v2/api/shops/favorited/390", "", "", 1},
      // The owner's shop edited, its privilege saved, a withdrawal of an odd balance, odd ads taken
      // down, a deposit, a delivery, a cancel and a receipt of odd orders, and the notices.
      // (The editor sends a logo, the industry and the area it shows, which these records lack.)
      {kOwner, "PUT", "/api/shop/detail/390",
       "name=x&phoneNo=021-1&address=A&contacts=C&contactPhone=139&logo=upload-abc&industry=12&district=310101", kForm, 1},
      {kOwner, "POST", "/v2/api/privilege",
       Json{{"shopId", "390"}, {"startTime", "2026-01-01"}, {"endTime", "2027-12-31"}, {"privilegeType", "0"},
            {"preferentialContentType", "1"}, {"fullPrice", "100.00"}, {"reductionPrice", "15.00"}}
           .dump(),
       kJson, 1},
      {kOwner, "PUT", "/v2/api/shops/withdrawal", Json{{"shopId", "391"}, {"param", {{"amount", "10000"}}}}.dump(), kJson, 0, "可提现余额不足"},
      // (After the withdrawal: a save keeps the balance in its column alone.)
      {kOwner, "PUT", "/api/shop/detail/391",
       "name=x&phoneNo=021-1&address=A&contacts=C&contactPhone=139&logo=upload-abc&industry=12&district=310101", kForm, 1},
      {kOwner, "DELETE", "/api/shop/advertising/995", "", "", 1},
      {kOwner, "DELETE", "/api/shop/advertising/991", "", "", 0, "广告不存在或已下线"},
      {kOwner, "POST", "/v2/api/trade/order", Json{{"ownerId", 390}, {"totalFee", "6.00"}, {"title", "t"}}.dump(), kJson, 1},
      {kOwner, "POST", "/v2/api/userProductPay/product/order/delivery/9801", Json{{"companyName", "圆通快递"}, {"expressNo", "YT1"}}.dump(),
       kJson, 1},
      {kOwner, "DELETE", "/v2/api/userProductTradeOrder/9805", "", "", 1},
      {kOwner, "POST", "/v2/api/userProductPay/product/order/receipt/9802", "", "", 1},
      {kOwner, "POST", "/v2/api/usertrade/order/cancel/9901", "", "", 1},
      // (Goods of 9.90 of which the wallet paid 1.00 wait for 8.90; a bill or a deposit whose sum
      // does not read waits for no payment, which no notice's sum is.)
      {kSeededPhone, "POST", "/v2/api/userProductPay/notify", "out_trade_no=G-ODD-9803&trade_status=TRADE_SUCCESS&total_fee=8.90", kForm, -1},
      {kSeededPhone, "POST", "/v2/api/userpay/order/notify", "out_trade_no=T-ODD-9903&trade_status=TRADE_SUCCESS&total_fee=1.00", kForm, -1,
       "fail"},
      {kSeededPhone, "POST", "/v2/api/trade/order/notify", "out_trade_no=DODD1&trade_status=TRADE_SUCCESS&total_fee=6.00", kForm, -1,
       "fail"},
      // The owner, whose own record is odd, logs in, saves its profile and its real name.
      {kOwner, "POST", "/api/user/authentication", "phoneNo=" + owner + "&password=abc123", kForm, 1},
      {kOwner, "PUT", "/api/user/person", "name=%E5%B0%8F%E7%BA%A2", kForm, 1},
      {kOwner, "POST", "/v2/api/user/realAuthentication", Json{{"realName", "李四"}, {"idNumber", "110101199001014514"}}.dump(), kJson, 1},
      {kBare, "PUT", "/api/user/person", "name=%E5%B0%8F%E7%BA%A2", kForm, 1},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(std::string(c.phone) + " " + c.method + " " + c.target + " " + c.body);
    const auto reply = ask(c.phone, c.method, c.target, c.body, c.type);
    if (!reached(reply, c.status < 0)) continue;
    if (c.status < 0) {
      EXPECT_EQ(reply->body, *c.message ? c.message : "success");
      continue;
    }
    const Json answer = body(reply);
    EXPECT_EQ(answer["status"], c.status) << reply->body.substr(0, 300);
    if (c.status == 0) {
      EXPECT_EQ(answer["message"], c.message);
    }
  }
}

TEST_F(DemoOddRecordsTest, EveryFieldOfARecordOfAnotherShapeIsAnsweredInTheShapeTheAppReadsIt) {
  keepOddRecords();
  restart();
  const std::string owner = kOwner;
  // The value a reply answers at `pointer`: of its data, or of the record of the list under `list`
  // whose "id" is `id`. A text that is no text reads as "", a sum that does not read is left out
  // (none), an object of another shape reads as {}, a list of texts keeps its texts.
  const Json none = Json{{"none", true}};
  struct Shaped {
    const char* phone;
    std::string target;
    const char* pointer;
    Json expected;  // `none`: the field is left out
    const char* list = nullptr;
    const char* id = nullptr;
  };
  const Shaped cases[] = {
      // Goods and offers of the mall, as the goods and offer details read them.
      {kSeededPhone, "/v2/api/commodity/online/950", "/title", ""},
      {kSeededPhone, "/v2/api/commodity/online/951", "/descp", ""},
      {kSeededPhone, "/v2/api/commodity/online/952", "/price", none},
      {kSeededPhone, "/v2/api/commodity/online/953", "/price", "9.90"},
      {kSeededPhone, "/v2/api/commodity/online/954", "/expressPrice", none},
      {kSeededPhone, "/v2/api/commodity/online/955", "/marketPrice", none},
      {kSeededPhone, "/v2/api/commodity/online/956", "/ovbAmount", none},
      {kSeededPhone, "/v2/api/commodity/online/957", "/stock", ""},
      {kSeededPhone, "/v2/api/commodity/online/958", "/image", ""},
      {kSeededPhone, "/v2/api/commodity/online/959", "/images", Json::array()},
      {kSeededPhone, "/v2/api/commodity/online/960", "/images/1", none},
      {kSeededPhone, "/v2/api/commodity/online/961", "/shop", Json::object()},
      // Its shop named by a JSON number: that shop, with the facts its own record has.
      {kSeededPhone, "/v2/api/commodity/online/962", "/shop",
       Json{{"id", "390"}, {"name", "怪店"}, {"phoneNo", ""}, {"address", ""}, {"latitude", "x"}, {"longitude", ""}}},
      {kSeededPhone, "/v2/api/commodity/online/963", "/title", none},
      {kSeededPhone, "/v2/api/commodity/online/964", "/price", none},
      {kSeededPhone, "/v2/api/commodity/online?pageNumber=1&pageSize=1000", "/title", "", "/content", "950"},
      {kSeededPhone, "/v2/api/commodity/online?pageNumber=1&pageSize=1000", "/price", none, "/content", "964"},
      {kSeededPhone, "/v2/api/commodity/o2o/970", "/title", ""},
      {kSeededPhone, "/v2/api/commodity/o2o/971", "/descp", ""},
      {kSeededPhone, "/v2/api/commodity/o2o/972", "/images/1", none},
      {kSeededPhone, "/v2/api/commodity/o2o/973", "/images", Json::array()},
      {kSeededPhone, "/v2/api/commodity/o2o/974", "/stock", ""},
      {kSeededPhone, "/v2/api/commodity/o2o/975", "/shop", Json::object()},
      {kSeededPhone, "/v2/api/commodity/o2o/979", "/promotionStartDate", ""},
      {kSeededPhone, "/v2/api/commodity/o2o?pageNumber=1&pageSize=1000", "/descp", "", "/content", "971"},
      // A goods item's shop, and the shop itself, as consumers and its owner read it.
      {kSeededPhone, "/v2/api/commodity/online/950", "/shop/phoneNo", ""},
      {kSeededPhone, "/v2/api/shops/390", "/phoneNo", ""},
      {kSeededPhone, "/v2/api/shops/390", "/logo", ""},
      {kSeededPhone, "/v2/api/shops/390", "/name", "怪店"},
      {kOwner, "/api/shop/detail/390", "/shop/phoneNo", ""},
      {kOwner, "/api/shop/detail/390", "/shop/logoKey", ""},
      {kOwner, "/api/shop/detail/390", "/shop/artificialPerson2", ""},
      {kOwner, "/api/shop/detail/390", "/shop/industry", Json::object()},
      {kOwner, "/api/shop/detail/390", "/shop/district", Json::object()},
      {kOwner, "/api/shop/detail/390", "/shop/favoritedNum", ""},
      {kOwner, "/api/shop/detail/390", "/shop/preferential", Json{{"fullPrice", "100.00"}}},
      {kOwner, "/api/shop/detail/390", "/shop/privilegeType", ""},
      {kOwner, "/api/shop/detail/390", "/shop/privilegeEndTime", ""},
      {kOwner, "/api/shop/detail/390", "/shop/ovbPreferential", Json::object()},
      {kOwner, "/api/shop/detail/391", "/shop/name", ""},
      {kOwner, "/api/shop/detail/391", "/shop/auditStatus", ""},
      {kOwner, "/api/shop/detail/391", "/shop/shopTradeBalance", ""},
      {kOwner, "/api/shop/detail/391", "/shop/pullOnAdvertisingNum", ""},
      {kOwner, "/api/shop/managed", "/name", "", "/shops", "391"},
      // Ads, as consumers, their lists and their merchant read them.
      {kSeededPhone, "/v2/api/advertising/990", "/title", ""},
      {kSeededPhone, "/v2/api/advertising/990", "/image", ""},
      {kSeededPhone, "/v2/api/advertising/990", "/thumbnail", ""},
      {kSeededPhone, "/v2/api/advertising/990", "/questionTitle", ""},
      {kSeededPhone, "/v2/api/advertising/990", "/questionAnswer", none},
      {kSeededPhone, "/v2/api/advertising/990", "/distance", ""},
      {kSeededPhone, "/v2/api/advertising/990", "/shop", Json::object()},
      {kSeededPhone, "/v2/api/advertising/990", "/privilege", Json::object()},
      {kSeededPhone, "/v2/api/advertising/990", "/ovbPrivilege", Json::object()},
      {kOwner, "/v2/api/advertising/favorited?pageNumber=1", "/title", "", "/content", "990"},
      {kOwner, "/v2/api/advertising/favorited?pageNumber=1", "/distance", "", "/content", "990"},
      {kOwner, "/v2/api/advertising/favorited?pageNumber=1", "/image", "", "/content", "990"},
      {kOwner, "/v2/api/advertising/favorited?pageNumber=1", "/industryId", "", "/content", "990"},
      {kOwner, "/v2/api/advertising/viewed?pageNumber=1", "/questionTitle", "", "/content", "994"},
      {kOwner, "/api/shop/advertisings/pull_on?shop=390&p=1&ps=50", "/title", "", "/ads", "995"},
      {kOwner, "/api/shop/advertisings/pull_on?shop=390&p=1&ps=50", "/startDate", "", "/ads", "995"},
      {kOwner, "/v2/api/advertising/analysis?shopId=390&pageNumber=1&pageSize=10", "/title", "", "/content", "991"},
      {kOwner, "/v2/api/advertising/analysis?shopId=390&pageNumber=1&pageSize=10", "/image", "", "/content", "991"},
      {kOwner, "/v2/api/advertising/analysis?shopId=390&pageNumber=1&pageSize=10", "/maxInterestNum", "", "/content", "991"},
      {kOwner, "/v2/api/advertising/analysis?shopId=390&pageNumber=1&pageSize=10", "/title", "", "/content", "995"},
      {kOwner, "/v2/api/advertising/991/favoritedUsers?pageNumber=1&pageSize=10", "/name", "", "/content", ""},
      {kOwner, "/v2/api/advertising/991/favoritedUsers?pageNumber=1&pageSize=10", "/head", "", "/content", ""},
      // A released ad waiting for its audit.
      {kOwner, "/api/shop/advertisings/audit_reject?shop=390&p=1", "/ads/0/title", ""},
      {kOwner, "/api/shop/advertisings/audit_reject?shop=390&p=1", "/ads/0/descp", ""},
      {kOwner, "/api/shop/advertisings/audit_reject?shop=390&p=1", "/ads/0/startDate", ""},
      {kOwner, "/api/shop/advertisings/audit_reject?shop=390&p=1", "/ads/0/maxInterestNum", ""},
      {kOwner, "/api/shop/advertisings/audit_reject?shop=390&p=1", "/ads/0/shop", Json::object()},
      // A deposit, a goods order's address and sums, a go-to-shop order's payment.
      {kOwner, "/v2/api/payment/business/deposit/history?ownerId=390&pageNumber=1&pageSize=50", "/title", "", "/content", "DODD1"},
      {kOwner, "/v2/api/payment/business/deposit/history?ownerId=390&pageNumber=1&pageSize=50", "/descp", "", "/content", "DODD1"},
      {kOwner, "/v2/api/payment/business/deposit/history?ownerId=390&pageNumber=1&pageSize=50", "/totalFee", none, "/content", "DODD1"},
      {kOwner, "/v2/api/payment/business/deposit/history?ownerId=390&pageNumber=1&pageSize=50", "/paymentPlatform", none, "/content", "DODD1"},
      {kOwner, "/v2/api/userProductPay/order/detail/9802", "/orderPaymentResult/userDistrict",
       Json{{"receiverName", ""}, {"mobileNo", ""}, {"district", ""}, {"detailAddress", ""}}},
      {kOwner, "/v2/api/userProductPay/order/detail/9802", "/orderPaymentResult/commodityPrice", ""},
      {kOwner, "/v2/api/userProductPay/order/detail/9801", "/orderPaymentResult/commodityMarketPrice", ""},
      {kOwner, "/v2/api/userProductPay/order/detail/9805", "/orderPaymentResult/userDistrict", Json::object()},
      {kOwner, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50", "/commodityPrice", "", "/content", "9801"},
      {kOwner, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50", "/commodityExpressPrice", "", "/content", "9802"},
      {kOwner, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/964", "/commodityPrice", ""},
      {kOwner, "/v2/api/userpay/order/status?orderId=9902", "/orderPaymentResult/orderAmount", none},
      {kOwner, "/v2/api/userpay/order/status?orderId=9902", "/orderPaymentResult/orderStatus", ""},
      {kOwner, "/v2/api/userpay/order/status?orderId=9902", "/orderPaymentResult/privilegeInfos", Json::array()},
      {kOwner, "/v2/api/userpay/order/status?orderId=9903", "/orderPaymentResult/privilegeInfos", Json::array({Json::object()})},
  };
  for (const Shaped& c : cases) {
    SCOPED_TRACE(std::string(c.phone) + " " + c.target + (c.id ? std::string(" ") + c.id : "") + " " + c.pointer);
    // (Each row is told apart: a reply without the record fails its row alone.)
    const auto reply = ask(c.phone, "GET", c.target);
    const auto result = answered(reply);
    EXPECT_TRUE(result);
    if (!result) continue;
    Json record = body(reply)["data"];
    if (c.list) {
      const Json list = at(record, c.list);
      const auto found = list.is_array() ? std::find_if(list.begin(), list.end(), [&](const Json& each) { return at(each, "/id") == c.id; })
                                         : list.end();
      if (found == list.end()) {
        ADD_FAILURE() << "no record " << c.id << " in " << reply->body.substr(0, 600);
        continue;
      }
      record = *found;
    }
    const Json::json_pointer path(c.pointer);
    if (c.expected == none) {
      EXPECT_FALSE(record.contains(path)) << "answered " << record[path].dump();
    } else {
      EXPECT_EQ(at(record, c.pointer), c.expected) << record.dump().substr(0, 600);
    }
  }

  // The log-in answers the user's own record so, the record that is no object at all too.
  const std::pair<std::string, Json> users[] = {
      {kOwner, Json{{"head", ""}, {"name", ""}, {"level", ""}, {"workId", ""}, {"work", Json::object()}, {"realName", ""},
                    {"userNature", ""}, {"sex", "banana"}, {"salary", R"({"a":1})"}}},
      {kBare, Json{{"head", nullptr}, {"name", nullptr}, {"mobileNo", kBare}}},
  };
  for (const auto& [phone, fields] : users) {
    SCOPED_TRACE(phone + " logs in");
    const auto reply = unsignedClient().Post("/api/user/authentication", "phoneNo=" + phone + "&password=abc123", kForm);
    const auto result = answered(reply);
    EXPECT_TRUE(result);
    if (!result) continue;
    const Json user = body(reply)["data"]["user"];
    for (const auto& [key, expected] : fields.items()) EXPECT_EQ(user.value(key, Json()), expected) << key << " in " << user.dump();
  }
}

// The demo's own records are of the shapes the app reads: shaping every record the seed and a
// registration keep leaves each as it was, so that a well-formed record is answered as before.
TEST_F(DemoOddRecordsTest, TheDemosOwnRecordsAreAnsweredAsTheyAreKept) {
  using devservice::DemoKept;
  devservice::DemoStore& store = devservice::demoStore(service());
  std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
  struct Column {
    devservice::DemoSql select;
    DemoKept kind;
    bool list = false;  // a list of such records
  };
  const Column columns[] = {
      {"SELECT record FROM goods", DemoKept::goods},
      {"SELECT record FROM offers", DemoKept::offer},
      {"SELECT record FROM shops", DemoKept::shop},
      {"SELECT fields FROM privileges", DemoKept::privilege},
      {"SELECT record FROM ads", DemoKept::ad},
      {"SELECT shown FROM ad_listings WHERE shown IS NOT NULL", DemoKept::ad},
      {"SELECT list_record FROM ads WHERE list_record IS NOT NULL", DemoKept::adListed},
      {"SELECT merchant FROM ads WHERE merchant IS NOT NULL", DemoKept::adManaged},
      {"SELECT analysis FROM ads WHERE analysis IS NOT NULL", DemoKept::adAnalysis},
      {"SELECT record FROM ad_seeded_interest", DemoKept::interestedUser},
      {"SELECT record FROM released_ads", DemoKept::releasedAd},
      {"SELECT record FROM users", DemoKept::user},
      {"SELECT record FROM deposits", DemoKept::deposit},
      {"SELECT address FROM goods_orders WHERE address IS NOT NULL", DemoKept::address},
      {"SELECT privileges FROM visit_orders", DemoKept::visitPrivilege, true},
      {"SELECT payment FROM visit_orders WHERE payment IS NOT NULL", DemoKept::visitPayment},
      {"SELECT shown FROM visit_orders", DemoKept::visitShown},
  };
  for (const Column& column : columns) {
    SCOPED_TRACE(column.select.text());
    auto rows = store.prepare(column.select);
    std::size_t read = 0;
    while (rows.step()) {
      const Json kept = rows.json(0);
      EXPECT_EQ(column.list ? devservice::demoRecordsAs(column.kind, kept) : devservice::demoRecordAs(column.kind, kept), kept);
      ++read;
    }
    // (Released ads and deposits the seed keeps elsewhere; the others it has.)
    if (column.kind != DemoKept::releasedAd && column.kind != DemoKept::deposit) {
      EXPECT_GT(read, 0u);
    }
  }
}

}  // namespace demo_odd_records_test
