// No user reads or changes what is another's: a user's address and devices are its own, a deposit
// and the interested users of an ad are their shop owner's, an upload needs a signed user; and every
// route of the demo that is not shared by nature refuses a call no user signed.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace demo_others_data_test {

using demotest::kSeededPhone;
constexpr const char* kNew = "15012345678";

class DemoOthersDataTest : public demotest::DemoServiceTest {
 protected:
  void SetUp() override {
    DemoServiceTest::SetUp();
    tokens_[kSeededPhone] = seededTokenNow();
  }

  // Registers `phone` from the device the form names, and notes its token.
  void registerNew(const std::string& phone = kNew, const std::string& device = "phoneModel=%E5%B0%8F%E6%9D%8E%E7%9A%84%E6%89%8B%E6%9C%BA&phoneOs=ios%2017.1") {
    const Json made = postForm("/api/user/registration",
                               "phoneNo=" + phone + "&validcode=1234&password=abc123&appCode=Orvalo_iOS&" + device);
    ASSERT_EQ(noteToken(phone, made)["status"], 1) << made.dump();
  }
  Json devicesOf(const std::string& phone) { return getAs(phone, "/api/user/phone")["data"]["phones"]; }
};

TEST_F(DemoOthersDataTest, TheAddressReadBackIsTheSignedUsersOwn) {
  registerNew();
  EXPECT_TRUE(getAs(kNew, "/v2/api/usertrade/order/district")["data"].is_null()) << "a user who saved none has none";
  const Json saved = postAs(kNew, "/v2/api/usertrade/order/district",
                            {{"receiverName", "小李"}, {"mobileNo", kNew}, {"district", "上海市 上海市 静安区"},
                             {"detailAddress", "愚园路1号"}, {"postcode", "200040"}})["data"];
  ASSERT_TRUE(saved.is_object());
  auto expectOwn = [&] {
    EXPECT_EQ(getAs(kNew, "/v2/api/usertrade/order/district")["data"], saved);
    const Json seeded = getAs(kSeededPhone, "/v2/api/usertrade/order/district")["data"];
    EXPECT_EQ(seeded["detailAddress"], "南京东路100号");
    EXPECT_EQ(seeded["receiverName"], "王小明");
    const auto unsignedReply = unsignedClient().Get("/v2/api/usertrade/order/district");
    ASSERT_TRUE(unsignedReply);
    EXPECT_EQ(unsignedReply->status, 401);
    EXPECT_EQ(unsignedReply->body.find("南京东路"), std::string::npos);
  };
  expectOwn();
  restart();
  expectOwn();
}

TEST_F(DemoOthersDataTest, EachUsersDevicesAreTheOnesItRegisteredOrLoggedInFrom) {
  registerNew();
  EXPECT_EQ(devicesOf(kNew), Json::parse(R"([{"phoneModel":"小李的手机","phoneOs":"ios 17.1"}])"));
  // A log-in from another device puts it first; one from a device known moves it up.
  ASSERT_EQ(postForm("/api/user/authentication", std::string("phoneNo=") + kNew + "&password=abc123&phoneModel=Desk&phoneOs=ios%206.5")["status"], 1);
  EXPECT_EQ(devicesOf(kNew), Json::parse(R"([{"phoneModel":"Desk","phoneOs":"ios 6.5"},{"phoneModel":"小李的手机","phoneOs":"ios 17.1"}])"));

  auto expectApart = [&] {
    const Json seeded = devicesOf(kSeededPhone);
    ASSERT_EQ(seeded.size(), 2u) << seeded.dump();
    EXPECT_EQ(seeded[0]["phoneModel"], "王小明的 iPhone");
    EXPECT_EQ(seeded[0]["phoneOs"], "ios 9.3");
    EXPECT_EQ(seeded[1]["phoneModel"], "Orvalo desktop");
    EXPECT_EQ(devicesOf(kNew).size(), 2u);
    for (const Json& device : devicesOf(kNew)) EXPECT_NE(device["phoneModel"], "王小明的 iPhone");
    const auto unsignedReply = unsignedClient().Get("/api/user/phone");
    ASSERT_TRUE(unsignedReply);
    EXPECT_EQ(unsignedReply->status, 401);
  };
  expectApart();
  restart();
  expectApart();
}

TEST_F(DemoOthersDataTest, ADepositsDetailAndStateAreItsShopOwnersAlone) {
  registerNew();
  const Json made = postJson("/v2/api/trade/order", {{"totalFee", "6.00"}, {"ownerId", 203}, {"title", "购买100次-甜品小站"}});
  ASSERT_EQ(made["status"], 1) << made.dump();
  const std::string number = made["data"]["orderNo"];
  const std::string seededDeposit = data("/v2/api/payment/business/deposit/history?ownerId=201&pageNumber=1")["content"][0]["id"];
  for (const std::string& deposit : {number, seededDeposit}) {
    SCOPED_TRACE(deposit);
    EXPECT_EQ(data("/v2/api/payment/business/deposit?tradeOrderNo=" + deposit)["id"], deposit);
    EXPECT_EQ(data("/v2/api/trade/order/status?tradeOrderNo=" + deposit)["tradeOrderNo"], deposit);
    // Another user reads it as no order at all.
    for (const char* path : {"/v2/api/payment/business/deposit?tradeOrderNo=", "/v2/api/trade/order/status?tradeOrderNo="}) {
      const Json other = getAs(kNew, path + deposit);
      EXPECT_EQ(other["status"], 0) << path << " " << other.dump();
      EXPECT_TRUE(other["data"].is_null()) << other.dump();
      EXPECT_EQ(other["message"], getAs(kNew, std::string(path) + "D1")["message"]);
      const auto unsignedReply = unsignedClient().Get(path + deposit);
      ASSERT_TRUE(unsignedReply);
      EXPECT_EQ(unsignedReply->status, 401) << path;
    }
  }
}

TEST_F(DemoOthersDataTest, TheInterestedUsersOfAnAdAreItsShopOwnersAndAnUnknownIdIsAnyUnknownAd) {
  registerNew();
  const std::string users = "/v2/api/advertising/301/favoritedUsers?pageNumber=1&pageSize=10";
  EXPECT_FALSE(data(users)["content"].empty());
  const Json other = getAs(kNew, users);
  EXPECT_EQ(other["status"], 0) << other.dump();
  EXPECT_FALSE(other["data"].is_object()) << other.dump();
  const auto unsignedReply = unsignedClient().Get(users);
  ASSERT_TRUE(unsignedReply);
  EXPECT_EQ(unsignedReply->status, 401);

  // Ids of no ad, whoever asks, answer alike: no stored rows, no number.
  const auto unknown = [&](const std::string& id, const std::string& phone) {
    const std::string target = "/v2/api/advertising/" + id + "/favoritedUsers?pageNumber=1";
    const auto reply = phone.empty() ? unsignedClient().Get(target) : as(phone).Get(target);
    return reply ? std::make_pair(reply->status, reply->body) : std::make_pair(0, std::string());
  };
  for (const std::string phone : {"", kSeededPhone, kNew}) {
    const auto none = unknown("99999", phone);
    EXPECT_EQ(none.first, 404);
    for (const char* id : {"31", "32"}) {
      const auto reply = unknown(id, phone);
      EXPECT_EQ(reply.first, none.first) << id;
      const Json got = Json::parse(reply.second);
      const Json expected = Json::parse(none.second);
      for (const char* key : {"status", "code", "data"}) EXPECT_EQ(got[key], expected[key]) << id << " " << reply.second;
      EXPECT_EQ(reply.second.find("mobileNo"), std::string::npos) << reply.second;
    }
  }
}

TEST_F(DemoOthersDataTest, AnUploadIsASignedUsersAlone) {
  registerNew();
  const auto upload = [&](const std::string& token) {
    const httplib::MultipartFormDataItems items = {{"token", token, "", ""}, {"file", "picture bytes", "a.jpg", "image/jpeg"}};
    const auto reply = unsignedClient().Post("/", items);
    return reply ? reply->status : 0;
  };
  const auto noToken = unsignedClient().Post("/", httplib::MultipartFormDataItems{{"file", "picture bytes", "a.jpg", "image/jpeg"}});
  ASSERT_TRUE(noToken);
  EXPECT_EQ(noToken->status, 401);
  const auto unsignedToken = unsignedClient().Get("/v2/api/configuration/qiniu_token");
  ASSERT_TRUE(unsignedToken);
  EXPECT_EQ(unsignedToken->status, 401);
  for (const char* made : {"demo-upload-token", "demo-upload-13800138000-0", "demo-upload-", "x"}) EXPECT_EQ(upload(made), 401) << made;

  const std::string seeded = uploadToken();
  const std::string own = getAs(kNew, "/v2/api/configuration/qiniu_token")["data"].value("_default", "");
  EXPECT_NE(seeded, own);
  EXPECT_EQ(upload(seeded), 200);
  EXPECT_EQ(upload(own), 200);
  // A password reset ends the token and the upload token made of it.
  ASSERT_EQ(putForm("/api/user/forgetpw", std::string("phoneNo=") + kNew + "&password=fresh8&validcode=1234")["status"], 1);
  EXPECT_EQ(upload(own), 401);
  EXPECT_EQ(upload(seeded), 200);
}

// Every route the demo installs, asked by no user: those shared by nature answer, and are the ones
// the list of routes says anyone may call; every other one refuses as an expired login.
TEST_F(DemoOthersDataTest, EveryRouteButTheSharedOnesRefusesACallNoUserSigned) {
  // What anyone may call, by method and the path as installed (`prefix`: every path under it); a
  // prefix route is asked with "201" after its prefix.
  struct Shared {
    const char* method;
    const char* path;
    bool prefix = false;
  };
  const Shared shared[] = {
      // Web pages, pictures, basic data, notices and the launch page.
      {"GET", "/html/static/", true}, {"GET", "/demo/", true}, {"GET", "/app/lovecard/*"},
      {"GET", "/app/ranking/appranklist.html"}, {"GET", "/app/promotion/promotion_download.html"},
      {"GET", "/v2/api/resources/", true}, {"GET", "/api/configuration/last_version"},
      {"GET", "/v2/api/notify/variousNotify/", true}, {"GET", "/v2/api/openpage/*"}, {"GET", "/v2/api/banner/items/mobile"},
      // The feed, each ad's and each store's detail, a shop's ads, the mall.
      {"GET", "/v2/api/advertising/"}, {"GET", "/v2/api/advertising/selected_shop"}, {"GET", "/v2/api/shops/*"},
      {"GET", "/v2/api/commodity/", true},
      // Log-in, registration, codes and the password reset.
      {"POST", "/api/user/authentication"}, {"POST", "/api/user/registration"}, {"PUT", "/api/user/forgetpw"},
      {"POST", "/api/user/forgetpw"}, {"GET", "/v2/api/validcode/", true}, {"POST", "/v2/api/validcode/", true},
      // The payment service's notices.
      {"POST", "/v2/api/trade/order/notify"}, {"POST", "/v2/api/userpay/order/notify"},
      {"POST", "/v2/api/userProductPay/notify"}, {"POST", "/app/lovecard/notify"},
      // Calls that keep nothing.
      {"POST", "/api/advertising/phone"}, {"POST", "/api/advertising/shop"},
      {"POST", "/api/advice/"}, {"POST", "/v2/api/user/record_close_to_shop"}, {"POST", "/v2/api/user/updateBaiduChannelId"},
  };
  const auto digits = [](const std::string& text, const std::string& prefix) {
    return text.size() > prefix.size() && text.compare(0, prefix.size(), prefix) == 0 &&
           text.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
  };
  const auto isShared = [&](const std::string& method, const std::string& path) {
    // An ad's detail and a store's detail, by their ids.
    if (method == "GET" && (digits(path, "/v2/api/advertising/") || digits(path, "/v2/api/shops/"))) return true;
    for (const Shared& each : shared) {
      if (method != each.method) continue;
      if (each.prefix ? path.rfind(each.path, 0) == 0 : path == each.path) return true;
    }
    return false;
  };
  std::size_t sharedSeen = 0;
  std::vector<std::string> opened;
  std::string mislabelled;
  for (const auto& [method, path, caller, access] : service().routes()) {
    if ((caller == devservice::Caller::anyone) != isShared(method, path)) mislabelled += "\n" + method + " " + path;
    std::string target = path;
    if (!target.empty() && target.back() == '*') target = target.substr(0, target.size() - 1) + "201";
    auto c = unsignedClient();
    httplib::Result reply = method == "GET"    ? c.Get(target)
                            : method == "PUT"  ? c.Put(target, "", "application/x-www-form-urlencoded")
                            : method == "POST" ? c.Post(target, "", "application/x-www-form-urlencoded")
                                               : c.Delete(target);
    ASSERT_TRUE(reply) << method << " " << target;
    const bool refused = reply->status == 401;
    if (isShared(method, path)) {
      EXPECT_FALSE(refused) << method << " " << path << " is shared by nature";
      ++sharedSeen;
    } else if (!refused) {
      opened.push_back(method + " " + path);
    }
  }
  std::string list;
  for (const auto& each : opened) list += "\n" + each;
  EXPECT_TRUE(opened.empty()) << "open to no user:" << list;
  EXPECT_TRUE(mislabelled.empty()) << "installed for anyone while not shared, or the reverse:" << mislabelled;
  EXPECT_GT(sharedSeen, std::size(shared)) << "the shared routes were not asked";
}

}  // namespace demo_others_data_test
