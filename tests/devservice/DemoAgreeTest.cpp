// The demo's screens agree: every count is the length of the list it opens, a name or a sum shown
// in two places comes from one record, seeded times are the same on every start and lists come
// sorted as their screens expect, and the seeded user's password change takes effect.
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoDay.h"

#include <httplib.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace demo_agree_test {

class DemoAgreeTest : public demotest::DemoServiceTest {
 protected:
  // Every record of a paged list ("...&pageNumber=" is appended), pages of ten until a short one.
  Json all(const std::string& path, const char* key = "content") {
    Json out = Json::array();
    for (int page = 1; page < 100; ++page) {
      const Json content = data(path + "&pageNumber=" + std::to_string(page) + "&pageSize=10")[key];
      if (!content.is_array()) break;
      for (const auto& item : content) out.push_back(item);
      if (content.size() < 10) break;
    }
    return out;
  }
  Json login(const std::string& phone, const std::string& password) {
    return postForm("/api/user/authentication", "phoneNo=" + phone + "&password=" + password);
  }
  static long long number(const Json& text) { return text.is_string() ? std::stoll(text.get<std::string>()) : text.get<long long>(); }
};

TEST_F(DemoAgreeTest, EveryCountIsTheLengthOfTheListItOpens) {
  struct Case {
    std::string what;
    std::function<Json()> count;
    std::string list;  // a paged list, "?" and its fixed query included
  };
  auto shopCount = [this](const std::string& id, const char* key) {
    return [this, id, key] { return data("/api/shop/detail/" + id)["shop"][key]; };
  };
  auto managedCount = [this](const std::string& id, const char* key) {
    return [this, id, key] {
      for (const auto& shop : items("/api/shop/managed", "shops")) {
        if (shop["id"] == id) return shop[key];
      }
      return Json();
    };
  };
  auto mine = [this](const char* key) {
    return [this, key] { return body(client().Post("/v2/api/user/myself", "", "text/plain"))["data"][key]; };
  };
  std::vector<Case> cases = {
      {"老街面馆's goods", shopCount("201", "goodsOnlineCount"), "/v2/api/commodity/online?shopId=201"},
      {"甜品小站's goods", shopCount("203", "goodsOnlineCount"), "/v2/api/commodity/online?shopId=203"},
      {"老街面馆's goods in the shop list", managedCount("201", "goodsOnlineCount"), "/v2/api/commodity/online?shopId=201"},
      {"老街面馆's consumptions", shopCount("201", "orderCount"),
       "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=1"},
      {"川味坊's consumptions", managedCount("202", "orderCount"),
       "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=202&status=1"},
      {"老街面馆's want-to-go", shopCount("201", "likeToShopNum"),
       "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status="},
      {"甜品小站's want-to-go", managedCount("203", "likeToShopNum"),
       "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=203&status="},
      {"the user's go-to-shop orders", mine("consumeToShopNum"), "/v2/api/usertrade/order?x="},
      {"the followed shops", mine("focusShopNum"), "/v2/api/shops/favorited?x="},
      {"the liked ads", mine("interestAdNum"), "/v2/api/advertising/favorited?x="},
      {"老街面馆's ads", [this] { return data("/v2/api/shops/7")["advertisingCount"]; },
       "/v2/api/advertising/selected_shop?shopId=7"},
  };
  for (const auto& ad : items("/v2/api/advertising/analysis?shopId=201&pageNumber=1", "content")) {
    const std::string id = ad["id"];
    cases.push_back(Case{"the interested users of ad " + id,
                     [this, id] {
                       for (const auto& listed : items("/v2/api/advertising/analysis?shopId=201&pageNumber=1", "content")) {
                         if (listed["id"] == id) return listed["favoritedNum"];
                       }
                       return Json();
                     },
                     "/v2/api/advertising/" + id + "/favoritedUsers?x="});
  }
  // A shop the user registers now, under review: consumers do not see it yet.
  const Json registered = putForm("/api/shop/registration",
                                  "name=新店&industry=12&phoneNo=02112345678&registNo=310105000123456&address=A&proposerName=P&proposerPhone=" +
                                      std::string(demotest::kSeededPhone) +
                                      "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d");
  ASSERT_EQ(registered["status"], 1) << registered.dump();
  const std::string underReview = registered["data"]["shop"]["id"];
  // Counted again after the user adds to the lists: a go-to-shop order, a published goods item,
  // a follow of a shop the demo keeps no record of and one of the shop under review, which the
  // followed shops leave out, and a like of an ad asked by its other id.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    for (const auto& c : cases) {
      const Json count = c.count();
      ASSERT_TRUE(count.is_string()) << c.what << ": " << count.dump();
      EXPECT_EQ(number(count), static_cast<long long>(all(c.list).size())) << c.what;
    }
    postJson("/v2/api/usertrade/order", {{"advertisingID", "1108"}, {"shopID", "61108"}, {"descp", ""}, {"title", ""}});
    postJson("/v2/api/commodity/online/launch", {{"shopId", "203"}, {"title", "新品"}, {"images", {"upload-1"}},
                                                 {"advicePrice", "9.90"}, {"marketPrice", "12.00"}});
    body(client().Put("/v2/api/shops/favorited/999", "", "text/plain"));
    body(client().Put("/v2/api/shops/favorited/" + underReview, "", "text/plain"));
    body(client().Post("/v2/api/advertising/favorited?advertisingId=301", "", "text/plain"));
  }
}

TEST_F(DemoAgreeTest, AShopAndASumShowTheSameWhereverTheyAppear) {
  // An order from 丝域美发's ad: the bill, the order list and the trading records name the shop
  // the ad names, with its address and the ad's picture.
  const Json ad = data("/v2/api/advertising/1108");
  const std::string shopId = ad["shop"]["id"];
  const Json shop = data("/v2/api/shops/" + shopId);
  ASSERT_EQ(shop["name"], "丝域美发");
  const std::string id =
      postJson("/v2/api/usertrade/order", {{"advertisingID", "1108"}, {"shopID", shopId}, {"descp", ""}, {"title", ""}})["data"]["id"];
  const Json bill = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id);
  EXPECT_EQ(bill["shopName"], "丝域美发");
  EXPECT_EQ(bill["shopAddress"], shop["address"]);
  EXPECT_EQ(bill["shopPhoneNo"], shop["phoneNo"]);
  EXPECT_NE(bill["advertisingImage"].get<std::string>().find("/demo/images/"), std::string::npos);
  Json row;
  for (const auto& listed : all("/v2/api/usertrade/order?x=")) {
    if (listed["id"] == id) row = listed;
  }
  ASSERT_TRUE(row.is_object());
  EXPECT_EQ(row["shopName"], "丝域美发");
  EXPECT_EQ(row["shopAddress"], shop["address"]);
  EXPECT_EQ(row["adImage"], bill["advertisingImage"]);
  const Json split = data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=10.00&balance=10.00&ovbBalance=0");
  const Json paid = postJson("/v2/api/userpay/order/payment", {{"orderId", id}, {"ammout", "10.00"}, {"balance", "10.00"},
                                                               {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""},
                                                               {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                               {"ovbDeduction", split["ovbDeduction"]},
                                                               {"userAccountDeduction", split["userAccountDeduction"]}});
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  const Json result = paid["data"]["orderPaymentResult"];
  EXPECT_EQ(result["shopName"], "丝域美发");
  EXPECT_EQ(result["shopAddress"], shop["address"]);
  EXPECT_FALSE(result["shopLogo"].get<std::string>().empty());
  // The bill and the rebate it earned are the two newest trading records, both naming the shop.
  const Json records = data("/v2/api/payment/user/funds?fundType=")["funds"][0]["fundsDatas"];
  ASSERT_GE(records.size(), 2u);
  EXPECT_THAT((std::vector<std::string>{records[0]["title"], records[1]["title"]}),
              ::testing::UnorderedElementsAre("买单-丝域美发", "返利-丝域美发"));
  // Every order names its shop as the ad it came from does.
  for (const auto& listed : all("/v2/api/usertrade/order?x=")) {
    const Json shown = data("/v2/api/advertising/" + listed["adId"].get<std::string>())["shop"];
    ASSERT_TRUE(shown.is_object()) << listed.dump();
    EXPECT_EQ(listed["shopId"], shown["id"]) << listed["id"];
    EXPECT_EQ(listed["shopName"], shown["name"]) << listed["id"];
    EXPECT_EQ(listed["shopAddress"], shown["address"]) << listed["id"];
  }

  // The user's earnings: the wallet, the log-in record and the ranking show one sum, and the
  // ranking puts the user, by the record's name, at the place it says.
  const Json user = login("13800138000", "demo1234")["data"]["user"];
  const long long earned = data("/v2/api/account/summary")["accumulateIncomeSum"];
  EXPECT_EQ(user["income"], earned);
  const Json ranking = body(client().Get("/app/ranking/ranklist"))["data"];
  char yuan[32];
  std::snprintf(yuan, sizeof yuan, "%lld.%02lld", earned / 100, earned % 100);
  Json mine;
  for (const auto& row : ranking["list"]) {
    if (row["mine"] == true) mine = row;
  }
  ASSERT_TRUE(mine.is_object()) << ranking.dump();
  EXPECT_EQ(mine["name"], user["name"]);
  EXPECT_EQ(mine["income"], yuan);
  EXPECT_EQ(mine["rankingNum"], ranking["rankingNum"]);
  EXPECT_EQ(ranking.dump().find("138xxxx8000"), std::string::npos);
  EXPECT_NE(user["name"], "演示用户");

  // An analysed ad shows the delivery days the ad manager lists, and its promotion ends on the
  // last of them, read in the computer's zone as the screens read them, east or west of China.
  demotest::ProcessZone zone;
  for (const char* name : {"UTC", "America/Los_Angeles", "Asia/Shanghai"}) {
    SCOPED_TRACE(name);
    zone.set(name);
    for (const auto& analysed : items("/v2/api/advertising/analysis?shopId=201&pageNumber=1", "content")) {
      Json listed;
      for (const char* list : {"pull_on", "pull_off"}) {
        for (const auto& ad : items(std::string("/api/shop/advertisings/") + list + "?shop=201&p=1&ps=50", "ads")) {
          if (ad["id"] == analysed["id"]) listed = ad;
        }
      }
      ASSERT_TRUE(listed.is_object()) << analysed["id"];
      auto shownDay = [](const Json& millis) {
        return foundation::DateFormat::format(static_cast<double>(number(millis)) / 1000, "yyyy-MM-dd");
      };
      EXPECT_EQ(shownDay(analysed["startDate"]), listed["startDate"]) << analysed["id"];
      EXPECT_EQ(shownDay(analysed["endDate"]), listed["endDate"]) << analysed["id"];
      EXPECT_EQ(shownDay(listed["promotionEndDate"]), listed["endDate"]) << analysed["id"];
      EXPECT_EQ(analysed["title"], listed["title"]);
      EXPECT_EQ(analysed["maxInterestNum"], listed["maxInterestNum"]);
    }
  }
}

// A shop the demo user manages is one shop wherever a consumer meets it: its address, phone and
// place are those of its store record, and its followers and consumptions are counted once.
TEST_F(DemoAgreeTest, AShopReadsAsItsStoreRecordWhereverItShows) {
  struct Case {
    std::string what;
    std::function<Json()> shown, expected;
  };
  auto store = [this](const std::string& id, const std::string& key) {
    return [this, id, key] { return data("/api/shop/detail/" + id)["shop"][key]; };
  };
  auto find = [this](const std::string& path, const std::string& id) {
    for (const auto& record : all(path)) {
      if (record["id"] == id) return record;
    }
    return Json();
  };
  // The bill of an order made from an ad or an offer.
  auto bill = [this](const std::string& ad, const std::string& shop) {
    const Json made = postJson("/v2/api/usertrade/order", {{"advertisingID", ad}, {"shopID", shop}, {"descp", ""}, {"title", ""}});
    const Json ready = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + made["data"]["id"].get<std::string>());
    return Json{{"address", ready["shopAddress"]}, {"phoneNo", ready["shopPhoneNo"]}};
  };
  struct Place {
    std::string shop;  // the store record's id
    std::string where;
    std::function<Json()> read;  // the shop as shown: "address", "phoneNo" and, where shown, its place
  };
  const std::vector<Place> places = {
      {"201", "its shop detail", [this] { return data("/v2/api/shops/7"); }},
      {"201", "the followed shops", [find] { return find("/v2/api/shops/favorited?x=", "7"); }},
      {"201", "its ad", [this] { return data("/v2/api/advertising/101")["shop"]; }},
      {"201", "its goods", [this] { return data("/v2/api/commodity/online/301")["shop"]; }},
      {"201", "its in-shop offer", [this] { return data("/v2/api/commodity/o2o/401")["shop"]; }},
      {"201", "its ad's bill", [bill] { return bill("101", "7"); }},
      {"201", "its offer's bill", [bill] { return bill("401", "201"); }},
      {"201", "a paid order",
       [find] {
         const Json order = find("/v2/api/usertrade/order?x=", "8102");
         return Json{{"address", order["shopAddress"]}, {"phoneNo", order["shopPhoneNo"]}};
       }},
      {"202", "its shop detail", [this] { return data("/v2/api/shops/8"); }},
      {"202", "its in-shop offer", [this] { return data("/v2/api/commodity/o2o/402")["shop"]; }},
      {"202", "its ad's bill", [bill] { return bill("102", "8"); }},
      {"203", "its in-shop offer", [this] { return data("/v2/api/commodity/o2o/403")["shop"]; }},
      {"203", "its offer's bill", [bill] { return bill("403", "203"); }},
  };
  auto managed = [this](const std::string& id) {
    return [this, id] {
      for (const auto& shop : items("/api/shop/managed", "shops")) {
        if (shop["id"] == id) return shop["favoritedNum"];
      }
      return Json();
    };
  };
  auto followers = [find](const std::string& shop) {
    return [find, shop] { return find("/v2/api/shops/favorited?x=", shop)["favoritedNum"]; };
  };
  const std::vector<Case> counts = {
      {"老街面馆's followers on its store home", store("201", "favoritedNum"), followers("7")},
      {"老街面馆's followers in the shop list", managed("201"), followers("7")},
      {"川味坊's followers on its store home", store("202", "favoritedNum"),
       [this] { return data("/v2/api/shops/8")["favoritedNum"]; }},
  };

  // Checked again after the user stops following 川味坊 and pays a bill at 老街面馆, and after the
  // merchant moves 老街面馆 and gives it another phone.
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::map<std::string, Json> records;
    for (const auto& place : places) {
      if (!records.count(place.shop)) records[place.shop] = data("/api/shop/detail/" + place.shop)["shop"];
      const Json shown = place.read();
      ASSERT_TRUE(shown.contains("address") && shown.contains("phoneNo")) << place.where << ": " << shown.dump();
      for (const char* key : {"address", "phoneNo", "latitude", "longitude"}) {
        if (!shown.contains(key)) continue;
        EXPECT_EQ(shown[key], records[place.shop][key]) << "shop " << place.shop << "'s " << key << " in " << place.where;
      }
    }
    for (const auto& c : counts) {
      const Json shown = c.shown();
      EXPECT_TRUE(shown.is_string() && !shown.get<std::string>().empty()) << c.what << ": " << shown.dump();
      EXPECT_EQ(shown, c.expected()) << c.what;
    }
    if (round == 2) break;
    if (round == 1) {
      const Json edited = putForm("/api/shop/detail/201",
                                  "name=老街面馆&phoneNo=021-55550100&registNo=310105000123456&address=南京东路200号"
                                  "&contacts=王小明&contactPhone=13800138000&shopLatitude=31.2324&shopLongitude=121.4747");
      ASSERT_EQ(edited["status"], 1) << edited.dump();
      ASSERT_EQ(data("/api/shop/detail/201")["shop"]["phoneNo"], "021-55550100");
      continue;
    }
    EXPECT_EQ(body(client().Delete("/v2/api/shops/favorited/8"))["status"], 1);
    const long long consumed = number(data("/api/shop/detail/201")["shop"]["orderCount"]);
    const std::string id =
        postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}})["data"]["id"];
    // A bill of 120.00 that the shop's privilege takes something off, paid partly from the wallet
    // and the rest through the payment app.
    const Json privileges = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id)["privileges"];
    ASSERT_FALSE(privileges.empty());
    const std::string chosen = privileges[0]["privilegeId"];
    const Json split = data("/v2/api/userpay/order/calculatePayment/" + id +
                            "?amount=120.00&balance=20.00&ovbBalance=0&chosenPrivilegeIds=" + chosen);
    const Json paid = postJson("/v2/api/userpay/order/payment", {{"orderId", id}, {"ammout", "120.00"}, {"balance", "20.00"},
                                                                 {"ovbBalance", "0"}, {"chosenPrivilegeIds", chosen},
                                                                 {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                                 {"ovbDeduction", split["ovbDeduction"]},
                                                                 {"userAccountDeduction", split["userAccountDeduction"]}});
    ASSERT_EQ(paid["status"], 1) << paid.dump();
    EXPECT_EQ(number(data("/api/shop/detail/201")["shop"]["orderCount"]), consumed) << "not paid yet";
    postForm("/v2/api/userpay/order/notify",
             "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS&total_fee=" +
               paid["data"]["thirdPaymentAmount"].get<std::string>());
    // The paid bill is the shop's newest consumption, at what the user paid for it.
    EXPECT_EQ(number(data("/api/shop/detail/201")["shop"]["orderCount"]), consumed + 1);
    const Json newest = all("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=1").at(0);
    EXPECT_EQ(newest["orderNum"], paid["data"]["orderNo"]);
    double discount = 0;
    for (const auto& privilege : paid["data"]["orderPaymentResult"]["privilegeInfos"]) {
      discount += std::stod(privilege["privilegeDiscount"].get<std::string>());
    }
    EXPECT_GT(discount, 0);
    char actual[32];
    std::snprintf(actual, sizeof actual, "%.2f", 120.0 - discount);
    EXPECT_EQ(newest["actualAmount"], std::string(actual));
  }

  // The mall's shops stand apart, each near the demo phone.
  std::set<std::pair<std::string, std::string>> standing;
  for (const char* shop : {"201", "202", "203"}) {
    const Json record = data("/api/shop/detail/" + std::string(shop))["shop"];
    standing.emplace(record["latitude"], record["longitude"]);
    EXPECT_NEAR(std::stod(record["latitude"].get<std::string>()), 31.2324, 0.01) << shop;
    EXPECT_NEAR(std::stod(record["longitude"].get<std::string>()), 121.4747, 0.01) << shop;
  }
  EXPECT_EQ(standing.size(), 3u);
}

// An ad the merchant lists and consumers see ends on one day, in the ad manager, its analysis and
// the ad detail, read in the computer's zone east or west of China.
TEST_F(DemoAgreeTest, AnAdEndsOnOneDayWhereverItShows) {
  auto managerEnd = [this](const std::string& id) {
    for (const auto& ad : items("/api/shop/advertisings/pull_on?shop=201&p=1&ps=50", "ads")) {
      if (ad["id"] == id) return ad["endDate"];
    }
    return Json();
  };
  auto shownDay = [](const Json& millis) {
    return Json(foundation::DateFormat::format(static_cast<double>(number(millis)) / 1000, "yyyy-MM-dd"));
  };
  const std::vector<std::pair<std::string, std::function<Json()>>> shown = {
      {"the ad detail's end", [this, shownDay] { return shownDay(data("/v2/api/advertising/101")["promotionEndDate"]); }},
      {"the ad manager's promotion end",
       [this, shownDay] {
         for (const auto& ad : items("/api/shop/advertisings/pull_on?shop=201&p=1&ps=50", "ads")) {
           if (ad["id"] == "301") return shownDay(ad["promotionEndDate"]);
         }
         return Json();
       }},
      {"its analysis", [this, shownDay] {
         for (const auto& ad : items("/v2/api/advertising/analysis?shopId=201&pageNumber=1", "content")) {
           if (ad["id"] == "301") return shownDay(ad["endDate"]);
         }
         return Json();
       }},
  };
  demotest::ProcessZone zone;
  for (const char* name : {"UTC", "America/Los_Angeles", "Asia/Shanghai"}) {
    SCOPED_TRACE(name);
    zone.set(name);
    const Json end = managerEnd("301");
    ASSERT_TRUE(end.is_string());
    for (const auto& [what, day] : shown) EXPECT_EQ(day(), end) << what;
  }
}

// The ad's 专享 is valid until its shop's privilege ends, the day the privilege editor shows:
// the seeded end, then the end the merchant saves, in the computer's zone east or west of China.
TEST_F(DemoAgreeTest, TheSpecialsValidityIsTheShopPrivilegesEnd) {
  auto validity = [this] {
    const Json privilege = data("/v2/api/advertising/101")["privilege"];
    return privilege["preferentialPolicy"].get<std::string>() + "(" + privilege["expirationDescp"].get<std::string>() + ")";
  };
  auto editorsEnd = [this] {
    const std::string end = data("/api/shop/detail/201")["shop"]["privilegeEndTime"];
    return foundation::DateFormat::format(std::stod(end) / 1000, "yyyy-MM-dd");
  };
  demotest::ProcessZone zone;
  for (const char* name : {"UTC", "America/Los_Angeles", "Asia/Shanghai"}) {
    SCOPED_TRACE(name);
    zone.set(name);
    EXPECT_EQ(validity(), "满100.00元减20.00元(" + editorsEnd() + "前有效)");
  }
  zone.set("Asia/Shanghai");
  EXPECT_EQ(validity(), "满100.00元减20.00元(2027-01-01前有效)");
  const Json saved = postJson("/v2/api/privilege", {{"shopId", "201"}, {"startTime", "2026-01-01"}, {"endTime", "2027-06-01"},
                                                    {"privilegeType", "0"}, {"preferentialContentType", "0"}, {"discount", "8.5"}});
  ASSERT_EQ(saved["status"], 1) << saved.dump();
  EXPECT_EQ(validity(), "全场8.5折(2027-06-01前有效)");
  EXPECT_EQ(editorsEnd(), "2027-06-01");
}

// A shop has one coin privilege, the one its editor saved: the ad's O币 line reads it and a bill's
// coins pay what it allows (nothing below its minimum), before and after the merchant saves another.
TEST_F(DemoAgreeTest, TheShopsCoinPrivilegeIsTheAdsLineAndWhatABillsCoinsPay) {
  const std::string order = postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}})["data"]["id"];
  auto coinsFor = [&](const char* amount) {
    const Json split = data("/v2/api/userpay/order/calculatePayment/" + order + "?amount=" + amount +
                            "&chosenPrivilegeIds=&balance=0&ovbBalance=300");
    return split["ovbDeduction"].get<std::string>() + "OB抵￥" + split["ovbDiscountRmb"].get<std::string>();
  };
  auto line = [&] { return data("/v2/api/advertising/101")["ovbPrivilege"]["preferentialPolicy"]; };
  EXPECT_EQ(line(), data("/api/shop/detail/201")["shop"]["ovbPreferentialPolicy"]);
  EXPECT_EQ(line(), "满50.00元减5.00元");
  EXPECT_EQ(coinsFor("40"), "0OB抵￥0.00");
  EXPECT_EQ(coinsFor("60"), "300OB抵￥3.00");

  const Json saved = postJson("/v2/api/privilege", {{"shopId", "201"}, {"startTime", "2026-01-01"}, {"endTime", "2027-06-01"},
                                                    {"privilegeType", "1"}, {"preferentialContentType", "1"},
                                                    {"fullPrice", "20"}, {"reductionPrice", "2"}});
  ASSERT_EQ(saved["status"], 1) << saved.dump();
  EXPECT_EQ(line(), "满20.00元减2.00元");
  EXPECT_EQ(line(), data("/api/shop/detail/201")["shop"]["ovbPreferentialPolicy"]);
  EXPECT_EQ(coinsFor("10"), "0OB抵￥0.00");
  EXPECT_EQ(coinsFor("60"), "200OB抵￥2.00");
  // A shop whose record gives no coin privilege shows no O币 line and takes no coins.
  EXPECT_FALSE(data("/v2/api/advertising/102").contains("ovbPrivilege"));
  EXPECT_EQ(data("/v2/api/userpay/order/calculatePayment/9002?amount=60&chosenPrivilegeIds=&balance=0&ovbBalance=300")["ovbDeduction"], "0");
}

// Every in-shop offer of the mall shows the privilege its bill applies: 川味坊's, too.
TEST_F(DemoAgreeTest, AnOffersPrivilegeLineIsTheOneItsBillApplies) {
  const Json offers = items("/v2/api/commodity/o2o?pageNumber=1&pageSize=10", "content");
  ASSERT_GE(offers.size(), 3u);
  for (const Json& offer : offers) {
    SCOPED_TRACE(offer["shop"]["name"].get<std::string>());
    const Json made = postJson("/v2/api/usertrade/order", {{"advertisingID", offer["id"]}, {"shopID", offer["shop"]["id"]},
                                                          {"descp", ""}, {"title", ""}});
    const Json bill = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + made["data"]["id"].get<std::string>());
    ASSERT_TRUE(bill["privileges"].is_array()) << bill.dump();
    const Json shown = offer.value("privilege", Json());
    if (bill["privileges"].empty()) {
      EXPECT_FALSE(shown.is_object());
      continue;
    }
    ASSERT_TRUE(shown.is_object()) << offer.dump();
    EXPECT_EQ(shown["preferentialPolicy"], bill["privileges"][0]["privilegeContent"]);
    EXPECT_EQ(shown["id"], bill["privileges"][0]["privilegeId"]);
  }
}

// 川味坊 has one name, its store record's, wherever it shows: its ad, the seeded orders, a bill
// opened from the ad or from an order, the mall, the followed shops and the merchant's shops.
TEST_F(DemoAgreeTest, AShopHasOneNameWhereverItShows) {
  ASSERT_EQ(body(client().Put("/v2/api/shops/favorited/8", "", "text/plain"))["status"], 1);
  const std::string name = data("/api/shop/detail/202")["shop"]["name"];
  ASSERT_EQ(name, "川味坊");
  std::vector<std::pair<std::string, Json>> shown = {
      {"the ad", data("/v2/api/advertising/102")["shop"]["name"]},
      {"a bill of the seeded order", data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["shopName"]},
  };
  const std::string order = postJson("/v2/api/usertrade/order", {{"advertisingID", "102"}, {"shopID", "8"}, {"descp", ""}, {"title", ""}})["data"]["id"];
  shown.emplace_back("a bill opened from the ad", data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order)["shopName"]);
  for (const Json& row : items("/v2/api/usertrade/order?pageNumber=1&pageSize=50", "content")) {
    if (row["shopId"] == "8" || row["shopId"] == "202") shown.emplace_back("order " + row["id"].get<std::string>(), row["shopName"]);
  }
  for (const Json& offer : items("/v2/api/commodity/o2o?pageNumber=1&pageSize=10", "content")) {
    if (offer["shop"]["id"] == "202") shown.emplace_back("the mall", offer["shop"]["name"]);
  }
  for (const Json& shop : items("/v2/api/shops/favorited?pageNumber=1", "content")) {
    if (shop["id"] == "8") shown.emplace_back("the followed shops", shop["name"]);
  }
  for (const Json& shop : items("/api/shop/managed", "shops")) {
    if (shop["id"] == "202") shown.emplace_back("the merchant's shops", shop["name"]);
  }
  for (const Json& row : items("/v2/api/shopProductTradeOrder/202?pageNumber=1", "content")) {
    const Json detail = data("/v2/api/userProductPay/order/detail/" + row["id"].get<std::string>());
    shown.emplace_back("the merchant's goods order " + row["id"].get<std::string>(), detail["orderPaymentResult"]["shopName"]);
  }
  EXPECT_GE(shown.size(), 8u);
  for (const auto& [where, value] : shown) EXPECT_EQ(value, name) << where;
}

// A goods order names the shop its goods show, with the phone their detail dials.
TEST_F(DemoAgreeTest, AGoodsOrderCallsTheShopItsGoodsCall) {
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "313"}, {"userDistrictId", "5001"}, {"balance", "0"}});
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  std::vector<std::string> orders = {bought["data"]["orderId"]};
  for (const Json& row : items("/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50", "content")) orders.push_back(row["id"]);
  for (const auto& id : orders) {
    SCOPED_TRACE(id);
    const Json order = data("/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"];
    const Json goods = data("/v2/api/commodity/online/" + order["advertisingId"].get<std::string>());
    ASSERT_TRUE(goods.is_object() && goods["shop"].is_object()) << goods.dump();
    EXPECT_FALSE(order["shopPhoneNo"].get<std::string>().empty());
    EXPECT_EQ(order["shopPhoneNo"], goods["shop"]["phoneNo"]);
    EXPECT_EQ(order["shopName"], goods["shop"]["name"]);
    EXPECT_EQ(order["shopId"], goods["shop"]["id"]);
  }
}

// Goods a merchant publishes are bought like the seeded ones, from the stock published, also after
// a restart.
TEST_F(DemoAgreeTest, PublishedGoodsCanBeBoughtFromTheStockPublished) {
  const Json release{{"shopId", "203"}, {"title", "抹茶蛋糕"}, {"industryId", "13"}, {"marketPrice", "38"},
                     {"advicePrice", "28"}, {"stock", "5"}, {"descp", "每日现做"}, {"images", Json::array({"upload-cake1"})}};
  const Json released = postJson("/v2/api/commodity/online/launch", release);
  ASSERT_EQ(released["status"], 1) << released.dump();
  const std::string id = released["data"]["id"];
  auto stockShown = [&] { return data("/v2/api/commodity/online/" + id)["stock"]; };
  EXPECT_EQ(stockShown(), "5");

  const Json ready = data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + id);
  ASSERT_TRUE(ready.is_object()) << ready.dump();
  EXPECT_EQ(ready["advertisingTitle"], "抹茶蛋糕");
  EXPECT_EQ(ready["commodityPrice"], "28");
  EXPECT_EQ(ready["stock"], "5");
  EXPECT_EQ(ready["shopName"], "甜品小站");
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", id}, {"userDistrictId", "5001"}, {"balance", "0"}});
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  EXPECT_EQ(bought["data"]["thirdPaymentAmount"], "28.00");
  EXPECT_EQ(stockShown(), "4");
  restart();
  EXPECT_EQ(stockShown(), "4");
  EXPECT_EQ(data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/" + id)["stock"], "4");
}

// The people interested in an ad are other people than the demo user, each with a name of their own.
TEST_F(DemoAgreeTest, InterestedUsersAreOthersThanTheDemoUser) {
  const Json user = login("13800138000", "demo1234")["data"]["user"];
  const std::string name = user["name"], mobile = user["mobileNo"];
  ASSERT_EQ(mobile.size(), 11u);
  auto masked = [](const std::string& number) { return number.size() < 7 ? number : number.substr(0, 3) + "xxxx" + number.substr(7); };
  const Json analysed = items("/v2/api/advertising/analysis?shopId=201&pageNumber=1", "content");
  ASSERT_FALSE(analysed.empty());
  for (const auto& ad : analysed) {
    const std::string id = ad["id"];
    std::set<std::string> names;
    for (const auto& other : all("/v2/api/advertising/" + id + "/favoritedUsers?x=")) {
      const std::string shownName = other["name"], shownNumber = masked(other.value("mobileNo", ""));
      EXPECT_NE(shownName, name) << "ad " << id;
      EXPECT_NE(shownNumber, masked(mobile)) << "ad " << id << ": " << shownName;
      EXPECT_TRUE(names.insert(shownName).second) << "ad " << id << ": " << shownName << " twice";
    }
  }
}

// What the seeded lists say of time: each list with the field that orders it, newest first.
struct TimedList {
  const char* what;
  std::string path;
  std::function<std::vector<std::string>(const Json&)> times;  // of the whole list, in its order
};

std::vector<std::string> demoAgreeField(const Json& records, const char* key) {
  std::vector<std::string> out;
  for (const auto& record : records) out.push_back(record[key].get<std::string>());
  return out;
}

TEST_F(DemoAgreeTest, SeededTimesStayTheSameOnEveryStartAndListsComeNewestFirst) {
  auto paged = [this](const std::string& path, const char* key) {
    return [this, path, key] { return demoAgreeField(all(path), key); };
  };
  auto funds = [this] {
    std::vector<std::string> out;
    for (const auto& month : items("/v2/api/payment/user/funds?fundType=", "funds")) {
      for (const auto& record : month["fundsDatas"]) {
        out.push_back(month["monthText"].get<std::string>() + " " + record["dateText"].get<std::string>());
      }
    }
    return out;
  };
  const std::vector<std::pair<const char*, std::function<std::vector<std::string>()>>> lists = {
      {"go-to-shop orders", paged("/v2/api/usertrade/order?x=", "createTime")},
      {"their expiry", paged("/v2/api/usertrade/order?x=", "expireTime")},
      {"withdrawals", paged("/v2/api/payment/user/withdrawal/history?x=", "createTime")},
      {"trading records", funds},
      {"consumptions", paged("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=", "createTime")},
      {"goods orders of the shop", paged("/v2/api/shopProductTradeOrder/201?x=", "createTime")},
      {"the user's goods orders", paged("/v2/api/userProductTradeOrder?x=", "createTime")},
      {"interested users", paged("/v2/api/advertising/301/favoritedUsers?x=", "favoriteTime")},
  };
  std::map<std::string, std::vector<std::string>> first;
  for (const auto& [what, times] : lists) first[what] = times();

  clock().advance(3 * 3600);
  restart();
  for (const auto& [what, times] : lists) {
    SCOPED_TRACE(what);
    const auto again = times();
    ASSERT_FALSE(again.empty());
    EXPECT_EQ(again, first[what]);
    if (std::string(what) == "their expiry") continue;
    for (std::size_t i = 1; i < again.size(); ++i) {
      // Milliseconds of equal length, or "yyyy年MM月 MM-dd HH:mm": both sort as text.
      EXPECT_GE(again[i - 1], again[i]) << i;
    }
  }
}

TEST_F(DemoAgreeTest, TheHistoryListsTheAdsOpenedNewestFirst) {
  auto history = [this] { return demoAgreeField(all("/v2/api/advertising/viewed?x="), "id"); };
  const auto seeded = history();
  EXPECT_EQ(std::count(seeded.begin(), seeded.end(), "1108"), 0);
  data("/v2/api/advertising/1108");
  data("/v2/api/advertising/1104");
  auto now = history();
  ASSERT_GE(now.size(), 2u);
  EXPECT_EQ(now[0], "1104");
  EXPECT_EQ(now[1], "1108");
  EXPECT_EQ(now.size(), seeded.size() + 2);
  restart();
  EXPECT_EQ(history(), now);
  EXPECT_EQ(body(client().Delete("/v2/api/advertising/viewed"))["status"], 1);
  EXPECT_TRUE(history().empty());
}

TEST_F(DemoAgreeTest, TheSeededUsersPasswordChangeTakesEffect) {
  struct Refused {
    const char* what;
    std::function<Json()> ask;
  };
  const Refused refused[] = {
      {"log-in of an unregistered number", [this] { return login("13900000000", "demo1234"); }},
      {"registration of the user's number",
       [this] { return postForm("/api/user/registration", "phoneNo=13800138000&password=abc123&validcode=1234"); }},
      {"password reset of an unregistered number",
       [this] { return putForm("/api/user/forgetpw", "phoneNo=13900000000&password=abc123&validcode=1234"); }},
      {"log-in with a wrong password", [this] { return login("13800138000", "wrong1"); }},
  };
  for (const auto& r : refused) {
    const Json reply = r.ask();
    EXPECT_EQ(reply["status"], 0) << r.what;
    EXPECT_FALSE(reply["message"].get<std::string>().empty()) << r.what;
  }

  EXPECT_EQ(login("13800138000", "demo1234")["status"], 1);
  EXPECT_EQ(putForm("/api/user/password", "password=new123&oldPassword=wrong1")["status"], 0);
  EXPECT_EQ(putForm("/api/user/password", "password=new123&oldPassword=demo1234")["status"], 1);
  restart();
  EXPECT_EQ(login("13800138000", "demo1234")["status"], 0);
  EXPECT_EQ(login("13800138000", "new123")["status"], 1);
  // A reset through the recovery sets it too.
  EXPECT_EQ(putForm("/api/user/forgetpw", "phoneNo=13800138000&password=reset9&validcode=1234")["status"], 1);
  EXPECT_EQ(login("13800138000", "new123")["status"], 0);
  EXPECT_EQ(login("13800138000", "reset9")["status"], 1);
}

// A shop has one set of ads: the ad manager's three lists hold each ad once and under its own
// shop, the analysis lists the manager's online and offline ads, the store home's two are the
// first online ones, and an ad is off line for a reason its record gives (its dates, its answers)
// or because the merchant took it down.
TEST_F(DemoAgreeTest, AShopHasOneSetOfAdsWhereverTheyAreListed) {
  auto manager = [this](const std::string& list, const std::string& shop) {
    return items("/api/shop/advertisings/" + list + "?shop=" + shop + "&p=1&ps=50", "ads");
  };
  const std::string today = foundation::DateFormat::format(demotest::kDemoTestStartMs / 1000.0, "yyyy-MM-dd");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    std::map<std::string, std::string> shopOf;  // ad id -> the shop whose list holds it
    for (const char* shop : {"201", "202", "203"}) {
      for (const char* list : {"pull_on", "audit_reject", "pull_off"}) {
        for (const auto& ad : manager(list, shop)) {
          const std::string id = ad["id"];
          EXPECT_TRUE(shopOf.emplace(id, shop).second) << "ad " << id << " listed again in " << list << " of " << shop;
          EXPECT_EQ(ad["shop"]["id"], shop) << id;
        }
      }
    }
    const Json online = manager("pull_on", "201");
    const Json offline = manager("pull_off", "201");
    Json both = Json::array();
    for (const auto& ad : online) {
      both.push_back(ad["id"]);
      EXPECT_EQ(ad["state"], "1") << ad["id"];
      EXPECT_GE(ad["endDate"].get<std::string>(), today) << ad["id"];
      EXPECT_LT(number(ad["interestedNum"]), number(ad["maxInterestNum"])) << ad["id"];
    }
    for (const auto& ad : offline) {
      both.push_back(ad["id"]);
      EXPECT_EQ(ad["state"], "2") << ad["id"];
      const std::string why = ad["pullOffType"];
      if (why == "1") {
        EXPECT_GE(number(ad["interestedNum"]), number(ad["maxInterestNum"])) << ad["id"];
      }
      if (why == "2") {
        EXPECT_LT(ad["endDate"].get<std::string>(), today) << ad["id"];
      }
      if (why != "2") {
        EXPECT_GE(ad["endDate"].get<std::string>(), today) << ad["id"];
      }
    }
    // 中秋月饼礼盒 runs 2026.12.01-2027.01.31: on line, until the merchant takes it down.
    const Json& moonList = round == 0 ? online : offline;
    const auto moon = std::find_if(moonList.begin(), moonList.end(), [](const Json& ad) { return ad["title"] == "中秋月饼礼盒"; });
    ASSERT_NE(moon, moonList.end());
    EXPECT_EQ((*moon)["startEndDate"], "2026.12.01-2027.01.31");
    if (round == 1) {
      EXPECT_EQ((*moon)["pullOffType"], "0");
    }
    Json analysed = Json::array();
    for (const auto& ad : all("/v2/api/advertising/analysis?shopId=201")) analysed.push_back(ad["id"]);
    EXPECT_EQ(analysed, both);
    const Json home = items("/api/shop/advertisings/pull_on?shop=201&p=1&ps=2", "ads");
    ASSERT_EQ(home.size(), 2u);
    EXPECT_EQ(home[0]["id"], online[0]["id"]);
    EXPECT_EQ(home[1]["id"], online[1]["id"]);
    // The merchant takes it down: it moves, and the lists still hold the one set.
    if (round == 0) {
      auto removed = client().Delete(("/api/shop/advertising/" + (*moon)["id"].get<std::string>()).c_str());
      ASSERT_TRUE(removed);
      EXPECT_EQ(Json::parse(removed->body)["status"], 1);
    }
  }
  // Consumers see the same ads of the shop (as 7, its id in the ads; 101 and 104 are the manager's
  // 301 and 324): every one the manager lists but those its merchant took down, one ended or
  // with its answers used up marked expired.
  auto shown = [this] {
    std::map<std::string, std::string> expired;  // consumer ad id -> its mark
    for (const auto& ad : all("/v2/api/advertising/selected_shop?shopId=7")) expired[ad["id"]] = ad["expired"];
    EXPECT_EQ(data("/v2/api/shops/7")["advertisingCount"], std::to_string(expired.size()));
    return expired;
  };
  auto managed = [this, &manager] {
    const std::map<std::string, std::string> consumerId{{"301", "101"}, {"324", "104"}};
    std::map<std::string, std::string> expected;
    for (const char* list : {"pull_on", "pull_off"}) {
      for (const auto& ad : manager(list, "201")) {
        const std::string why = ad.value("pullOffType", "");
        if (why == "0") continue;
        const auto other = consumerId.find(ad["id"].get<std::string>());
        // Ended or used up: off line, marked out of date for consumers.
        expected[other == consumerId.end() ? ad["id"].get<std::string>() : other->second] = why.empty() ? "0" : "1";
      }
    }
    return expected;
  };
  EXPECT_EQ(shown(), managed());
  EXPECT_EQ(shown().count("101"), 1u);
  EXPECT_EQ(shown().at("104"), "1");
  auto removed = client().Delete("/api/shop/advertising/301");
  ASSERT_TRUE(removed);
  EXPECT_EQ(Json::parse(removed->body)["status"], 1);
  EXPECT_EQ(shown(), managed());
  EXPECT_EQ(shown().count("101"), 0u);
}

// Every shop consumers meet counts the ads its store page lists on all its pages, in the list's
// "total", in its row of the followed shops and in its record; every ad a shop analyses counts the
// interested users its list holds on all its pages, the number of answers the ad manager says it
// collected. Checked on the seed, after a merchant takes an ad down and another ad's answers run
// out, and after a new user's paid answer.
TEST_F(DemoAgreeTest, EveryShopsAdCountAndEveryAnalysedAdsInterestedCountAreTheirWholeLists) {
  // Every row of a paged list as `asker` reads it, page after page until an empty one, with the
  // "total" each page gave (null where it gave none).
  struct Walked {
    Json rows = Json::array();
    std::set<std::string> totals;
  };
  auto walk = [this](const demotest::SignedClient& asker, const std::string& path, const char* key = "content") {
    Walked walked;
    for (int page = 1; page <= 50; ++page) {
      const Json data = body(asker.Get(path + "&pageNumber=" + std::to_string(page) + "&pageSize=10"))["data"];
      const Json rows = data.is_object() ? data.value(key, Json()) : Json();
      if (!rows.is_array() || rows.empty()) break;
      if (data.contains("total")) walked.totals.insert(data["total"].dump());
      for (const auto& row : rows) walked.rows.push_back(row);
    }
    return walked;
  };
  auto newUser = [this](const std::string& phone) { return clientOf(phone, registerUser(phone)); };
  auto answer = [this](const demotest::SignedClient& asker, const std::string& ad) {
    const Json detail = body(asker.Get("/v2/api/advertising/" + ad))["data"];
    return body(asker.Post("/v2/api/advertising/interested?advertisingId=" + ad + "&interest=" + detail["questionAnswer"].dump(),
                           "", "application/x-www-form-urlencoded"));
  };
  const demotest::SignedClient consumer = newUser("13900139101");
  const demotest::SignedClient owner = client();

  // The shops: every one an ad of the feed names, each followed by the consumer so that the
  // followed shops list them all.
  std::set<std::string> shops;
  for (const auto& ad : walk(consumer, "/v2/api/advertising/?x=").rows) {
    shops.insert(body(consumer.Get("/v2/api/advertising/" + ad["id"].get<std::string>()))["data"]["shop"]["id"].get<std::string>());
  }
  for (const char* seeded : {"7", "8", "9", "61103", "61118"}) EXPECT_EQ(shops.count(seeded), 1u) << seeded;
  for (const auto& shop : shops) ASSERT_EQ(body(consumer.Put("/v2/api/shops/favorited/" + shop))["status"], 1) << shop;
  // The shops the seeded user manages, whose ads it analyses.
  std::vector<std::string> managed;
  for (const auto& shop : items("/api/shop/managed", "shops")) managed.push_back(shop["id"]);
  ASSERT_EQ(managed, (std::vector<std::string>{"201", "202", "203"}));

  struct Expected {
    long long laoJieAds;     // 老街面馆's ads as consumers see them (shop 7)
    long long lunchInterest;  // 午市套餐八折's interested users (ad 301)
  };
  const Expected rounds[] = {{10, 30}, {9, 30}, {9, 31}};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    std::map<std::string, Json> followed;
    for (const auto& row : walk(consumer, "/v2/api/shops/favorited?x=").rows) followed[row["id"].get<std::string>()] = row;
    for (const auto& shop : shops) {
      SCOPED_TRACE("shop " + shop);
      const Walked ads = walk(consumer, "/v2/api/advertising/selected_shop?shopId=" + shop);
      const std::string length = std::to_string(ads.rows.size());
      EXPECT_EQ(ads.totals, std::set<std::string>{Json(length).dump()}) << "the list's total on each page";
      ASSERT_EQ(followed.count(shop), 1u);
      EXPECT_EQ(followed[shop]["advertisingCount"], length) << "the followed shops' row";
      EXPECT_EQ(body(consumer.Get("/v2/api/shops/" + shop))["data"]["advertisingCount"], length) << "the shop's record";
      if (shop == "7") {
        EXPECT_EQ(static_cast<long long>(ads.rows.size()), rounds[round].laoJieAds);
      }
    }
    for (const auto& shop : managed) {
      // The answers each ad collected, as the ad manager lists them on line and off line.
      std::map<std::string, Json> collected;
      for (const char* list : {"pull_on", "pull_off"}) {
        for (const auto& ad : items(std::string("/api/shop/advertisings/") + list + "?shop=" + shop + "&p=1&ps=50", "ads")) {
          collected[ad["id"].get<std::string>()] = ad["interestedNum"];
        }
      }
      for (const auto& ad : walk(owner, "/v2/api/advertising/analysis?shopId=" + shop).rows) {
        const std::string id = ad["id"];
        SCOPED_TRACE("shop " + shop + "'s ad " + id);
        const Walked users = walk(owner, "/v2/api/advertising/" + id + "/favoritedUsers?x=");
        ASSERT_TRUE(ad["favoritedNum"].is_string()) << ad.dump();
        EXPECT_EQ(number(ad["favoritedNum"]), static_cast<long long>(users.rows.size()));
        ASSERT_EQ(collected.count(id), 1u);
        ASSERT_TRUE(collected[id].is_string()) << collected[id].dump();
        EXPECT_EQ(number(collected[id]), static_cast<long long>(users.rows.size())) << "the answers the manager says it collected";
        if (id == "301") {
          EXPECT_EQ(number(ad["favoritedNum"]), rounds[round].lunchInterest);
        }
      }
    }
    if (round == 0) {
      // 老街面馆's merchant takes 新品尝鲜 down; the last answer of 夜宵第二份半价 is used.
      ASSERT_EQ(body(owner.Delete("/api/shop/advertising/302"))["status"], 1);
      ASSERT_EQ(answer(consumer, "305")["status"], 1);
      bool usedUp = false;
      for (const auto& ad : items("/api/shop/advertisings/pull_off?shop=201&p=1&ps=50", "ads")) {
        usedUp = usedUp || (ad["id"] == "305" && ad["pullOffType"] == "1");
      }
      ASSERT_TRUE(usedUp);
    }
    if (round == 1) {
      ASSERT_EQ(answer(newUser("13900139102"), "101")["status"], 1);
    }
  }
}

// Every ad a shop manages has as many interested users as the answers its merchant's record says it
// collected: the seed's named ones first, then made-up consumers with plain names, numbers no demo
// user has and times newest first. A database seeded when only the named ones were kept reads the
// same once started again, with the paid answers since on top.
TEST_F(DemoAgreeTest, AnAdsInterestedUsersAreAsManyAsTheAnswersItCollectedAlsoInADatabaseSeededBefore) {
  const std::map<std::string, long long> seeded = {{"301", 30}, {"302", 64}, {"303", 120}, {"304", 15},
                                                   {"305", 149}, {"306", 40}, {"307", 7}, {"323", 88},
                                                   {"321", 42}, {"322", 100}, {"324", 12}, {"331", 31}};
  const std::string paying = "13900139601";
  EXPECT_EQ(get("/v2/api/validcode/registuser/" + paying + "/0")["status"], 1);
  const Json made = postForm("/api/user/registration",
                             "phoneNo=" + paying + "&recommendPhoneNo=&validcode=1234&password=abc123&appCode=Orvalo_iOS");
  ASSERT_EQ(made["status"], 1) << made.dump();
  ASSERT_EQ(body(clientOf(paying, made["data"]["token"]).Post("/v2/api/advertising/interested?advertisingId=101&interest=2", "",
                                                             "text/plain"))["status"], 1);
  // Each ad's collected answers (the manager's), interested count (the analysis's) and list.
  auto read = [this] {
    std::map<std::string, std::pair<Json, Json>> counts;
    for (const char* shop : {"201", "202"}) {
      for (const char* list : {"pull_on", "pull_off"}) {
        for (const auto& ad : items(std::string("/api/shop/advertisings/") + list + "?shop=" + shop + "&p=1&ps=50", "ads")) {
          counts[ad["id"].get<std::string>()].first = ad["interestedNum"];
        }
      }
      for (const auto& ad : all(std::string("/v2/api/advertising/analysis?shopId=") + shop)) {
        counts[ad["id"].get<std::string>()].second = ad["favoritedNum"];
      }
    }
    std::map<std::string, Json> lists;
    for (const auto& [id, count] : counts) lists[id] = hostless(all("/v2/api/advertising/" + id + "/favoritedUsers?x="));
    return std::make_pair(counts, lists);
  };
  const auto [counts, lists] = read();
  ASSERT_EQ(counts.size(), seeded.size());
  const std::regex madeUp("1(3|5|8)[0-9]{9}");
  for (const auto& [id, expected] : seeded) {
    SCOPED_TRACE("ad " + id);
    const long long total = expected + (id == "301" ? 1 : 0);
    ASSERT_EQ(counts.count(id), 1u);
    EXPECT_EQ(counts.at(id).first, std::to_string(total)) << "the answers the manager says it collected";
    EXPECT_EQ(counts.at(id).second, std::to_string(total)) << "the analysis's interested count";
    const Json& users = lists.at(id);
    ASSERT_EQ(static_cast<long long>(users.size()), total);
    std::set<std::string> numbers;
    for (std::size_t i = 0; i < users.size(); ++i) {
      const std::string number = users[i]["mobileNo"];
      EXPECT_TRUE(numbers.insert(number).second) << number << " twice";
      EXPECT_FALSE(users[i]["name"].get<std::string>().empty()) << i;
      if (i > 0) EXPECT_GT(users[i - 1]["favoriteTime"].get<std::string>(), users[i]["favoriteTime"].get<std::string>()) << i;
      const std::string user = users[i]["id"];
      if (user.size() != 5 || user < "80001") continue;  // the paid answer's or a named one
      EXPECT_TRUE(std::regex_match(number, madeUp)) << number;
      for (const char* real : {"13800138000", "13912345678", "13900139601"}) EXPECT_NE(number, real);
    }
  }
  // The paid answer, then the seed's named users, then made-up consumers.
  const Json& lunch = lists.at("301");
  EXPECT_EQ(lunch[0]["mobileNo"], paying);
  EXPECT_EQ(lunch[1]["name"], "郑凯");
  EXPECT_EQ(lunch[14]["name"], "匿名用户");
  EXPECT_EQ(lunch[15]["id"], "80001");
  EXPECT_EQ(lists.at("303")[2]["name"], "张伟");
  // Pages of another size hold the same users in the same order, across the paid and the seeded.
  Json bySeven = Json::array();
  for (int page = 1; page < 20; ++page) {
    const Json rows = data("/v2/api/advertising/301/favoritedUsers?pageSize=7&pageNumber=" + std::to_string(page))["content"];
    if (!rows.is_array() || rows.empty()) break;
    for (const auto& row : rows) bySeven.push_back(row);
  }
  EXPECT_EQ(hostless(bySeven), lunch);

  // The database as the seed left it before: the named users only, in a column of their ads.
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    for (const auto& [id, named] : std::map<std::string, long long>{{"301", 14}, {"303", 3}}) {
      store
          .prepare("UPDATE ads SET interested = (SELECT json_group_array(json(record)) FROM"
                   " (SELECT record FROM ad_seeded_interest WHERE ad = :id AND place < :named ORDER BY place))"
                   " WHERE merchant_id = :id")
          .bind(":id", id)
          .bind(":named", named)
          .run();
      ASSERT_EQ(store.changes(), 1);
    }
    forgetArea(store, "DROP TABLE ad_seeded_interest", "ads-interested");
  }
  restart();
  const auto [countsAgain, listsAgain] = read();
  EXPECT_EQ(countsAgain, counts);
  EXPECT_EQ(listsAgain, lists);
}

// A phone number the demo shows to others is masked one way, the app's own: its first three
// characters, "xxxx" and its last four. So a nameless user's name among an ad's interested users
// reads as the app masks the number beneath it, and so do the ranking, a shop's order lists (the
// seeded buyers' too, also where a database seeded before kept them masked another way) and the
// love card's page.
TEST_F(DemoAgreeTest, APhoneNumberIsMaskedOneWayWhereverTheDemoShowsOne) {
  const std::string phone = "13900139201", masked = "139xxxx9201";
  EXPECT_EQ(get("/v2/api/validcode/registuser/" + phone + "/0")["status"], 1);
  const Json made = postForm("/api/user/registration",
                             "phoneNo=" + phone + "&recommendPhoneNo=&validcode=1234&password=abc123&appCode=Orvalo_iOS");
  ASSERT_EQ(made["status"], 1) << made.dump();
  const std::string token = made["data"]["token"];
  const demotest::SignedClient user = clientOf(phone, token);
  ASSERT_EQ(body(user.Post("/v2/api/advertising/interested?advertisingId=101&interest=2", "", "text/plain"))["status"], 1);
  const Json ordered = body(user.Post("/v2/api/usertrade/order", R"({"advertisingID":"101","shopID":"7","descp":"","title":""})",
                                      "application/json"));
  ASSERT_EQ(ordered["status"], 1) << ordered.dump();
  const std::string orderNo = body(user.Get("/v2/api/usertrade/order?pageNumber=1"))["data"]["content"][0]["orderNo"];

  // The row of a list whose `key` is `value`, and what it shows under `shown`.
  auto shownIn = [this](const std::string& list, const char* key, const std::string& value, const char* shown) {
    return [this, list, key, value, shown] {
      for (const auto& row : all(list)) {
        if (row[key] == value) return row[shown];
      }
      return Json();
    };
  };
  const std::vector<std::pair<std::string, std::function<Json()>>> sites = {
      {"a nameless interested user's name", shownIn("/v2/api/advertising/301/favoritedUsers?x=", "mobileNo", phone, "name")},
      {"a nameless user's name in the ranking",
       [&] {
         const Json ranking = body(user.Get("/app/ranking/ranklist"));
         for (const auto& row : ranking["data"]["list"]) {
           if (row["mine"] == true) return row["name"];
         }
         return Json();
       }},
      {"the buyer in the shop's want-to-go list",
       shownIn("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=", "orderNum", orderNo, "userMobile")},
      {"the user on the love card's page",
       [&] { return pageCall("GET", "/app/lovecard/summary?userid=1", "", phone, token)["data"]["maskedMobile"]; }},
  };
  for (const auto& [where, shown] : sites) EXPECT_EQ(shown(), masked) << where;

  // The seeded buyers of both shops.
  const std::regex form("1[0-9]{2}xxxx[0-9]{4}");
  std::size_t seeded = 0;
  for (const char* shop : {"201", "202"}) {
    for (const auto& row : all(std::string("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=") + shop + "&status=")) {
      const std::string number = row["userMobile"];
      EXPECT_TRUE(std::regex_match(number, form)) << row["orderNum"] << ": " << number;
      seeded += row["userName"] == "李雷" ? 1 : 0;
    }
  }
  EXPECT_GT(seeded, 0u);
  // A database seeded before kept 李雷's number as "139****5678".
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    store.prepare("UPDATE visit_orders SET shown = :shown WHERE order_no = :no")
        .bind(":no", "T2026100000")
        .bindJson(":shown", Json{{"userName", "李雷"}, {"userMobile", "139****5678"}, {"advertisingTitle", "午市套餐八折"}})
        .run();
    ASSERT_EQ(store.changes(), 1);
  }
  EXPECT_EQ(shownIn("/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=", "orderNum", "T2026100000", "userMobile")(),
            "139xxxx5678");
}

}  // namespace demo_agree_test
