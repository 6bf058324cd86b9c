// A data directory an earlier version of the demo kept its shops, ads waiting for audit, take-downs,
// answered ads, deposits and counters in (one file a kind, or a kind of one shop) is read once into
// the demo's database: everything reads as before, the ids go on past the ones given, and the
// files are moved out of the way untouched.
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace demo_shops_before_test {

class DemoShopsBeforeTest : public demotest::DemoServiceTest {
 protected:
  static std::filesystem::path folder() { return foundation::UserDefaults::dataDirectory() / "demo-service"; }
  static std::filesystem::path file(const std::string& name) { return folder() / (name + ".json"); }
  static void write(const std::string& name, const Json& content) { std::ofstream(file(name), std::ios::trunc) << content.dump(); }
  static std::string bytes(const std::string& name) {
    std::ifstream in(file(name), std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  static Json released(const std::string& id, const std::string& shop, const std::string& cap) {
    return Json{{"id", id}, {"title", "旧广告" + id}, {"descp", ""}, {"image", "http://x/demo/uploads/u"}, {"imageForList", "http://x/demo/uploads/u"},
                {"matchRange", ""}, {"matchSex", ""}, {"matchMinAge", ""}, {"matchMaxAge", ""}, {"matchSalary", ""},
                {"matchInterests", "0"}, {"startDate", ""}, {"endDate", ""}, {"startEndDate", "-"}, {"maxInterestNum", cap},
                {"interestedNum", "0"}, {"pullOffType", ""}, {"state", "2"}, {"auditStatus", "0"}, {"auditDescp", ""},
                {"promotionStartDate", ""}, {"promotionEndDate", ""}, {"type", 0}, {"preId", ""}, {"shop", {{"id", shop}}}};
  }
  static Json deposit(const std::string& id, const std::string& shop, int status) {
    return Json{{"id", id}, {"ownerId", shop},
                {"record", {{"id", id}, {"title", "购买100次"}, {"descp", "广告充值"}, {"target", "t"}, {"ownerId", shop}, {"totalFee", "6.00"},
                            {"status", status}, {"paymentPlatform", 0}, {"createTime", "1790000000000"}, {"notifyUrl", ""}}}};
  }
  std::vector<std::string> ids(const std::string& path, const char* list) {
    std::vector<std::string> out;
    for (const auto& item : items(path, list)) out.push_back(item.value("id", ""));
    return out;
  }
  Json shop(const std::string& id) { return data("/api/shop/detail/" + id)["shop"]; }
};

TEST_F(DemoShopsBeforeTest, TheFilesOfAnEarlierVersionAreReadOnceAndLeftAsTheyWere) {
  // Shop 201 as its merchant left it: renamed, with a privilege, a withdrawal and answers spent.
  Json edited = hostless(shop("201"));
  edited["name"] = "老街面馆(外滩店)";
  edited["pullOnAdvertisingNum"] = "77";
  edited["shopTradeBalance"] = "5000";
  edited["preferentialPolicy"] = "全场8.5折";
  edited["preferentialContentType"] = "0";
  edited["preferential"] = Json{{"discount", "8.50"}};
  write("shop-201", {{"owner", "13800138000"}, {"record", edited}});
  // A shop a user registered and the audit passed.
  write("shop-301", {{"owner", "13900139055"},
                     {"record", {{"id", "301"}, {"name", "旧新店"}, {"phoneNo", "021-1"}, {"address", "A"}, {"auditStatus", "1"},
                                 {"pullOnAdvertisingNum", "0"}, {"shopTradeBalance", "0"}, {"logo", ""}, {"latitude", "31.2"},
                                 {"longitude", "121.4"}, {"industry", {{"id", "12"}}}}}});
  // A file the earlier version would have set aside: left as it is, its shop keeps the seed.
  write("shop-203", {{"owner", "13800138000"}, {"record", {{"id", "203"}, {"name", 7}}}});
  // Shop 201's own file of released ads wins over the file of before, which still counts for 202.
  write("ad-release", {{"released", {released("9001", "201", "10"), released("9002", "202", "10")}}, {"nextId", 9005}});
  write("ad-release-shop-201", {{"released", {released("9003", "201", "30")}}});
  write("ad-manager", {{"takenDown", {"302"}}});
  write("ad-interest", {{"byAd", {{"301", {{{"phone", "13800138000"}, {"at", 1790000000000}}}}}}});
  write("deposits", {{"made", {deposit("D1790000000001", "201", 1), deposit("D1790000000002", "203", 1)}}, {"count", 40}});
  write("deposits-shop-203", {{"made", {deposit("D1790000000003", "203", 0)}}});
  write("counters", {{"ad-release", 9010}, {"deposits", 50}});
  const std::vector<std::string> names{"shop-201", "shop-301", "shop-203", "ad-release", "ad-release-shop-201", "ad-manager",
                                       "ad-interest", "deposits", "deposits-shop-203", "counters"};
  std::map<std::string, std::string> before;
  for (const auto& name : names) before[name] = bytes(name);
  forgetDatabase();

  restart();

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "read" : "after a restart");
    const Json store = shop("201");
    EXPECT_EQ(store["name"], "老街面馆(外滩店)");
    EXPECT_EQ(store["shopTradeBalance"], "5000");
    // What its releases took and its deposits bought is in the count already; what its take-down
    // of before left unused (302: 100, 64 answered) is given back, once.
    EXPECT_EQ(store["pullOnAdvertisingNum"], round == 0 ? "113" : "13");
    EXPECT_EQ(store["preferentialPolicy"], "全场8.5折");
    EXPECT_EQ(store["ovbPreferentialPolicy"], "满50.00元减5.00元");
    EXPECT_EQ(data("/v2/api/advertising/101")["shop"]["name"], "老街面馆(外滩店)");
    EXPECT_EQ(data("/v2/api/advertising/101")["privilege"]["preferentialPolicy"].get<std::string>().rfind("全场8.5折", 0), 0u);
    EXPECT_EQ(data("/v2/api/shops/301")["name"], "旧新店");
    EXPECT_EQ(shop("203")["name"], "甜品小站");
    const std::vector<std::string> audit201 = ids("/api/shop/advertisings/audit_reject?shop=201&p=1", "ads");
    EXPECT_EQ(audit201.at(0), round == 0 ? "9003" : "9010");
    EXPECT_EQ(std::count(audit201.begin(), audit201.end(), "9001"), 0) << "201 had a file of its own";
    EXPECT_EQ(ids("/api/shop/advertisings/audit_reject?shop=202&p=1", "ads").at(0), "9002");
    EXPECT_EQ(ids("/api/shop/advertisings/pull_off?shop=201&p=1&ps=6", "ads").at(0), "302");
    EXPECT_EQ(data("/v2/api/advertising/301/favoritedUsers?pageNumber=1")["content"][0]["mobileNo"], "13800138000");
    EXPECT_EQ(ids("/v2/api/payment/business/deposit/history?ownerId=203&pageNumber=1&pageSize=50", "content"),
              std::vector<std::string>{"D1790000000003"});
    const std::vector<std::string> deposits201 = ids("/v2/api/payment/business/deposit/history?ownerId=201&pageNumber=1&pageSize=50", "content");
    EXPECT_EQ(deposits201.at(round == 0 ? 0 : 1), "D1790000000001");
    EXPECT_EQ(get("/v2/api/trade/order/status?tradeOrderNo=D1790000000001")["data"]["status"], 1);
    if (round == 1) break;

    // New ids go on past the ones given before.
    const Json ad =
        postJson("/v2/api/advertising", {{"shopId", "201"}, {"title", "新"}, {"descp", "新品"}, {"image", "upload-1"}, {"maxInterestNum", "100"}});
    ASSERT_EQ(ad["status"], 1) << ad.dump();
    EXPECT_EQ(ad["data"]["id"], "9010");
    const Json made = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 201}, {"title", "t"}});
    ASSERT_EQ(made["status"], 1) << made.dump();
    const std::string number = made["data"]["orderNo"];
    EXPECT_GE(std::stoll(number.substr(11)), 51) << number;
    const Json registered = putForm("/api/shop/registration",
                                    "name=新店&industry=12&phoneNo=02112345678&registNo=310105000123456&address=A&proposerName=P&proposerPhone=13800138000"
                                    "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c&businessLicense=upload-d");
    EXPECT_EQ(registered["data"]["shop"]["id"], "302") << registered.dump();
    // Files written after the import are not read again.
    write("ad-release", {{"released", {released("9020", "201", "10")}}, {"nextId", 9021}});
    restart();
  }
  // The files of before are out of the way, untouched; the one written after the import stays
  // where it was written, as its name is taken there.
  for (const auto& name : names) {
    EXPECT_EQ(fileBytes(keptBefore(name)), before[name]) << name;
    EXPECT_EQ(std::filesystem::exists(file(name)), name == "ad-release") << name;
    EXPECT_FALSE(std::filesystem::exists(keptBefore(name).string() + ".damaged")) << name;
  }
}

}  // namespace demo_shops_before_test
