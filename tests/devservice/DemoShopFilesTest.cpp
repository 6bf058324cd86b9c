// What merchants do to their shops (released and taken-down ads, published goods and offers,
// goods stock, deposits, answered ads) is rows of the demo's database, each of its shop. The files
// of before are read once into it (a shop's own, else the shared ones), a damaged one costs only
// what it held; and the ids every shop shares never repeat, across restarts too.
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
#include <utility>
#include <vector>

namespace demo_shop_files_test {

class DemoShopFilesTest : public demotest::DemoServiceTest {
 protected:
  // A merchant: the calls of the shop's owner, signed as that user.
  struct Merchant {
    std::string shop;
    std::string phone;
    std::string token;
  };

  Merchant seededMerchant() const { return Merchant{"201", demotest::kSeededPhone, seededTokenNow()}; }

  // A new user who registers a shop of its own, which is approved.
  Merchant newMerchant() {
    const std::string phone = "13900139055";
    const Json user = postForm("/api/user/registration", "phoneNo=" + phone + "&validcode=1234&password=abc123&appCode=Orvalo_iOS");
    EXPECT_EQ(user["status"], 1) << user.dump();
    const std::string token = user["data"]["token"];
    const Json registered = body(clientOf(phone, token).Put(
        "/api/shop/registration",
        "name=新店&industry=12&phoneNo=02112345678&registNo=310105000123456&address=A&proposerName=P&proposerPhone=" + phone +
            "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d",
        "application/x-www-form-urlencoded"));
    EXPECT_EQ(registered["status"], 1) << registered.dump();
    const std::string shop = registered["data"]["shop"].value("id", "");
    setShopAudit(shop, "1");
    return Merchant{shop, phone, token};
  }

  Json as(const Merchant& m, const std::string& path, const Json& sent) {
    return body(clientOf(m.phone, m.token).Post(path, sent.dump(), "application/json"));
  }
  Json readAs(const Merchant& m, const std::string& path) { return body(clientOf(m.phone, m.token).Get(path))["data"]; }

  // What the merchant does to its shop, named by `tag`: a deposit paid, an ad released with the
  // answers it bought, goods and an offer published. The ids given.
  struct Done {
    std::string ad, goods, offer, deposit;
  };
  Done act(const Merchant& m, const std::string& tag) {
    Done done;
    const Json deposit = as(m, "/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", std::stoll(m.shop)}, {"title", "购买100次-" + tag}});
    EXPECT_EQ(deposit["status"], 1) << deposit.dump();
    done.deposit = deposit["data"].value("orderNo", "");
    postForm("/v2/api/trade/order/notify", "out_trade_no=" + done.deposit + "&trade_status=TRADE_SUCCESS&total_fee=6.00");
    const Json ad = as(m, "/v2/api/advertising",
                       {{"shopId", m.shop}, {"title", "广告" + tag}, {"descp", "内容" + tag}, {"image", "upload-1"}, {"maxInterestNum", "100"}});
    EXPECT_EQ(ad["status"], 1) << ad.dump();
    done.ad = ad["data"].value("id", "");
    const Json goods = as(m, "/v2/api/commodity/online/launch",
                          {{"images", {"upload-2"}}, {"shopId", m.shop}, {"title", "宝贝" + tag}, {"advicePrice", "9.90"}, {"stock", "10"}});
    EXPECT_EQ(goods["status"], 1) << goods.dump();
    done.goods = goods["data"].value("id", "");
    const Json offer = as(m, "/v2/api/commodity/o2o/launch", {{"images", {"upload-3"}}, {"shopId", m.shop}, {"title", "活动" + tag},
                                                               {"startDate", "2026-01-01"}, {"endDate", "2027-01-01"}});
    EXPECT_EQ(offer["status"], 1) << offer.dump();
    done.offer = offer["data"].value("id", "");
    return done;
  }

  // The seeded user buys one of the goods, delivered to its saved address.
  void buy(const std::string& goods) {
    const Json bought = postJson("/v2/api/userProductPay/product/order/payment", {{"adId", goods}, {"userDistrictId", "5001"}, {"balance", "0"}});
    EXPECT_EQ(bought["status"], 1) << bought.dump();
  }

  // The ids of a list's items.
  static std::vector<std::string> ids(const Json& list) {
    std::vector<std::string> out;
    for (const auto& item : list) out.push_back(item.value("id", ""));
    return out;
  }

  static std::filesystem::path file(const std::string& name) {
    return foundation::UserDefaults::dataDirectory() / "demo-service" / (name + ".json");
  }
  static std::string bytes(const std::string& name) {
    std::ifstream in(file(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static Json kept(const std::string& name) {
    auto parsed = foundation::parseJson(bytes(name));
    return parsed ? *parsed : Json();
  }
  static void write(const std::string& name, const Json& content) { std::ofstream(file(name), std::ios::trunc) << content.dump(); }

  // What the shop shows of what was done to it: its audit list, its goods and offers in the mall,
  // its deposits, the stock left of the goods.
  struct Shown {
    bool ad = false, goods = false, offer = false, deposit = false;
    std::string stock;
    bool all() const { return ad && goods && offer && deposit; }
    bool none() const { return !ad && !goods && !offer && !deposit; }
    std::string what() const {
      return std::string("ad ") + (ad ? "1" : "0") + ", goods " + (goods ? "1" : "0") + ", offer " + (offer ? "1" : "0") +
             ", deposit " + (deposit ? "1" : "0");
    }
  };
  Shown shown(const Merchant& m, const Done& done) {
    Shown s;
    const Json audit = readAs(m, "/api/shop/advertisings/audit_reject?shop=" + m.shop + "&p=1");
    for (const auto& ad : audit["ads"]) s.ad = s.ad || ad["id"] == done.ad;
    const Json goods = data("/v2/api/commodity/online/" + done.goods);
    s.goods = goods.is_object();
    if (s.goods) s.stock = goods.value("stock", "");
    s.offer = data("/v2/api/commodity/o2o/" + done.offer).is_object();
    const Json deposits = readAs(m, "/v2/api/payment/business/deposit/history?ownerId=" + m.shop + "&pageNumber=1&pageSize=50");
    for (const auto& d : deposits["content"]) {
      s.deposit = s.deposit || (d["id"] == done.deposit && d["status"] == 1);
    }
    return s;
  }
};

// After the merchants acted on shop 201 and on a shop a new user registered, each shop's files
// hold that shop's part alone, no file holds every shop's, what the database keeps is in no file,
// and both shops show it all after a restart, the mall's lists newest first across the shops.
TEST_F(DemoShopFilesTest, EachShopsFilesHoldOnlyThatShopsPart) {
  const Merchant seeded = seededMerchant();
  const Merchant fresh = newMerchant();
  ASSERT_FALSE(fresh.shop.empty());
  const Done atSeeded = act(seeded, "201");
  const Done atFresh = act(fresh, fresh.shop);
  ASSERT_EQ(body(client().Delete("/api/shop/advertising/302"))["status"], 1);
  // A paid answer to 老街面馆's ad, one of shop 201's ads.
  ASSERT_EQ(postForm("/v2/api/advertising/interested?advertisingId=101&interest=2", "")["status"], 1);
  buy(atSeeded.goods);
  buy(atFresh.goods);

  for (const auto& [m, done] : {std::pair{seeded, atSeeded}, std::pair{fresh, atFresh}}) {
    SCOPED_TRACE("shop " + m.shop);
  }
  for (const auto& shop : {seeded.shop, fresh.shop}) {
    for (const char* area : {"ad-release", "ad-manager", "ad-interest", "deposits", "mall", "goods-stock"}) {
      EXPECT_FALSE(std::filesystem::exists(file(std::string(area) + "-shop-" + shop))) << area << " " << shop;
    }
  }
  for (const char* shared : {"ad-release", "ad-manager", "mall", "deposits", "ad-interest", "goods-stock"}) {
    EXPECT_FALSE(std::filesystem::exists(file(shared))) << shared;
  }

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "as done" : "after a restart");
    for (const auto& [m, done] : {std::pair{seeded, atSeeded}, std::pair{fresh, atFresh}}) {
      const Shown s = shown(m, done);
      EXPECT_TRUE(s.all()) << m.shop << ": " << s.what();
      EXPECT_EQ(s.stock, "9") << m.shop;
    }
    EXPECT_EQ(ids(items("/v2/api/commodity/online?pageNumber=1", "content")).at(0), atFresh.goods);
    EXPECT_EQ(ids(items("/v2/api/commodity/online?pageNumber=1", "content")).at(1), atSeeded.goods);
    EXPECT_EQ(ids(items("/v2/api/commodity/o2o?pageNumber=1", "content")).at(0), atFresh.offer);
    EXPECT_EQ(data("/api/shop/advertisings/pull_off?shop=201&p=1&ps=6")["ads"][0]["id"], "302");
    EXPECT_EQ(data("/v2/api/advertising/301/favoritedUsers?pageNumber=1")["content"][0]["mobileNo"], "13800138000");
    restart();
  }
}

// A damaged file in the place of one of before is not read once the database holds the shops:
// both shops keep what they did, and no id is given again.
TEST_F(DemoShopFilesTest, ADamagedFileOfOneShopLeavesTheOtherShopsPart) {
  const Merchant seeded = seededMerchant();
  const Merchant fresh = newMerchant();
  const Done atSeeded = act(seeded, "201");
  const Done atFresh = act(fresh, fresh.shop);
  buy(atFresh.goods);
  ASSERT_EQ(body(client().Delete("/api/shop/advertising/302"))["status"], 1);
  for (const char* area : {"mall", "goods-stock"}) {
    std::ofstream(file(std::string(area) + "-shop-" + fresh.shop), std::ios::trunc) << "{\"damaged";
  }

  restart();

  const Shown atSeededShown = shown(seeded, atSeeded);
  EXPECT_TRUE(atSeededShown.all()) << atSeededShown.what();
  const Shown atFreshShown = shown(fresh, atFresh);
  EXPECT_TRUE(atFreshShown.all()) << atFreshShown.what();
  EXPECT_EQ(atFreshShown.stock, "9");
  for (const char* area : {"mall", "goods-stock"}) {
    EXPECT_FALSE(std::filesystem::exists(file(std::string(area) + "-shop-" + fresh.shop).string() + ".damaged")) << area;
  }
  EXPECT_EQ(ids(data("/api/shop/advertisings/pull_off?shop=201&p=1&ps=6")["ads"]).at(0), "302");

  // What the shop does next is kept again, under new ids.
  const Done again = act(fresh, fresh.shop);
  for (const auto& [given, before] : {std::pair{again.ad, std::set<std::string>{atSeeded.ad, atFresh.ad}},
                                      std::pair{again.goods, std::set<std::string>{atSeeded.goods, atFresh.goods}},
                                      std::pair{again.offer, std::set<std::string>{atSeeded.offer, atFresh.offer}},
                                      std::pair{again.deposit, std::set<std::string>{atSeeded.deposit, atFresh.deposit}}}) {
    EXPECT_FALSE(before.count(given)) << given;
  }
  restart();
  const Shown keptAgain = shown(fresh, again);
  EXPECT_TRUE(keptAgain.all()) << keptAgain.what();
}

// A data directory from before, whose area files hold every shop's part, is read: its shops keep
// their state; a shop that writes a file of its own then reads that one, and the old files are
// moved out of the way untouched. New ids go on past the old ones.
TEST_F(DemoShopFilesTest, TheSharedFilesOfBeforeAreReadForTheShopsWithoutAFileOfTheirOwn) {
  auto released = [](const std::string& id, const std::string& shop) {
    return Json{{"id", id}, {"title", "旧广告" + id}, {"descp", ""}, {"image", "http://x/demo/uploads/u"}, {"imageForList", "http://x/demo/uploads/u"},
                {"matchRange", ""}, {"matchSex", ""}, {"matchMinAge", ""}, {"matchMaxAge", ""}, {"matchSalary", ""},
                {"matchInterests", "0"}, {"startDate", ""}, {"endDate", ""}, {"startEndDate", "-"}, {"maxInterestNum", "10"},
                {"interestedNum", "0"}, {"pullOffType", ""}, {"state", "2"}, {"auditStatus", "0"}, {"auditDescp", ""},
                {"promotionStartDate", ""}, {"promotionEndDate", ""}, {"type", 0}, {"preId", ""}, {"shop", {{"id", shop}}}};
  };
  auto deposit = [](const std::string& id, const std::string& shop) {
    return Json{{"id", id}, {"ownerId", shop},
                {"record", {{"id", id}, {"title", "购买100次"}, {"descp", ""}, {"target", "t"}, {"ownerId", shop}, {"totalFee", "6.00"},
                            {"status", 1}, {"paymentPlatform", 0}, {"createTime", "1790000000000"}, {"notifyUrl", ""}}}};
  };
  write("ad-release", {{"released", {released("9001", "201"), released("9002", "202")}}, {"nextId", 9003}});
  write("ad-manager", {{"takenDown", {"302"}}});
  write("mall", {{"goods", {keptGoods("916", "202"), keptGoods("915", "201")}}, {"offers", {keptOffer("904", "202"), keptOffer("903", "201")}}});
  write("deposits", {{"made", {deposit("D1790000000001", "201"), deposit("D1790000000002", "202")}}, {"count", 2}});
  write("ad-interest", {{"byAd", {{"301", {{{"phone", "13800138000"}, {"at", 1790000000000}}}}}}});
  write("goods-stock", {{"next", 9205}, {"taken", {{"301", 2}, {"313", 1}}}});
  const std::vector<std::string> shared{"ad-release", "ad-manager", "mall", "deposits", "ad-interest", "goods-stock"};
  std::vector<std::string> before;
  for (const auto& name : shared) before.push_back(bytes(name));
  // Shop 202 kept its mall part in a file of its own since: that one wins.
  write("mall-shop-202", {{"goods", Json::array()}, {"offers", {keptOffer("904", "202")}}});
  forgetDatabase();

  restart();

  const Merchant seeded = seededMerchant();
  auto audit = [&](const std::string& shop) { return ids(readAs(seeded, "/api/shop/advertisings/audit_reject?shop=" + shop + "&p=1")["ads"]); };
  auto deposits = [&](const std::string& shop) {
    return ids(readAs(seeded, "/v2/api/payment/business/deposit/history?ownerId=" + shop + "&pageNumber=1&pageSize=50")["content"]);
  };
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "read" : "after a shop's own files were written");
    EXPECT_EQ(audit("201").at(0), round == 0 ? "9001" : "9003");
    EXPECT_EQ(audit("202").at(0), "9002");
    EXPECT_EQ(data("/api/shop/advertisings/pull_off?shop=201&p=1&ps=6")["ads"][0]["id"], "302");
    EXPECT_EQ(data("/v2/api/commodity/online/915")["title"], "旧宝贝915");
    EXPECT_FALSE(data("/v2/api/commodity/online/916").is_object()) << "202's own file has no goods";
    EXPECT_EQ(data("/v2/api/commodity/o2o/903")["title"], "旧活动903");
    EXPECT_EQ(data("/v2/api/commodity/o2o/904")["title"], "旧活动904");
    EXPECT_EQ(deposits("201").at(round == 0 ? 0 : 1), "D1790000000001");
    EXPECT_EQ(deposits("202").at(0), "D1790000000002");
    EXPECT_EQ(data("/v2/api/advertising/301/favoritedUsers?pageNumber=1")["content"][0]["mobileNo"], "13800138000");
    // Of 20 and 50 in stock.
    EXPECT_EQ(data("/v2/api/commodity/online/301")["stock"], round == 0 ? "18" : "17");
    EXPECT_EQ(data("/v2/api/commodity/online/313")["stock"], "49");
    if (round == 1) break;
    // Shop 201 acts: its files are written, with what the old files held of it, under new ids.
    const Done done = act(seeded, "201");
    EXPECT_EQ(done.ad, "9003");
    EXPECT_EQ(done.goods, "917");
    EXPECT_EQ(done.offer, "905");
    buy("301");
    const Json order = items("/v2/api/userProductTradeOrder?pageNumber=1", "content")[0];
    EXPECT_EQ(order["id"], "9205");
    restart();
  }
  for (std::size_t i = 0; i < shared.size(); ++i) EXPECT_EQ(fileBytes(keptBefore(shared[i])), before[i]) << shared[i];
}

// Ids given to one shop are never given to another, after a restart too, and when the counters'
// file is lost the shops' files still tell which ids were given.
TEST_F(DemoShopFilesTest, IdsStayUniqueAcrossShopsAndRestarts) {
  const Merchant seeded = seededMerchant();
  const Merchant fresh = newMerchant();
  std::set<std::string> given;
  auto record = [&given](const Done& done) {
    for (const std::string& id : {done.ad, "goods " + done.goods, "offer " + done.offer, done.deposit}) {
      EXPECT_TRUE(given.insert(id).second) << id << " given twice";
    }
  };
  record(act(seeded, "a"));
  record(act(fresh, "b"));
  restart();
  record(act(fresh, "c"));
  record(act(seeded, "d"));
  std::filesystem::remove(file("counters"));
  restart();
  record(act(fresh, "e"));
  record(act(seeded, "f"));
}

}  // namespace demo_shop_files_test
