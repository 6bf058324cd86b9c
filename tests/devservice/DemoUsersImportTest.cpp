// A data directory an earlier version of the demo kept in files (users with their passwords and
// tokens, purses with their movements, withdrawals, love-card orders, the first start, uploaded
// pictures) is read into the demo's database once, reads as before, and its files are moved out
// of the way untouched; a file of it that cannot be used costs only what it held.
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace demo_users_import_test {

constexpr const char* kSeeded = "13800138000";
constexpr const char* kEarlier = "13700137000";  // in the file every other user shared
constexpr const char* kOwn = "13900139000";      // in a file of its own
constexpr const char* kUploadKey = "upload-0123456789abcdef";

std::string digest(const std::string& password) { return foundation::Crypto::md5Hex("orvalo-demo:" + password); }

class DemoUsersImportTest : public demotest::DemoServiceTest {
 protected:
  std::filesystem::path folder() const { return foundation::UserDefaults::dataDirectory() / "demo-service"; }
  std::filesystem::path kept(const std::string& name) const { return folder() / (name + ".json"); }
  static std::string read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // The files an earlier version kept, as it wrote them.
  std::map<std::string, std::string> oldFiles() const {
    const Json seededRecord{{"username", kSeeded},  {"name", "王老明"},   {"mobileNo", kSeeded}, {"registerTime", "1451606400000"},
                            {"sex", "0"},           {"birthday", "1990-01-01"}, {"salary", "3"}, {"interests", "5"},
                            {"head", std::string("/demo/uploads/") + kUploadKey}, {"level", "3"}, {"score", "120"},
                            {"userNature", "1"},    {"id", "10001"}};
    return {
        {"profile", seededRecord.dump()},
        {"account", Json{{"passwordDigest", digest("seeded9")}, {"token", "seeded-token-2"}}.dump()},
        {"users", Json{{"users",
                        {{kEarlier,
                          {{"passwordDigest", digest("old123")},
                           {"token", "earlier-token"},
                           {"user", {{"id", "20001"}, {"username", kEarlier}, {"name", "老用户"}}}}}}},
                       {"nextId", 20003}}
                      .dump()},
        {std::string("account-") + kOwn,
         Json{{"passwordDigest", digest("own456")},
              {"token", "own-token"},
              {"user", {{"id", "20002"}, {"username", kOwn}, {"name", "新用户"}, {"realAuthenticationId", 1},
                        {"realName", "李四"}, {"_idNumber", "110101********4514"}}}}
             .dump()},
        {"user-ids", Json{{"nextId", 20005}}.dump()},
        {"purse", Json{{"balanceFen", 1870000},
                       {"coins", 80},
                       {"incomeFen", 50},
                       {"movements",
                        {{{"type", "1"}, {"title", "答题奖励"}, {"fund", "+0.50"}, {"at", 1797100000000}},
                         {{"type", "1"}, {"title", "提现"}, {"fund", "-100.00"}, {"at", 1797200000000}}}}}
                      .dump()},
        {std::string("purse-") + kOwn,
         Json{{"balanceFen", 30},
              {"coins", 0},
              {"incomeFen", 30},
              {"movements", {{{"type", "1"}, {"title", "答题奖励"}, {"fund", "+0.30"}, {"at", 1797150000000}}}}}
             .dump()},
        {"wallet", Json{{"made",
                         {{{"id", "W9100"}, {"realName", "王老明"}, {"account", "old@example.com"}, {"totalFee", "100"},
                           {"auditStatus", "0"}, {"createTime", "1797200000000"}}}}}
                       .dump()},
        // Each user's ids started at the same number.
        {std::string("wallet-") + kOwn,
         Json{{"made",
               {{{"id", "W9100"}, {"realName", "李四"}, {"account", "own@example.com"}, {"totalFee", "100"},
                 {"auditStatus", "0"}, {"createTime", "1797210000000"}}}}}
             .dump()},
        {"love-card", Json{{"orders",
                            {{"LC000001", {{"userId", "10001"}, {"totalFee", "1.00"}, {"paid", true}}},
                             {"LC000002", {{"userId", "10001"}, {"totalFee", "1.00"}, {"paid", false}}},
                             {"LC000003", {{"userId", "20002"}, {"totalFee", "1.00"}, {"paid", true}}}}},
                           {"paidOrder", {"LC000003", "LC000001"}},
                           {"count", 3}}
                          .dump()},
        {"clock", Json{{"firstStart", 1797299000}}.dump()},
    };
  }

  // A service started on a data directory that holds the files of an earlier version and no
  // database yet.
  void startOn(const std::map<std::string, std::string>& files) {
    forgetDatabase();
    for (const auto& [name, text] : files) std::ofstream(kept(name), std::ios::binary | std::ios::trunc) << text;
    std::filesystem::create_directories(folder() / "uploads");
    std::ofstream(folder() / "uploads" / kUploadKey, std::ios::binary) << "\x89PNG old picture";
    restart();
  }

  Json asUser(const std::string& phone, const std::string& token, const std::string& path) {
    return body(clientOf(phone, token).Get(path));
  }
  Json login(const std::string& phone, const std::string& password) {
    return body(client().Post("/api/user/authentication", "phoneNo=" + phone + "&password=" + password,
                              "application/x-www-form-urlencoded"));
  }
  Json registration(const std::string& phone) {
    return body(client().Post("/api/user/registration", "phoneNo=" + phone + "&validcode=1234&password=abc123",
                              "application/x-www-form-urlencoded"));
  }
  // "title fund" of each trading record of `phone`, newest first.
  std::vector<std::string> records(const std::string& phone, const std::string& token) {
    std::vector<std::string> out;
    const Json funds = asUser(phone, token, "/v2/api/payment/user/funds?fundType=")["data"]["funds"];
    for (const auto& month : funds) {
      for (const auto& row : month["fundsDatas"]) out.push_back(row["title"].get<std::string>() + " " + row["fund"].get<std::string>());
    }
    return out;
  }

  // What the imported data directory reads as.
  void expectImported() {
    // The seeded user: its password, token, record and picture of before.
    const Json seeded = login(kSeeded, "seeded9");
    ASSERT_EQ(seeded["status"], 1) << seeded.dump();
    EXPECT_EQ(login(kSeeded, "demo1234")["status"], 0);
    EXPECT_EQ(seeded["data"]["token"], "seeded-token-2");
    EXPECT_EQ(seeded["data"]["user"]["name"], "王老明");
    EXPECT_EQ(seeded["data"]["user"]["id"], "10001");
    EXPECT_EQ(seeded["data"]["user"]["income"], 2124500 + 50);
    const std::string head = seeded["data"]["user"]["head"];
    EXPECT_EQ(head.rfind("http://127.0.0.1:", 0), 0u) << head;
    EXPECT_EQ(head.substr(head.find("/demo/")), std::string("/demo/uploads/") + kUploadKey);
    auto picture = unsignedClient().Get(std::string("/demo/uploads/") + kUploadKey);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, "\x89PNG old picture");
    // Its purse, its movements since the seed beside the seeded ones, its withdrawals.
    const Json summary = asUser(kSeeded, "seeded-token-2", "/v2/api/account/summary")["data"];
    EXPECT_EQ(summary["balance"], 1870000);
    EXPECT_EQ(asUser(kSeeded, "seeded-token-2", "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["data"]["ovbBalance"], "80");
    const auto seededRecords = records(kSeeded, "seeded-token-2");
    // The seed's 28 and the two kept.
    ASSERT_EQ(seededRecords.size(), 30u);
    EXPECT_EQ(seededRecords[0], "提现 -100.00");
    EXPECT_EQ(seededRecords[1], "答题奖励 +0.50");
    const Json history = asUser(kSeeded, "seeded-token-2", "/v2/api/payment/user/withdrawal/history?pageNumber=1")["data"]["content"];
    ASSERT_EQ(history.size(), 10u);
    EXPECT_EQ(history[0]["id"], "W9100");
    EXPECT_EQ(history[1]["id"], "W9000");
    EXPECT_EQ(asUser(kSeeded, "seeded-token-2", "/v2/api/payment/user/withdrawal?tradeOrderNo=W9100")["data"]["thirdPartyAccount"],
              "old@example.com");
    EXPECT_EQ(asUser(kSeeded, "seeded-token-2", "/v2/api/payment/user/thridpart/account/last-time")["data"]["lastTimeThirdPartyAccount"],
              "old@example.com");

    // The user every other user's file held, and the one with a file of its own.
    const Json earlier = login(kEarlier, "old123");
    ASSERT_EQ(earlier["status"], 1) << earlier.dump();
    EXPECT_EQ(earlier["data"]["token"], "earlier-token");
    EXPECT_EQ(earlier["data"]["user"]["name"], "老用户");
    EXPECT_EQ(earlier["data"]["user"]["id"], "20001");
    EXPECT_EQ(asUser(kEarlier, "earlier-token", "/v2/api/account/summary")["data"]["balance"], 0);
    const Json own = login(kOwn, "own456");
    ASSERT_EQ(own["status"], 1) << own.dump();
    EXPECT_EQ(own["data"]["user"]["id"], "20002");
    EXPECT_EQ(asUser(kOwn, "own-token", "/v2/api/user/getRealAuthentication")["data"]["realName"], "李四");
    EXPECT_EQ(asUser(kOwn, "own-token", "/v2/api/account/summary")["data"]["balance"], 30);
    EXPECT_EQ(records(kOwn, "own-token"), std::vector<std::string>{"答题奖励 +0.30"});
    // Its withdrawal had the seeded user's id: it reads under an id of its own.
    const Json ownHistory = asUser(kOwn, "own-token", "/v2/api/payment/user/withdrawal/history?pageNumber=1")["data"]["content"];
    ASSERT_EQ(ownHistory.size(), 1u);
    EXPECT_NE(ownHistory[0]["id"], "W9100");
    EXPECT_EQ(asUser(kOwn, "own-token", "/v2/api/payment/user/withdrawal?tradeOrderNo=" + ownHistory[0]["id"].get<std::string>())["data"]["realName"],
              "李四");
    EXPECT_EQ(asUser(kOwn, "own-token", "/v2/api/payment/user/withdrawal?tradeOrderNo=W9100")["status"], 0);

    // The love-card orders, the paid ones in the order they were paid, each its user's.
    const Json cards = pageCall("GET", "/app/lovecard/summary", "", kSeeded, "seeded-token-2")["data"];
    EXPECT_EQ(cards["count"], 1);
    EXPECT_EQ(cards["records"][0]["orderNo"], "LC000001");
    EXPECT_EQ(pageCall("GET", "/app/lovecard/summary", "", kOwn, "own-token")["data"]["records"][0]["orderNo"], "LC000003");
    // The first start dates the orders still open.
    EXPECT_EQ(asUser(kSeeded, "seeded-token-2", "/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["data"]["createTime"],
              std::to_string((1797299000LL - 1285 * 60) * 1000));
  }
};

TEST_F(DemoUsersImportTest, AnEarlierVersionsFilesAreImportedOnceAndReadAsBefore) {
  const auto files = oldFiles();
  startOn(files);
  expectImported();

  // New ids and numbers go on past every one given before.
  const Json made = registration("13600136000");
  ASSERT_EQ(made["status"], 1) << made.dump();
  EXPECT_EQ(made["data"]["user"]["id"], "20005");
  useSeededToken("seeded-token-2");
  EXPECT_EQ(pageCall("POST", "/app/lovecard/order", R"({"userid":"1"})")["data"]["orderNo"],
            "LC000004");

  // Imported once: what is done since stays, and the files of before are read no more.
  ASSERT_EQ(putForm("/api/user/withdrawal", "amount=10000&name=x&account=new%40example.com")["status"], 1);
  ASSERT_EQ(putForm("/api/user/person", "name=%E6%96%B0%E5%90%8D")["status"], 1);
  restart();
  EXPECT_EQ(balance(), 1860000);
  EXPECT_EQ(records(kSeeded, "seeded-token-2").size(), 31u);
  EXPECT_EQ(login(kSeeded, "seeded9")["data"]["user"]["name"], "新名");
  EXPECT_EQ(login("13600136000", "abc123")["status"], 1);
  // The files are moved out of the way untouched.
  for (const auto& [name, text] : files) {
    EXPECT_EQ(read(keptBefore(name)), text) << name;
    EXPECT_FALSE(std::filesystem::exists(kept(name))) << name;
  }
  EXPECT_EQ(read(folder() / "before-database" / "uploads" / kUploadKey), "\x89PNG old picture");
}

// A file of before that cannot be used is left out and left as it is: its part starts from the
// seed, the rest is imported, and the service starts.
TEST_F(DemoUsersImportTest, AFileOfBeforeThatCannotBeUsedCostsOnlyWhatItHeld) {
  struct Case {
    const char* file;
    std::string text;
    const char* what;  // what reads as seeded then
  };
  const Case cases[] = {
      {"purse", R"({"balanceFen": 1e300, "movements": []})", "purse"},
      {"purse", R"({"balanceFen": 100, "movements": [{"type": "1", "title": "t", "fund": "+1", "at": "x"}]})", "purse"},
      {"purse", "\x01 not json", "purse"},
      {"account", "[]", "account"},
      {"users", R"({"users": {"13700137000": {"passwordDigest": 7}}, "nextId": 20003})", "users"},
      {"wallet", R"({"made": [{"id": 1, "realName": "x", "totalFee": "1", "auditStatus": "0", "createTime": "1"}]})", "wallet"},
      {"love-card", R"({"orders": {}, "paidOrder": [], "count": -9.3e18})", "love-card"},
      {"love-card", R"({"orders": {"L1": {"userId": 1, "totalFee": "1", "paid": true}}, "paidOrder": [], "count": 0})", "love-card"},
      {"clock", R"({"firstStart": 12})", "clock"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ": " + c.text);
    auto files = oldFiles();
    files[c.file] = c.text;
    ::testing::internal::CaptureStderr();
    startOn(files);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(kept(c.file).string()), std::string::npos) << said;
    const std::string what = c.what;
    if (what == "account") {
      // The seeded user's password went with its file: a reset gives it one.
      EXPECT_EQ(login(kSeeded, "demo1234")["status"], 0);
      EXPECT_EQ(login(kSeeded, "seeded9")["status"], 0);
      ASSERT_EQ(putForm("/api/user/forgetpw", std::string("phoneNo=") + kSeeded + "&password=seeded9&validcode=1234")["status"], 1);
    }
    const Json seeded = login(kSeeded, "seeded9");
    ASSERT_EQ(seeded["status"], 1) << seeded.dump();
    useSeededToken(seeded["data"]["token"]);
    EXPECT_EQ(balance(), what == "purse" ? 1880000 : 1870000);
    EXPECT_EQ(login(kEarlier, "old123")["status"], what == "users" ? 0 : 1);
    EXPECT_EQ(login(kOwn, "own456")["status"], 1);
    EXPECT_EQ(data("/v2/api/payment/user/withdrawal/history?pageNumber=1")["content"][0]["id"],
              what == "wallet" ? "W9000" : "W9100");
    EXPECT_EQ(pageCall("GET", "/app/lovecard/summary?userid=1")["data"]["count"], what == "love-card" ? 0 : 1);
    const Json open = data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002");
    EXPECT_NE(open["createTime"] == std::to_string((1797299000LL - 1285 * 60) * 1000), what == "clock") << open.dump();
    EXPECT_EQ(read(keptBefore(c.file)), c.text);
    EXPECT_FALSE(std::filesystem::exists(keptBefore(c.file).string() + ".damaged"));
  }
}

// An account that cannot be read: the import names the file that held it, and the number stays its
// user's, with every record kept under it: no new registration takes it, and a password reset
// brings it back. Also when the only trace of the account is the user's other files.
TEST_F(DemoUsersImportTest, AUserWhoseAccountCannotBeReadKeepsItsNumberAndItsRecords) {
  const std::string ownAccount = std::string("account-") + kOwn;
  const struct {
    const char* what;
    bool ownFileCut;      // else gone, with "users.json" cut short
    const char* named;    // the file said to be damaged
  } cases[] = {
      {"its own file cut short", true, "account-13900139000"},
      {"its own file gone and the shared one cut short", false, "users"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto files = oldFiles();
    if (c.ownFileCut) {
      files[ownAccount] = files[ownAccount].substr(0, files[ownAccount].size() / 2);
    } else {
      files.erase(ownAccount);
      files["users"] = files["users"].substr(0, files["users"].size() / 2);
    }
    files[std::string("ad-detail-") + kOwn] = R"({"answered": [], "liked": ["101", "102"], "followedShops": [], "orders": {}})";
    ::testing::internal::CaptureStderr();
    startOn(files);
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_NE(said.find(kept(c.named).string()), std::string::npos) << said;
    if (c.ownFileCut) EXPECT_NE(said.find("the account of " + std::string(kOwn) + " keeps its number"), std::string::npos) << said;

    const Json refused = login(kOwn, "own456");
    EXPECT_EQ(refused["status"], 0);
    EXPECT_EQ(refused["message"], "该账号的密码已失效，请通过忘记密码重设");
    const Json taken = registration(kOwn);
    EXPECT_EQ(taken["status"], 0) << taken.dump();
    EXPECT_EQ(taken["message"], "该手机号已注册，请直接登录");
    EXPECT_EQ(login(kOwn, "abc123")["status"], 0);

    ASSERT_EQ(putForm("/api/user/forgetpw", std::string("phoneNo=") + kOwn + "&password=back789&validcode=1234")["status"], 1);
    const Json back = login(kOwn, "back789");
    ASSERT_EQ(back["status"], 1) << back.dump();
    const std::string token = back["data"]["token"];
    EXPECT_EQ(asUser(kOwn, token, "/v2/api/account/summary")["data"]["balance"], 30);
    EXPECT_EQ(records(kOwn, token), std::vector<std::string>{"答题奖励 +0.30"});
    EXPECT_EQ(body(clientOf(kOwn, token).Post("/v2/api/user/myself"))["data"]["interestAdNum"], "2");
    // The seeded user is as it was.
    EXPECT_EQ(login(kSeeded, "seeded9")["status"], 1);
  }
}

// A likes file cut short costs the likes alone, and says so; the account and its purse are read.
TEST_F(DemoUsersImportTest, ALikesFileCutShortCostsOnlyTheLikes) {
  auto files = oldFiles();
  files[std::string("ad-detail-") + kOwn] = R"({"answered": [], "liked": ["101", )";
  ::testing::internal::CaptureStderr();
  startOn(files);
  const std::string said = ::testing::internal::GetCapturedStderr();
  const std::string file = kept(std::string("ad-detail-") + kOwn).string();
  const std::size_t at = said.find(file);
  ASSERT_NE(at, std::string::npos) << said;
  const std::string line = said.substr(at, said.find('\n', at) - at);
  EXPECT_NE(line.find("the likes"), std::string::npos) << line;
  EXPECT_NE(line.find("the account and its other records are kept"), std::string::npos) << line;

  const Json own = login(kOwn, "own456");
  ASSERT_EQ(own["status"], 1) << own.dump();
  const std::string token = own["data"]["token"];
  EXPECT_EQ(asUser(kOwn, token, "/v2/api/account/summary")["data"]["balance"], 30);
  EXPECT_EQ(body(clientOf(kOwn, token).Post("/v2/api/user/myself"))["data"]["interestAdNum"], "0");
}

}  // namespace demo_users_import_test
