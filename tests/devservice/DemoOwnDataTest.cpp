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
// Other lines hold this number in another form, so they change with it: two tests expect it masked
// as 150xxxx5678, and one test writes it out in the validcode path.
constexpr const char* kNew = "15012345678";

// The helpers name a user by phone, and a signed call uses whatever token tokens_ holds for that
// phone at that moment. So a test registers or logs in a user before it sends anything as that
// user, and it can sign with an ended token by putting the old one back into the map.
class DemoOwnDataTest : public demotest::DemoServiceTest {
 protected:
  // The base fixture is set up first, then the seeded user's token goes into the map, so that
  // tests can sign as that user without a log-in of their own.
  void SetUp() override {
    DemoServiceTest::SetUp();
    tokens_[kSeededPhone] = seededTokenNow();
  }

  Json sendAs(const std::string& phone, const std::string& method, const std::string& path, const std::string& text,
              const char* type = "application/json") {
    const demotest::SignedClient c = as(phone);
    if (method == "POST") return body(c.Post(path, text, type));
    if (method == "PUT") return body(c.Put(path, text, type));
    // Whatever is not POST or PUT is sent as a DELETE, a "GET" too, so reads have to go through
    // getAs or dataAs instead.
    return body(c.Delete(path, {}, text, type));
  }
  // Logs in and notes the token the log-in gives.
  Json login(const std::string& phone, const std::string& password) {
    // The password goes into the form as it stands, so it must need no percent-encoding. The reply
    // is handed back, which lets a caller check its status or its userNature while the token for
    // later calls is noted on the way.
    return noteToken(phone, postForm("/api/user/authentication", "phoneNo=" + phone + "&password=" + password));
  }
  // The assertion ends only this helper when it fails, not the test that called it; that is why it
  // also prints the whole reply.
  void registerNew(const std::string& phone = kNew) {
    const Json made = postForm("/api/user/registration",
                               "phoneNo=" + phone + "&validcode=1234&password=abc123&appCode=Orvalo_iOS");
    ASSERT_EQ(noteToken(phone, made)["status"], 1) << made.dump();
  }
  // A shop registration as the registration screen sends it.
  Json registerShop(const std::string& phone, const std::string& name) {
    // The name is put into the form unescaped, so callers pass plain letters such as NewShop. A
    // shop registered this way is listed as managed at once, but the test that sells from one sets
    // its audit state first.
    return sendAs(phone, "PUT", "/api/shop/registration",
                  "name=" + name + "&industry=13&phoneNo=02155550000&registNo=310000000000001&address=x&proposerName=li"
                  "&proposerPhone=" + phone + "&logo=upload-a&artificialPerson1=upload-b&artificialPerson2=upload-c"
                  "&businessLicense=upload-d&shopLongitude=121.47&shopLatitude=31.23",
                  "application/x-www-form-urlencoded");
  }
  // A reply whose data has no "shops" counts as an empty list, the same as a user who manages
  // none. The names keep the order of the reply.
  std::vector<std::string> managedNames(const std::string& phone) {
    std::vector<std::string> names;
    for (const Json& shop : dataAs(phone, "/api/shop/managed").value("shops", Json::array())) names.push_back(shop["name"]);
    return names;
  }
  // Always read as the seeded user, whatever user the test is about, because shop 201 is refused
  // to others. A reply without the field gives an empty string, so a caller should pin the first
  // value before comparing a later one with it.
  std::string shopBalance(const std::string& shopId) {
    return dataAs(kSeededPhone, "/v2/api/shops/getShopAvailableDeduction?shopId=" + shopId).value("availableDeduction", "");
  }
};

TEST_F(DemoOwnDataTest, ANewUserManagesOnlyTheShopItRegisteredAndCannotTouchAnothersShop) {
  registerNew();
  EXPECT_TRUE(managedNames(kNew).empty()) << "a user with no shop gets the store list's empty state";
  // The log-in tells whether the user has a shop: userNature is "0" here and "1" once NewShop is
  // registered, which expectApart checks with the same call.
  EXPECT_EQ(login(kNew, "abc123")["data"]["userNature"], "0");
  ASSERT_EQ(registerShop(kNew, "NewShop")["status"], 1);

  const std::string before = shopBalance("201");
  // Pinning the amount makes the later comparison mean something: two failed reads would both give
  // an empty string and so be equal.
  ASSERT_EQ(before, "568.00");
  struct Refused {
    const char* what;
    std::string method, path, body;
  };
  // Every row aims at the seeded user's shop 201 or its ad 301, with reads and writes mixed. The
  // new user has a shop of its own by now, so being a merchant is not enough to get through; the
  // shop has to be the caller's.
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
  // These calls are signed, so the refusal comes as status 0 in the reply's JSON. A call that no
  // user signed is turned away earlier, with HTTP 401.
  for (const auto& r : refused) {
    const Json reply = r.method == "GET" ? getAs(kNew, r.path) : sendAs(kNew, r.method, r.path, r.body);
    EXPECT_EQ(reply["status"], 0) << r.what << ": " << reply.dump();
  }

  // Run once before and once after the restart, so the same facts are asked of the running state
  // and of what was stored. It may be repeated because it changes no shop; its log-in only notes
  // the token again.
  auto expectApart = [&] {
    EXPECT_EQ(managedNames(kNew), std::vector<std::string>{"NewShop"});
    EXPECT_EQ(login(kNew, "abc123")["data"]["userNature"], "1");
    const auto seeded = managedNames(kSeededPhone);
    EXPECT_EQ(seeded.size(), 3u);
    EXPECT_EQ(std::count(seeded.begin(), seeded.end(), "NewShop"), 0);
    EXPECT_EQ(shopBalance("201"), before);
    // Ad 301 still being first among the shop's ads shows that the refused DELETE did not take it
    // down.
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
    // The order page's data carries "userDistrict" only for a user with a saved address. Its
    // absence is the check here, while the seeded user's reply for the same goods names 王小明 as the
    // receiver.
    EXPECT_FALSE(dataAs(kNew, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301").contains("userDistrict"));
    const Json mine = sendAs(kNew, "POST", "/v2/api/user/myself", "", "text/plain")["data"];
    // The counts come as strings, so they are compared with "0" and not with the number.
    for (const char* count : {"focusShopNum", "interestAdNum", "consumeToShopNum"}) EXPECT_EQ(mine[count], "0") << count;
  };
  expectEmpty();

  // The seeded user's bill 9002 and goods order 9103 are not the new user's to pay or cancel.
  EXPECT_EQ(getAs(kNew, "/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["message"], "订单不存在");
  // The parts add up to the amount, 0 + 0 + 10.00 = 10.00, so the request is a well-formed payment
  // of somebody else's bill.
  EXPECT_EQ(sendAs(kNew, "POST", "/v2/api/userpay/order/payment",
                   R"({"orderId":"9002","ammout":"10.00","balance":"0","ovbBalance":"0","chosenPrivilegeIds":"","thirdPaymentAmount":"10.00"})")["status"],
            0);
  EXPECT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order/cancel/9002", "")["status"], 0);
  // Bills and goods orders are cancelled by different routes, a POST for the one and a DELETE for
  // the other, so each needs its own check.
  EXPECT_EQ(sendAs(kNew, "DELETE", "/v2/api/userProductTradeOrder/9103", "")["status"], 0);
  EXPECT_EQ(getAs(kNew, "/v2/api/userProductPay/order/detail/9103")["status"], 0);

  // What the new user does is its own: a like, a follow, an opened ad, a go-to-shop order.
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/advertising/favorited?advertisingId=102", "")["status"], 1);
  ASSERT_EQ(sendAs(kNew, "PUT", "/v2/api/shops/favorited/8", "")["status"], 1);
  // Opening an ad while signed is what puts it on the user's viewed list; no separate call marks
  // it. This one read accounts for the single entry expected there below.
  ASSERT_EQ(getAs(kNew, "/v2/api/advertising/102")["status"], 1);
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order", R"({"advertisingID":"102","shopID":"8","descp":"","title":""})")["status"], 1);

  // Each list of the new user went from nothing to exactly one entry. The seeded user's 6 orders
  // and 8 goods orders are the counts the demo starts with, and other tests here use the same
  // figures, so a change to the seeded data has to be made in all of them.
  auto expectEach = [&] {
    EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/favorited?pageNumber=1")["content"].size(), 1u);
    EXPECT_EQ(dataAs(kNew, "/v2/api/shops/favorited?pageNumber=1")["content"].size(), 1u);
    EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/viewed?pageNumber=1")["content"].size(), 1u);
    EXPECT_EQ(dataAs(kNew, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 1u);
    // The seeded user keeps everything it had.
    EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 6u);
    EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/userProductTradeOrder?pageNumber=1")["content"].size(), 8u);
    // Status "0" is the unpaid state of bill 9002: neither the refused payment nor the refused
    // cancellation moved it.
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
  // Taken before any unsigned call, to be compared once all of them have been sent.
  const long long seeded = balance();
  struct Call {
    const char* method;
    const char* path;
    std::string body;
  };
  // Bodies are complete where the route takes one, so the two withdrawals and the DELETE would
  // have something to move if they were let through. The amounts read after the loop are the ones
  // they aim at.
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
  // Two rounds over the same calls: the first sends no signature headers at all, the second sends
  // "ak" and "signature" with empty values. An empty "ak" must count as a missing one and not as a
  // user with an empty name.
  for (const httplib::Headers& headers : {httplib::Headers{}, httplib::Headers{{"ak", ""}, {"signature", ""}}}) {
    for (const auto& call : own) {
      auto c = unsignedClient();
      // The first character decides the type: a body starting with "{" goes as JSON, while
      // "amount=10000&..." and an empty body go as a form.
      const std::string type = call.body.rfind("{", 0) == 0 ? "application/json" : "application/x-www-form-urlencoded";
      // The method is wrapped in a std::string because == on two C strings would compare their
      // addresses and not their letters.
      httplib::Result result = std::string(call.method) == "GET"   ? c.Get(call.path, headers)
                               : std::string(call.method) == "PUT" ? c.Put(call.path, headers, call.body, type)
                               : std::string(call.method) == "POST" ? c.Post(call.path, headers, call.body, type)
                                                                    : c.Delete(call.path, headers);
      ASSERT_TRUE(result) << call.path;
      EXPECT_EQ(result->status, 401) << call.method << " " << call.path << " with " << headers.size() << " headers";
      // The body carries the same code that a call signed with an ended token gets in the password
      // test, so a client can treat both as an expired login.
      EXPECT_EQ(body(result)["code"], "AU100006") << call.path;
    }
  }
  // The 401 alone would not show that nothing happened. The user's balance, the balance of shop
  // 201 and the number of goods orders cover the user withdrawal, the shop withdrawal and the
  // DELETE among the calls above.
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
  // The change is signed by its user and gives the old password; the reset gives a validation code
  // instead and needs no old password. The loop puts both through the same checks with the new
  // password of its row.
  const Case cases[] = {
      {"change", kSeededPhone, "fresh7",
       [&] { return sendAs(kSeededPhone, "PUT", "/api/user/password", "password=fresh7&oldPassword=demo1234",
                           "application/x-www-form-urlencoded"); }},
      {"reset", kNew, "fresh8",
       [&] { return putForm("/api/user/forgetpw", std::string("phoneNo=") + kNew + "&password=fresh8&validcode=1234"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // This has to be a copy: the log-in below overwrites the entry in tokens_, and the old token
    // is needed again after the restart.
    const std::string old = tokens_[c.phone];
    ASSERT_EQ(c.change()["status"], 1);
    // The reply of the change is not passed to noteToken, so the map still holds the old token and
    // this call is signed with it. It must therefore come before the log-in.
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["code"], "AU100006") << "the old token still works";
    ASSERT_EQ(login(c.phone, c.password)["status"], 1);
    EXPECT_NE(tokens_[c.phone], old);
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["status"], 1);
    restart();
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["status"], 1);
    EXPECT_EQ(login(c.phone, c.password)["data"]["token"], tokens_[c.phone]);
    // The old token is put back to sign one more call, now after the restart: having ended is
    // itself something that must be stored, or the reloaded service would accept the token again.
    tokens_[c.phone] = old;
    EXPECT_EQ(getAs(c.phone, "/v2/api/account/summary")["code"], "AU100006");
    // Logging in again leaves a working token in the map for whatever follows.
    login(c.phone, c.password);
  }
}

// A paid answer uses one of the merchant's ad's answers: 午市套餐八折's remaining answers and
// interested count move, and the user who answered is among its interested users.
TEST_F(DemoOwnDataTest, APaidAnswerUsesOneOfTheAdsAnswersAndNamesItsUser) {
  registerNew();
  // The answers left are the maximum minus those already used. Both come as strings and are parsed
  // first. The page size of 50 is there to get the shop's ads in one read, and -1 stands for ad
  // 301 not being listed, which no expected value can be mistaken for.
  auto manager = [&] {
    const Json ads = dataAs(kSeededPhone, "/api/shop/advertisings/pull_on?shop=201&ps=50&p=1")["ads"];
    for (const Json& ad : ads) {
      if (ad["id"] == "301") return std::stoll(ad["maxInterestNum"].get<std::string>()) - std::stoll(ad["interestedNum"].get<std::string>());
    }
    return -1LL;
  };
  // This reads the count from the analysis list, a different route from the one manager() uses, so
  // the two lambdas together check that both views move. An empty string means the ad was not
  // found.
  auto interested = [&] {
    const Json analysed = dataAs(kSeededPhone, "/v2/api/advertising/analysis?shopId=201&pageNumber=1")["content"];
    for (const Json& ad : analysed) {
      if (ad["id"] == "301") return ad["favoritedNum"].get<std::string>();
    }
    return std::string();
  };
  ASSERT_EQ(manager(), 70);
  EXPECT_EQ(interested(), "30");
  // The user answers ad 101 and the merchant's ad 301 moves: one ad goes by one id in the feed and
  // by another among its shop's ads.
  const Json paid = sendAs(kNew, "POST", "/v2/api/advertising/interested?advertisingId=101&interest=2", "");
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  // One answer moves each figure by one, 70 to 69 and 30 to 31. The new user is expected as the
  // first row, ahead of the interested users that were there before.
  auto expectUsed = [&] {
    EXPECT_EQ(manager(), 69);
    EXPECT_EQ(interested(), "31");
    const Json first = dataAs(kSeededPhone, "/v2/api/advertising/301/favoritedUsers?pageNumber=1&pageSize=10")["content"][0];
    EXPECT_EQ(first["mobileNo"], kNew);
    // This user never set a name, so its number stands in for one, with the middle four digits
    // masked: 15012345678 becomes 150xxxx5678.
    EXPECT_EQ(first["name"], "150xxxx5678");
  };
  expectUsed();
  restart();
  expectUsed();
}

// Each user's part and each shop is kept in a file of its own: a damaged file of the new user
// costs that user its own part only, and the seeded user keeps everything.
TEST_F(DemoOwnDataTest, ADamagedFileOfOneUserCostsOnlyThatUsersPart) {
  registerNew();
  // The user is given a mark, an order and a shop before the damage, so there is something of each
  // kind to lose.
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/advertising/favorited?advertisingId=102", "")["status"], 1);
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order", R"({"advertisingID":"102","shopID":"8","descp":"","title":""})")["status"], 1);
  ASSERT_EQ(registerShop(kNew, "NewShop")["status"], 1);
  const auto folder = foundation::UserDefaults::dataDirectory() / "demo-service";
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    // (Its account stays, so that it still signs in: a damaged account is a case of its own.)
    if (name.find(kNew) != std::string::npos && name.rfind("account-", 0) != 0) files.push_back(name);
  }
  // The text is an object that is never closed, so it cannot be parsed as JSON. The stream is a
  // temporary and closes at the end of the statement, which puts the text on disk before the
  // restart reads it.
  for (const auto& name : files) std::ofstream(folder / name, std::ios::trunc) << "{\"orders\": 7";
  // Counted before the restart and compared after it, so the test does not depend on how many
  // likes the seeded user has.
  const size_t seededLikes = dataAs(kSeededPhone, "/v2/api/advertising/favorited?pageNumber=1")["content"].size();
  restart();
  // Its marks, orders and shop are rows of the demo's database, which no damaged file touches.
  EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/favorited?pageNumber=1")["content"].size(), 1u);
  EXPECT_EQ(dataAs(kNew, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 1u);
  EXPECT_EQ(managedNames(kNew), std::vector<std::string>{"NewShop"});
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/advertising/favorited?pageNumber=1")["content"].size(), seededLikes);
  EXPECT_EQ(dataAs(kSeededPhone, "/v2/api/usertrade/order?pageNumber=1&pageSize=10")["content"].size(), 6u);
  EXPECT_EQ(managedNames(kSeededPhone).size(), 3u);
}

// What a shop's merchant reads of the orders made at the shop: every buyer's, as one record that
// the buyer's own lists show too.
class DemoShopOrdersOfEveryUserTest : public DemoOwnDataTest {
 protected:
  // A third user beside the seeded one and kNew. It serves as the outsider who must be refused,
  // and in one sale it is the buyer.
  static constexpr const char* kOther = "15087654321";
  // The path stops after "id=", so a caller appends the shop and the filter in one piece, such as
  // "201&status=1".
  static constexpr const char* kTrades = "/v2/api/userTradeOrderForShop/selectShopTradeDetails?id=";

  // Every row of a paged list of the shop, as `phone` reads it.
  Json allAs(const std::string& phone, const std::string& path, const char* key = "content") {
    // The page number is appended with "&", so the path must already hold a "?"; callers with no
    // parameter of their own add "?x=". Pages of ten are read until one is empty or is no list: 23
    // rows take pages of 10, 10 and 3, and the empty fourth ends the loop. It stops after 49 pages
    // in any case, so a service that kept repeating a page could not hang the test.
    Json rows = Json::array();
    for (int page = 1; page < 50; ++page) {
      const Json chunk = dataAs(phone, path + "&pageNumber=" + std::to_string(page) + "&pageSize=10")[key];
      if (!chunk.is_array() || chunk.empty()) break;
      for (const auto& row : chunk) rows.push_back(row);
    }
    return rows;
  }
  // No match gives a null Json, which callers test with is_null() or is_object(). Ids and numbers
  // are compared as text, and a row without the key reads as an empty string.
  static Json rowWith(const Json& rows, const char* key, const std::string& value) {
    for (const auto& row : rows) {
      if (row.value(key, "") == value) return row;
    }
    return Json();
  }
  // A go-to-shop order of the new user at 老街面馆 (shop 7 in the ads), by its id and number.
  std::pair<std::string, std::string> visit() {
    // The two results are used in different places: the id goes into the paths that pay or cancel
    // the order, and the number is what the shop's rows show as "orderNum". A function that
    // returns a value cannot use ASSERT, hence the EXPECT.
    const Json made = sendAs(kNew, "POST", "/v2/api/usertrade/order", R"({"advertisingID":"101","shopID":"7","descp":"","title":""})");
    EXPECT_EQ(made["status"], 1) << made.dump();
    const std::string id = made["data"]["id"];
    return {id, dataAs(kNew, "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + id)["orderNo"]};
  }
  // The new user pays a bill of `amount` at the order through the payment app, and the app's
  // notice comes.
  void payBill(const std::string& id, const std::string& amount) {
    // The service works out the split first, and its three parts are sent back unchanged with the
    // payment, so the helper holds no arithmetic of its own that could differ from the service's.
    const Json split = dataAs(kNew, "/v2/api/userpay/order/calculatePayment/" + id + "?amount=" + amount +
                                        "&balance=0&ovbBalance=0&chosenPrivilegeIds=");
    const Json paid = sendAs(kNew, "POST", "/v2/api/userpay/order/payment",
                             Json{{"orderId", id}, {"ammout", amount}, {"balance", "0"}, {"ovbBalance", "0"},
                                  {"chosenPrivilegeIds", ""}, {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                  {"ovbDeduction", split["ovbDeduction"]},
                                  {"userAccountDeduction", split["userAccountDeduction"]}}
                                 .dump());
    ASSERT_EQ(paid["status"], 1) << paid.dump();
    // The notice goes unsigned, because the payment service sends it and not a user. It names the
    // bill by the order number and the sum from the payment's reply, and the answer is the bare
    // word "success", not JSON.
    auto notified = unsignedClient().Post("/v2/api/userpay/order/notify",
                                          "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() +
                                              "&trade_status=TRADE_SUCCESS&total_fee=" + paid["data"]["thirdPaymentAmount"].get<std::string>(),
                                          "application/x-www-form-urlencoded");
    ASSERT_TRUE(notified);
    ASSERT_EQ(notified->body, "success");
  }
  // The user's purchase of the goods `goodsId`, paid through the payment app, delivered to an
  // address the user saves first; its order id.
  std::string buy(const std::string& phone, const std::string& goodsId, const std::string& receiver) {
    // Saving comes first because the purchase names its address by the id this reply gives. Each
    // call saves the address anew, so buying twice with different receivers replaces the one saved
    // before.
    const Json address = sendAs(phone, "POST", "/v2/api/usertrade/order/district",
                                Json{{"receiverName", receiver}, {"mobileNo", phone}, {"district", "上海市 上海市 静安区"},
                                     {"detailAddress", "愚园路1号"}, {"postcode", "200040"}}
                                    .dump())["data"];
    const Json bought = sendAs(phone, "POST", "/v2/api/userProductPay/product/order/payment",
                               Json{{"adId", goodsId}, {"userDistrictId", address.value("id", "")}, {"balance", "0"}}.dump());
    EXPECT_EQ(bought["status"], 1) << bought.dump();
    // The number and the sum for the notice are taken from the purchase's reply, so the notice
    // matches the order whatever the goods cost.
    const std::string orderNo = bought["data"].value("orderNo", "");
    auto notified = unsignedClient().Post("/v2/api/userProductPay/notify",
                                          "out_trade_no=" + orderNo + "&trade_status=TRADE_SUCCESS&total_fee=" +
                                              bought["data"].value("thirdPaymentAmount", ""),
                                          "application/x-www-form-urlencoded");
    EXPECT_TRUE(notified && notified->body == "success");
    // An empty id means the purchase failed; callers check for that before building a path from
    // it.
    return bought["data"].value("orderId", "");
  }
};

TEST_F(DemoShopOrdersOfEveryUserTest, ANewUsersBillsAndWantToGoOrdersShowInTheShopsListsAndCounts) {
  registerNew();
  registerNew(kOther);
  // The name is 小李 percent-encoded as UTF-8. The name and the picture are set before any order is
  // made, and the shop's rows are expected to show both.
  ASSERT_EQ(sendAs(kNew, "PUT", "/api/user/person", "name=%E5%B0%8F%E6%9D%8E&head=upload-face", "application/x-www-form-urlencoded")["status"], 1);
  auto counts = [&] {
    const Json shop = dataAs(kSeededPhone, "/api/shop/detail/201")["shop"];
    return std::make_pair(std::stoll(shop["orderCount"].get<std::string>()), std::stoll(shop["likeToShopNum"].get<std::string>()));
  };
  // The shop already has orders in the seeded data, so the test compares with these counts and not
  // with fixed numbers.
  const auto [consumedBefore, allBefore] = counts();

  // Three orders end in three states: one paid, one left waiting, one cancelled. That is one more
  // consumed order and three more in all, the +1 and +3 expected below.
  const auto paid = visit();
  payBill(paid.first, "50.00");
  const auto waiting = visit();
  const auto cancelled = visit();
  ASSERT_EQ(sendAs(kNew, "POST", "/v2/api/usertrade/order/cancel/" + cancelled.first, "")["status"], 1);

  // Each order under the filters of the want-to-go list ("" is every order; "1", consumed, is the
  // consumption list), as the merchant 王小明 reads them.
  struct Filtered {
    const char* status;
    std::vector<std::pair<std::string, const char*>> shown;  // order number -> the state's words
    std::vector<std::string> hidden;
  };
  // Each of the three orders appears either as shown or as hidden under every filter, so a filter
  // that lets too much through fails as surely as one that drops a row. Under "2" none of them may
  // appear.
  const Filtered filters[] = {
      {"", {{paid.second, "已消费"}, {waiting.second, "点击想去"}, {cancelled.second, "用户取消"}}, {}},
      {"0", {{waiting.second, "点击想去"}}, {paid.second, cancelled.second}},
      {"1", {{paid.second, "已消费"}}, {waiting.second, cancelled.second}},
      {"2", {}, {paid.second, waiting.second, cancelled.second}},
      {"3", {{cancelled.second, "用户取消"}}, {paid.second, waiting.second}},
  };
  auto expectShown = [&] {
    for (const auto& f : filters) {
      SCOPED_TRACE(std::string("status ") + f.status);
      const Json rows = allAs(kSeededPhone, kTrades + std::string("201&status=") + f.status);
      for (const auto& [number, words] : f.shown) {
        const Json row = rowWith(rows, "orderNum", number);
        ASSERT_TRUE(row.is_object()) << number;
        EXPECT_EQ(row["statusStr"], words);
        EXPECT_EQ(row["userMobile"], "150xxxx5678") << "the buyer's number, not the owner's";
        EXPECT_EQ(row["userName"], "小李");
        const std::string picture = row.value("userThumbnail", "");
        EXPECT_EQ(picture.rfind("http://", 0), 0u) << picture;
        // The picture was saved as "upload-face" and comes back as a full address ending in
        // "/upload-face", which is 12 characters. The size is checked first because substr would
        // throw if the start lay beyond the end.
        EXPECT_TRUE(picture.size() > 12 && picture.substr(picture.size() - 12) == "/upload-face") << picture;
        EXPECT_EQ(row["actualAmount"], number == paid.second ? "50.00" : "0");
        EXPECT_EQ(row["advertisingId"], "101");
        EXPECT_FALSE(row.value("advertisingTitle", "").empty());
      }
      for (const auto& number : f.hidden) EXPECT_TRUE(rowWith(rows, "orderNum", number).is_null()) << number;
      // The times are parsed because as text "9" would sort after "10". Equal times pass, since
      // several orders can be made in the same instant, and starting at 1 lets an empty list or a
      // single row through.
      for (std::size_t i = 1; i < rows.size(); ++i) {
        EXPECT_GE(std::stoll(rows[i - 1]["createTime"].get<std::string>()), std::stoll(rows[i]["createTime"].get<std::string>()))
            << "newest first";
      }
    }
    // The counts beside the store home's buttons are the lists' lengths.
    const auto [consumed, all] = counts();
    EXPECT_EQ(consumed, consumedBefore + 1);
    EXPECT_EQ(all, allBefore + 3);
    // The list is read through to its last page, so the count is held against every row and not
    // just the first ten.
    EXPECT_EQ(consumed, static_cast<long long>(allAs(kSeededPhone, kTrades + std::string("201&status=1")).size()));
    EXPECT_EQ(all, static_cast<long long>(allAs(kSeededPhone, kTrades + std::string("201&status=")).size()));
    // Another user reads none of the shop's orders, the buyer included.
    for (const char* phone : {kOther, kNew}) {
      // Having placed the orders gives no right to the shop's list: the buyer is refused just like
      // the user who has nothing to do with them.
      const Json refused = getAs(phone, kTrades + std::string("201&status=&pageNumber=1"));
      EXPECT_NE(refused["status"], 1) << phone;
      EXPECT_FALSE(refused["data"].is_object() && refused["data"].contains("content")) << refused.dump();
    }
  };
  expectShown();
  restart();
  expectShown();
}

TEST_F(DemoShopOrdersOfEveryUserTest, APurchaseIsTheShopsToReadAndDeliverAndTheBuyerSeesItDelivered) {
  registerNew();
  registerNew(kOther);
  // A shop a user registers sells its goods too once approved: the new user's shop publishes, the
  // other user buys.
  ASSERT_EQ(registerShop(kNew, "NewShop")["status"], 1);
  const Json owned = dataAs(kNew, "/api/shop/managed")["shops"];
  ASSERT_EQ(owned.size(), 1u);
  // The service assigns the id, so it is read back from the managed list; the size check above
  // makes the first entry the new shop.
  const std::string newShop = owned[0]["id"];
  // This has to come before the goods are published, since a shop sells only once it is approved.
  setShopAudit(newShop, "1");
  const Json released = sendAs(kNew, "POST", "/v2/api/commodity/online/launch",
                               Json{{"shopId", newShop}, {"title", "手作果酱"}, {"industryId", "13"}, {"marketPrice", "30"},
                                    {"advicePrice", "20"}, {"stock", "5"}, {"descp", "x"}, {"images", Json::array({"upload-jam"})}}
                                   .dump());
  ASSERT_EQ(released["status"], 1) << released.dump();

  // The outsider of a sale is neither its seller nor its buyer, which lets one loop check all
  // three roles.
  struct Sale {
    const char* what;
    std::string seller, shop, buyer, goods, receiver, outsider;
  };
  // The roles turn around between the rows: the new user buys in the first and sells in the
  // second, and kOther is first the outsider and then the buyer. Each buyer buys exactly once,
  // which the later check for a single order relies on.
  const Sale sales[] = {
      {"川味坊's goods bought by the new user", kSeededPhone, "202", kNew, "314", "李四", kOther},
      {"the new user's shop's goods bought by another", kNew, newShop, kOther, released["data"]["id"], "王五", kSeededPhone},
  };
  for (const auto& sale : sales) {
    SCOPED_TRACE(sale.what);
    const std::string id = buy(sale.buyer, sale.goods, sale.receiver);
    ASSERT_FALSE(id.empty());
    const std::string list = "/v2/api/shopProductTradeOrder/" + sale.shop + "?x=";
    const Json row = rowWith(allAs(sale.seller, list), "id", id);
    ASSERT_TRUE(row.is_object()) << "the shop's goods orders list the purchase";
    // The status can be followed through the test: "6" is paid and waiting for delivery, "7" is
    // delivered, and "2" is received by the buyer.
    EXPECT_EQ(row["status"], "6");
    EXPECT_EQ(row["receiverName"], sale.receiver);
    EXPECT_EQ(row["mobileNo"], sale.buyer);
    const Json detail = dataAs(sale.seller, "/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"];
    EXPECT_EQ(detail["orderStatus"], "6");
    EXPECT_EQ(detail["userDistrict"]["receiverName"], sale.receiver);

    // Nobody but the shop's owner reads or delivers it; the buyer cannot deliver its own order.
    const std::string delivery = "/v2/api/userProductPay/product/order/delivery/" + id;
    for (const std::string& phone : {sale.outsider, sale.buyer}) {
      EXPECT_NE(getAs(phone, list + "&pageNumber=1")["status"], 1) << phone;
      EXPECT_NE(sendAs(phone, "POST", delivery, R"({"companyName":"顺丰速运","expressNo":"SF1"})")["status"], 1) << phone;
    }
    EXPECT_EQ(getAs(sale.outsider, "/v2/api/userProductPay/order/detail/" + id)["status"], 0);
    // The buyer may read the order it cannot deliver, and the status is still "6", so the refused
    // deliveries above changed nothing.
    EXPECT_EQ(dataAs(sale.buyer, "/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"]["orderStatus"], "6");

    // A delivery without a company name is refused and must not use up the one delivery allowed,
    // since the complete one right after it has to succeed.
    EXPECT_NE(sendAs(sale.seller, "POST", delivery, R"({"companyName":"","expressNo":"SF1"})")["status"], 1);
    const Json delivered = sendAs(sale.seller, "POST", delivery, R"({"companyName":"中通快递","expressNo":"ZT2026"})");
    ASSERT_EQ(delivered["status"], 1) << delivered.dump();
    EXPECT_NE(sendAs(sale.seller, "POST", delivery, R"({"companyName":"中通快递","expressNo":"ZT2026"})")["status"], 1)
        << "delivered once";
  }

  // One record: the buyer's order and the shop's row show the one delivery, also after a restart;
  // the buyer's receipt then shows in the shop's list.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "delivered" : "after a restart");
    for (const auto& sale : sales) {
      SCOPED_TRACE(sale.what);
      const Json mine = dataAs(sale.buyer, "/v2/api/userProductTradeOrder?pageNumber=1&pageSize=50")["content"];
      ASSERT_EQ(mine.size(), 1u);
      EXPECT_EQ(mine[0]["status"], "7");
      const std::string id = mine[0]["id"];
      // Buyer and seller ask the same detail route and must get the same company and number, as
      // both read one record.
      for (const std::string& phone : {sale.buyer, sale.seller}) {
        const Json shown = dataAs(phone, "/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"];
        EXPECT_EQ(shown["orderStatus"], "7") << phone;
        EXPECT_EQ(shown["expressCompany"], "中通快递") << phone;
        EXPECT_EQ(shown["expressNo"], "ZT2026") << phone;
      }
      EXPECT_EQ(rowWith(allAs(sale.seller, "/v2/api/shopProductTradeOrder/" + sale.shop + "?x="), "id", id)["status"], "7");
    }
    // The restart falls between the two rounds only, so the second round repeats every check on
    // reloaded data.
    if (round == 0) restart();
  }
  const Sale& first = sales[0];
  const std::string id = dataAs(first.buyer, "/v2/api/userProductTradeOrder?pageNumber=1")["content"][0]["id"];
  // The receipt waits until after the loop because it moves the order on to "2", while both rounds
  // expect "7".
  ASSERT_EQ(sendAs(first.buyer, "POST", "/v2/api/userProductPay/product/order/receipt/" + id, "")["status"], 1);
  EXPECT_EQ(rowWith(allAs(first.seller, "/v2/api/shopProductTradeOrder/" + first.shop + "?x="), "id", id)["status"], "2");
}

TEST_F(DemoShopOrdersOfEveryUserTest, AnOrderGoesWhereItWasBoughtForWhateverAddressTheBuyerSavesLater) {
  registerNew();
  // Each purchase saves the buyer's one address anew first.
  const std::pair<std::string, std::string> orders[] = {{buy(kNew, "314", "李四"), "李四"}, {buy(kNew, "314", "赵六"), "赵六"}};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "bought" : "after a restart");
    // By now the saved address names 赵六, yet the first order must still say 李四. An order that only
    // pointed at the buyer's current address would show 赵六 for both, so each order has to keep the
    // address it was bought with.
    for (const auto& [id, receiver] : orders) {
      ASSERT_FALSE(id.empty());
      EXPECT_EQ(dataAs(kNew, "/v2/api/userProductPay/order/detail/" + id)["orderPaymentResult"]["userDistrict"]["receiverName"], receiver);
      // The merchant's list is checked apart from the buyer's detail, because it is a different
      // route and has its own receiverName field.
      EXPECT_EQ(rowWith(allAs(kSeededPhone, "/v2/api/shopProductTradeOrder/202?x="), "id", id)["receiverName"], receiver)
          << "the merchant ships " << id << " where it was bought for";
    }
    if (round == 0) restart();
  }
}

}  // namespace demo_own_data_test
