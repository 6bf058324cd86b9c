// What a user does is that user's: a new user registered over the wire sees only the shop it
// registers, cannot act on the seeded user's shops, bills or goods orders, and starts with empty
// lists and no address, while the seeded user keeps everything; a call is a user's only when that
// user signed it; a changed or reset password ends the user's token. All of it outlasts a restart.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include "platform/foundation/UserDefaults.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace demo_own_data_test {

using demotest::kSeededPhone;
constexpr const char* kNew = "15012345678";

class DemoOwnDataTest : public demotest::DemoServiceTest {
 protected:
  void SetUp() override {
    DemoServiceTest::SetUp();
    tokens_[kSeededPhone] = demotest::kSeededToken;
  }

  httplib::Headers as(const std::string& phone) const {
    auto token = tokens_.find(phone);
    return demotest::signedAs(phone, token == tokens_.end() ? std::string() : token->second);
  }
  Json getAs(const std::string& phone, const std::string& path) { return body(unsignedClient().Get(path, as(phone))); }
  Json dataAs(const std::string& phone, const std::string& path) { return getAs(phone, path)["data"]; }
  Json sendAs(const std::string& phone, const std::string& method, const std::string& path, const std::string& text,
              const char* type = "application/json") {
    auto c = unsignedClient();
    if (method == "POST") return body(c.Post(path, as(phone), text, type));
    if (method == "PUT") return body(c.Put(path, as(phone), text, type));
    return body(c.Delete(path, as(phone), text, type));
  }
  // Logs in and notes the token the log-in gives.
  Json login(const std::string& phone, const std::string& password) {
    Json reply = postForm("/api/user/authentication", "phoneNo=" + phone + "&password=" + password);
    if (reply["status"] == 1) tokens_[phone] = reply["data"]["token"].get<std::string>();
    return reply;
  }
  void registerNew() {
    const Json made = postForm("/api/user/registration",
                               std::string("phoneNo=") + kNew + "&validcode=1234&password=abc123&appCode=Orvalo_iOS");
    ASSERT_EQ(made["status"], 1) << made.dump();
    tokens_[kNew] = made["data"]["token"].get<std::string>();
  }
  // A shop registration as the registration screen sends it.
  Json registerShop(const std::string& phone, const std::string& name) {
    return sendAs(phone, "PUT", "/api/shop/registration",
                  "name=" + name + "&industry=13&phoneNo=02155550000&registNo=310000000000001&address=x&proposerName=li"
                  "&proposerPhone=" + phone + "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c"
                  "&businessLicense=upload-d&shopLongitude=121.47&shopLatitude=31.23",
                  "application/x-www-form-urlencoded");
  }
  std::vector<std::string> managedNames(const std::string& phone) {
    std::vector<std::string> names;
    for (const Json& shop : dataAs(phone, "/api/shop/managed").value("shops", Json::array())) names.push_back(shop["name"]);
    return names;
  }
  std::string shopBalance(const std::string& shopId) {
    return dataAs(kSeededPhone, "/v2/api/shops/getShopAvailableDeduction?shopId=" + shopId).value("availableDeduction", "");
  }

  std::map<std::string, std::string> tokens_;
};

TEST_F(DemoOwnDataTest, ANewUserManagesOnlyTheShopItRegisteredAndCannotTouchAnothersShop) {
  registerNew();
  EXPECT_TRUE(managedNames(kNew).empty()) << "a user with no shop gets the store list's empty state";
  EXPECT_EQ(login(kNew, "abc123")["data"]["userNature"], "0");
  ASSERT_EQ(registerShop(kNew, "NewShop")["status"], 1);

  const std::string before = shopBalance("201");
  ASSERT_EQ(before, "568.00");
  struct Refused {
    const char* what;
    std::string method, path, body;
  };
  const Refused refused[] = {
      {"withdrawal from 老街面馆", "PUT", "/v2/api/shops/withdrawal", R"({"shopId":"201","param":{"amount":"10000"}})"},
      {"its balance", "GET", "/v2/api/shops/getShopAvailableDeduction?shopId=201", ""},
      {"its store record", "GET", "/api/shop/detail/201", ""},
      {"its privilege", "POST", "/v2/api/privilege",
       R"({"shopId":"201","privilegeType":"0","preferentialContentType":"0","discount":"5","startTime":"2026-01-01","endTime":"2027-01-01"})"},
      {"its ads", "GET", "/api/shop/advertisings/pull_on?shop=201&ps=6&p=1", ""},
      {"its consumption", "GET", "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=201&status=1&pageNumber=1", ""},
      {"its goods orders", "GET", "/v2/api/shopProductTradeOrder/201?pageNumber=1", ""},
      {"taking its ad down", "DELETE", "/api/shop/advertising/301", ""},
      {"goods for it", "POST", "/v2/api/commodity/online/launch",
       R"({"shopId":"201","title":"t","advicePrice":"1","stock":"1","images":["upload-a"]})"},
  };
  for (const auto& r : refused) {
    const Json reply = r.method == "GET" ? getAs(kNew, r.path) : sendAs(kNew, r.method, r.path, r.body);
    EXPECT_EQ(reply["status"], 0) << r.what << ": " << reply.dump();
  }

  auto expectApart = [&] {
    EXPECT_EQ(managedNames(kNew), std::vector<std::string>{"NewShop"});
    EXPECT_EQ(login(kNew, "abc123")["data"]["userNature"], "1");
    const auto seeded = managedNames(kSeededPhone);
    EXPECT_EQ(seeded.size(), 3u);
    EXPECT_EQ(std::count(seeded.begin(), seeded.end(), "NewShop"), 0);
    EXPECT_EQ(shopBalance("201"), before);
    EXPECT_EQ(dataAs(kSeededPhone, "/api/shop/advertisings/pull_on?shop=201&ps=6&p=1")["ads"][0]["id"], "301");
  };
  expectApart();
  restart();
  expectApart();
}

TEST_F(DemoOwnDataTest, ANewUsersOrdersAddressAndMarksStartEmptyAndTheSeededOnesAreNotItsToPayOrCancel) {
  registerNew();
  auto expectEmpty = [&] {
    EXPECT_TRUE(dataAs(kNew, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].empty());
    EXPECT_TRUE(dataAs(kNew, "/v2/api/userProductTradeOrder?pageNumber=1")["content"].empty());
    EXPECT_TRUE(dataAs(kNew, "/v2/api/advertising/favorited?pageNumber=1")["content"].empty());
    EXPECT_TRUE(dataAs(kNew, "/v2/api/shops/favorited?pageNumber=1")["content"].empty());
    EXPECT_TRUE(dataAs(kNew, "/v2/api/advertising/viewed?pageNumber=1")["content"].empty());
    EXPECT_FALSE(dataAs(kNew, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301").contains("userDistrict"));
    const Json mine = sendAs(kNew, "POST", "/v2/api/user/myself", "", "text/plain")["data"];
    for (const char* count : {"focusShopNum", "interestAdNum", "consumeToShopNum"}) EXPECT_EQ(mine[count], "0") << count;
  };
  expectEmpty();

  // The seeded user's bill 9002 and goods order 9103 are not the new user's to pay or cancel.
  EXPECT_EQ(getAs(kNew, "/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["message"], "订单不存在");
  EXPECT_EQ(sendAs(kNew, "POST", "/v2/api/userpay/order/payment",
                   R"({"orderId":"9002","ammout":"10.00","balance":"0","ovbBalance":"0","chosenPrivilegeIds":"","thirdPaymentAmount":"10.00"})")["status"],
            0);
  EXPECT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order/cancel/9002", "")["status"], 0);
  EXPECT_EQ(sendAs(kNew, "DELETE", "/v2/api/userProductTradeOrder/9103", "")["status"], 0);
  EXPECT_EQ(getAs(kNew, "/v2/api/userProductPay/order/detail/9103")["status"], 0);

  // What the new user does is its own: a like, a follow, an opened ad, a go-to-shop order.
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/advertising/favorited?advertisingId=102", "")["status"], 1);
  ASSERT_EQ(sendAs(kNew, "PUT", "/v2/api/shops/favorited/8", "")["status"], 1);
  ASSERT_EQ(getAs(kNew, "/v2/api/advertising/102")["status"], 1);
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order", R"({"advertisingID":"102","shopID":"8","descp":"","title":""})")["status"], 1);

  auto expectEach = [&] {
    EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/favorited?pageNumber=1")["content"].size(), 1u);
    EXPECT_EQ(dataAs(kNew, "/v2/api/shops/favorited?pageNumber=1")["content"].size(), 1u);
    EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/viewed?pageNumber=1")["content"].size(), 1u);
    EXPECT_EQ(dataAs(kNew, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 1u);
    // The seeded user keeps everything it had.
    EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 6u);
    EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/userProductTradeOrder?pageNumber=1")["content"].size(), 8u);
    EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["status"], "0");
    EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["userDistrict"]
                  ["receiverName"],
              "王小明");
    EXPECT_FALSE(dataAs(kSeededPhone, "/v2/api/advertising/viewed?pageNumber=1")["content"].empty());
  };
  expectEach();
  restart();
  expectEach();
}

// A call without "ak", or with an empty one, is no user's: a route of a user's own data answers
// it as an expired login and changes nothing; the routes that need no login answer as before.
TEST_F(DemoOwnDataTest, ACallWithoutASignatureIsNoUsersAndMovesNothing) {
  const long long seeded = balance();
  struct Call {
    const char* method;
    const char* path;
    std::string body;
  };
  const Call own[] = {
      {"PUT", "/api/user/withdrawal", "amount=10000&name=x&account=y"},
      {"GET", "/v2/api/account/summary", ""},
      {"GET", "/v2/api/usertrade/order?pageNumber=1", ""},
      {"GET", "/v2/api/userProductTradeOrder?pageNumber=1", ""},
      {"GET", "/v2/api/advertising/favorited?pageNumber=1", ""},
      {"GET", "/v2/api/shops/favorited?pageNumber=1", ""},
      {"GET", "/v2/api/advertising/viewed?pageNumber=1", ""},
      {"POST", "/v2/api/user/myself", ""},
      {"GET", "/api/shop/managed", ""},
      {"PUT", "/v2/api/shops/withdrawal", R"({"shopId":"201","param":{"amount":"10000"}})"},
      {"GET", "/v2/api/userpay/order/readyToPayTradeOrderDetail/9002", ""},
      {"DELETE", "/v2/api/userProductTradeOrder/9103", ""},
  };
  for (const httplib::Headers& headers : {httplib::Headers{}, httplib::Headers{{"ak", ""}, {"signature", ""}}}) {
    for (const auto& call : own) {
      auto c = unsignedClient();
      const std::string type = call.body.rfind("{", 0) == 0 ? "application/json" : "application/x-www-form-urlencoded";
      httplib::Result result = std::string(call.method) == "GET"   ? c.Get(call.path, headers)
                               : std::string(call.method) == "PUT" ? c.Put(call.path, headers, call.body, type)
                               : std::string(call.method) == "POST" ? c.Post(call.path, headers, call.body, type)
                                                                    : c.Delete(call.path, headers);
      ASSERT_TRUE(result) << call.path;
      EXPECT_EQ(result->status, 401) << call.method << " " << call.path << " with " << headers.size() << " headers";
      EXPECT_EQ(body(result)["code"], "AU100006") << call.path;
    }
  }
  EXPECT_EQ(balance(), seeded);
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/shops/getShopAvailableDeduction?shopId=201")["availableDeduction"], "568.00");
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/userProductTradeOrder?pageNumber=1")["content"].size(), 8u);

  // No login needed: codes, log-in, basic data, the feed, an ad.
  for (const char* path : {"/v2/api/validcode/registuser/15012345678/0", "/v2/api/resources/industry",
                           "/v2/api/advertising/?pageNumber=1", "/v2/api/advertising/101"}) {
    EXPECT_EQ(body(unsignedClient().Get(path))["status"], 1) << path;
  }
  EXPECT_EQ(body(unsignedClient().Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234",
                                       "application/x-www-form-urlencoded"))["status"],
            1);
}

// A password change or reset ends the user's token: the token it was made with no longer signs a
// call, and the next log-in gives a new one that does.
TEST_F(DemoOwnDataTest, APasswordChangeOrResetEndsTheUsersToken) {
  registerNew();
  struct Case {
    const char* what;
    std::string phone, password;
    std::function<Json()> change;
  };
  const Case cases[] = {
      {"change", kSeededPhone, "fresh7",
       [&] { return sendAs(kSeededPhone, "PUT", "/api/user/password", "password=fresh7&oldPassword=demo1234",
                           "application/x-www-form-urlencoded"); }},
      {"reset", kNew, "fresh8",
       [&] { return putForm("/api/user/forgetpw", std::string("phoneNo=") + kNew + "&password=fresh8&validcode=1234"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string old = tokens_[c.phone];
    ASSERT_EQ(c.change()["status"], 1);
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["code"], "AU100006") << "the old token still works";
    ASSERT_EQ(login(c.phone, c.password)["status"], 1);
    EXPECT_NE(tokens_[c.phone], old);
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["status"], 1);
    restart();
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["status"], 1);
    EXPECT_EQ(login(c.phone, c.password)["data"]["token"], tokens_[c.phone]);
    tokens_[c.phone] = old;
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["code"], "AU100006");
    login(c.phone, c.password);
  }
}

// A paid answer uses one of the merchant's ad's answers: 午市套餐八折's remaining answers and
// interested count move, and the user who answered is among its interested users.
TEST_F(DemoOwnDataTest, APaidAnswerUsesOneOfTheAdsAnswersAndNamesItsUser) {
  registerNew();
  auto manager = [&] {
    const Json ads = dataAs(kSeededPhone, "/api/shop/advertisings/pull_on?shop=201&ps=50&p=1")["ads"];
    for (const Json& ad : ads) {
      if (ad["id"] == "301") return std::stoll(ad["maxInterestNum"].get<std::string>()) - std::stoll(ad["interestedNum"].get<std::string>());
    }
    return -1LL;
  };
  auto interested = [&] {
    const Json analysed = dataAs(kSeededPhone, "/v2/api/advertising/analysis?shopId=201&pageNumber=1")["content"];
    for (const Json& ad : analysed) {
      if (ad["id"] == "301") return ad["favoritedNum"].get<std::string>();
    }
    return std::string();
  };
  ASSERT_EQ(manager(), 70);
  EXPECT_EQ(interested(), "14");
  const Json paid = sendAs(kNew, "POST", "/v2/api/advertising/interested?advertisingId=101&interest=2", "");
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  auto expectUsed = [&] {
    EXPECT_EQ(manager(), 69);
    EXPECT_EQ(interested(), "15");
    const Json first = dataAs(kSeededPhone, "/v2/api/advertising/301/favoritedUsers?pageNumber=1&pageSize=10")["content"][0];
    EXPECT_EQ(first["mobileNo"], kNew);
    EXPECT_EQ(first["name"], "150****5678");
  };
  expectUsed();
  restart();
  expectUsed();
}

// Each user's part and each shop is kept in a file of its own: a damaged file of the new user
// costs that user its own part only, and the seeded user keeps everything.
TEST_F(DemoOwnDataTest, ADamagedFileOfOneUserCostsOnlyThatUsersPart) {
  registerNew();
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/advertising/favorited?advertisingId=102", "")["status"], 1);
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order", R"({"advertisingID":"102","shopID":"8","descp":"","title":""})")["status"], 1);
  ASSERT_EQ(registerShop(kNew, "NewShop")["status"], 1);
  const auto folder = foundation::UserDefaults::dataDirectory() / "demo-service";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(kNew) != std::string::npos) files.push_back(name);
  }
  EXPECT_GE(files.size(), 2u);
  for (const auto& name : files) std::ofstream(folder / name, std::ios::trunc) << "{\"orders\": 7";
  std::ofstream(folder / "shop-301.json", std::ios::trunc) << "[]";
  const size_t seededLikes = dataAs(kSeededPhone, "/v2/api/advertising/favorited?pageNumber=1")["content"].size();
  restart();
  EXPECT_TRUE(dataAs(kNew, "/v2/api/advertising/favorited?pageNumber=1")["content"].empty());
  EXPECT_TRUE(dataAs(kNew, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].empty());
  EXPECT_TRUE(managedNames(kNew).empty());
  EXPECT_TRUE(std::filesystem::exists(folder / "shop-301.json.damaged"));
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/advertising/favorited?pageNumber=1")["content"].size(), seededLikes);
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 6u);
  EXPECT_EQ(managedNames(kSeededPhone).size(), 3u);
}

}  // namespace demo_own_data_test
