// The demo's users: a new number gets a code, registers and logs in, and starts as a new user
// (empty profile, no income, a wallet at zero, no real-name mark) while the seeded user keeps
// what it has; a request is the user's whose number its "ak" header names; one purse per user
// pays bills, goods and withdrawals; the age is the birthday's; a change the disk refused is not
// in effect. All of it outlasts a restart.
#include "devservice/DemoSupport.h"
#include "devservice/LocalService.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoClock.h"
#include "tests/support/DemoDay.h"
#include "tests/support/FullDisk.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace demo_users_test {

// This account is there at every start, with the password demo1234 until a test changes it, so no
// test has to register it first.
constexpr const char* kSeeded = "13800138000";
// A well-formed number that holds no account until a test registers it, so a test that needs this
// user calls registration first.
constexpr const char* kNew = "13900139000";

// The calls whose names end in As sign as the phone they are given, while the plain ones from the
// base, such as data, putForm and balance, act for the seeded user. A test that mixes the two
// kinds is comparing two users, so the choice of helper decides whose purse or profile a line
// reads.
class DemoUsersTest : public demotest::DemoServiceTest {
 protected:
  Json postFormAs(const std::string& phone, const std::string& path, const std::string& form = "") {
    return body(as(phone).Post(path, form, "application/x-www-form-urlencoded"));
  }
  Json putFormAs(const std::string& phone, const std::string& path, const std::string& form) {
    return body(as(phone).Put(path, form, "application/x-www-form-urlencoded"));
  }
  Json postJsonAs(const std::string& phone, const std::string& path, const Json& sent) {
    return body(as(phone).Post(path, sent.dump(), "application/json"));
  }

  // The reply goes through noteToken under this phone, so that later calls made as this user are
  // signed with the token the service gave. A test has to log in again after anything that ends
  // the token.
  Json login(const std::string& phone, const std::string& password) {
    return noteToken(phone, postForm("/api/user/authentication", "phoneNo=" + phone + "&password=" + password));
  }
  // Any test may call this without asking for a code first, since the service takes 1234 as it
  // stands. The default password abc123 is the one expectANewUserBeside logs in with, so a user
  // registered with another password cannot be passed to it.
  Json registration(const std::string& phone, const std::string& password = "abc123") {
    return noteToken(phone, postForm("/api/user/registration", "phoneNo=" + phone +
                                                                   "&recommendPhoneNo=&validcode=1234&password=" +
                                                                   password + "&appCode=Orvalo_iOS"));
  }
  // The user's own row of the earnings ranking.
  Json rankingRow(const std::string& phone) {
    // The row is found by its "mine" mark and not by name or number, because the list shows a
    // masked number or a name. With no such row the result is a null Json, which fails the
    // caller's comparison.
    const Json ranking = dataAs(phone, "/app/ranking/ranklist");
    for (const auto& row : ranking["list"]) {
      if (row["mine"] == true) return row;
    }
    return Json();
  }
  // For example, kept("users") is users.json in the folder demo-service of the data directory. One
  // test plants a file there, and another takes only the parent path to learn the folder.
  std::filesystem::path kept(const std::string& name) const {
    return foundation::UserDefaults::dataDirectory() / "demo-service" / (name + ".json");
  }

  // Whole years from 1990-01-01 to today, as the seeded birthday gives them.
  static std::string seededAge() {
    // Today is the test's start on the demo's clock, not the machine's. Taking the years apart is
    // exact only because the birthday is the first of January and so has passed on any day of the
    // year. Since tm_year counts from 1900, a value of 126 would give 126 + 1900 - 1990 = 36.
    const std::time_t now = static_cast<std::time_t>(demotest::kDemoTestStartMs / 1000);
    std::tm today{};
    localtime_r(&now, &today);
    return std::to_string(today.tm_year + 1900 - 1990);
  }

  // What a new user starts with, and what the seeded user keeps, asked of the service now.
  void expectANewUserBeside(const std::string& phone, const std::string& token) {
    SCOPED_TRACE(phone);
    const Json in = login(phone, "abc123");
    // ASSERT leaves this helper only, and the calling test goes on after it. The phone must be
    // registered with abc123 and must not have earned anything yet.
    ASSERT_EQ(in["status"], 1) << in.dump();
    // Logging in hands back the token that registration gave, even after a restart, so a login
    // does not end the sessions already open.
    EXPECT_EQ(in["data"]["token"], token);
    const Json user = in["data"]["user"];
    EXPECT_EQ(user["mobileNo"], phone);
    // Nothing is said in three ways here, and each is checked as such: the profile fields are
    // present as empty text, the income is the number 0, and the real-name mark is not in the
    // record at all.
    for (const char* key : {"sex", "birthday", "interests", "salary", "age", "name"}) EXPECT_EQ(user[key], "") << key;
    EXPECT_EQ(user["income"], 0);
    EXPECT_FALSE(user.contains("realAuthenticationId"));
    EXPECT_NE(user["id"], "10001");

    const Json summary = dataAs(phone, "/v2/api/account/summary");
    // The summary gives money as whole hundredths, the payment screens further down as text with
    // two decimals: the seeded user's 1880000 here is "18800.00" there.
    for (const char* key : {"balance", "accumulateIncomeSum", "todayIncomeSum", "belowIncomeSum", "accumulateBelowSum"}) {
      EXPECT_EQ(summary[key], 0) << key;
    }
    EXPECT_TRUE(dataAs(phone, "/v2/api/payment/user/funds?fundType=")["funds"].empty());
    EXPECT_TRUE(dataAs(phone, "/v2/api/payment/user/withdrawal/history?pageNumber=1")["content"].empty());
    EXPECT_TRUE(dataAs(phone, "/api/user/belowUsers1?p=1")["users"].empty());
    EXPECT_FALSE(dataAs(phone, "/v2/api/payment/user/thridpart/account/last-time").contains("lastTimeThirdPartyAccount"));
    // A user without a real-name check gets a failed answer here, not an empty record.
    EXPECT_EQ(getAs(phone, "/v2/api/user/getRealAuthentication")["status"], 0);
    EXPECT_EQ(postFormAs(phone, "/v2/api/user/myself")["data"]["authentication"], false);
    // Its own ranking row: the masked number and nothing earned.
    const std::string masked = phone.substr(0, 3) + "xxxx" + phone.substr(7);
    // Without a name of its own the row shows the first three and the last four digits, so
    // 13900139000 reads 139xxxx9000.
    EXPECT_EQ(rankingRow(phone)["name"], masked);
    EXPECT_EQ(rankingRow(phone)["income"], "0.00");
    // Another user's bill is none of its own; its own bill offers its own purse.
    EXPECT_EQ(getAs(phone, "/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["message"], "订单不存在");
    // Each call of this helper leaves one more unpaid order behind. Making an order moves no
    // money, so the zeros above still hold when the helper runs a second time after the restart.
    const Json order = postJsonAs(phone, "/v2/api/usertrade/order",
                                  {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}});
    const Json bill =
        dataAs(phone, "/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order["data"].value("id", std::string("none")));
    EXPECT_EQ(bill["balance"], "0.00");
    EXPECT_EQ(bill["ovbBalance"], "0");
    const Json goods = dataAs(phone, "/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301");
    EXPECT_EQ(goods["balance"], "0.00");
    EXPECT_EQ(goods["ovbBalance"], "0");

    // The seeded user is read last, after the new user's order and reads, to show that none of
    // them touched what he has.
    const Json seeded = login(kSeeded, "demo1234");
    ASSERT_EQ(seeded["status"], 1);
    EXPECT_EQ(seeded["data"]["token"], seededTokenNow());
    EXPECT_EQ(seeded["data"]["user"]["name"], "王小明");
    EXPECT_EQ(seeded["data"]["user"]["salary"], "3");
    EXPECT_EQ(seeded["data"]["user"]["income"], 2124500);
    EXPECT_EQ(dataAs(kSeeded, "/v2/api/account/summary")["balance"], 1880000);
    EXPECT_EQ(body(unsignedClient().Get("/v2/api/account/summary"))["code"], "AU100006")
        << "a call without \"ak\" is no user's";
    EXPECT_EQ(dataAs(kSeeded, "/v2/api/payment/user/withdrawal/history?pageNumber=1")["content"].size(), 10u);
    EXPECT_EQ(dataAs(kSeeded, "/api/user/belowUsers1?p=1")["users"].size(), 10u);
    EXPECT_EQ(rankingRow(kSeeded)["name"], "王小明");
  }
};

// The same checks run before and after the restart with the token from the registration, so both
// the account and its token have to come back from what was saved.
TEST_F(DemoUsersTest, ANewNumberRegistersLogsInAndStartsAsANewUserAlsoAfterARestart) {
  EXPECT_EQ(get(std::string("/v2/api/validcode/registuser/") + kNew + "/0")["status"], 1);
  const Json made = registration(kNew);
  ASSERT_EQ(made["status"], 1) << made.dump();
  EXPECT_EQ(made["message"], "注册成功");
  const std::string token = made["data"]["token"];
  EXPECT_FALSE(token.empty());
  EXPECT_NE(token, "demo-token-13800138000");
  EXPECT_EQ(made["data"]["user"]["mobileNo"], kNew);
  EXPECT_EQ(made["data"]["user"]["income"], 0);

  // A refused second registration must leave the account alone. For the seeded number it sends
  // abc123 as the password, yet the check further down still has to log him in with demo1234.
  for (const char* phone : {kNew, kSeeded}) {
    const Json again = registration(phone);
    EXPECT_EQ(again["status"], 0) << phone;
    EXPECT_EQ(again["message"], "该手机号已注册，请直接登录") << phone;
  }
  // This is the seeded user's password, so the refusal shows that a password is compared with the
  // account of the number sent and not with any account.
  EXPECT_EQ(login(kNew, "demo1234")["message"], "密码错误");
  expectANewUserBeside(kNew, token);

  restart();
  expectANewUserBeside(kNew, token);
}

TEST_F(DemoUsersTest, UsersKeptTogetherBeforeStillLogInAndEachChangesAloneAfterwards) {
  constexpr const char* kEarlier = "13700137000";
  constexpr const char* kLater = "13600136000";
  // Read as binary, so that the comparison further down is byte for byte.
  auto read = [](const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // Every other user in one file, as earlier versions of the demo kept them, on a data directory
  // with no database yet.
  const std::string together =
      Json{{"users",
            {{kEarlier,
              {{"passwordDigest", foundation::Crypto::md5Hex("orvalo-demo:old123")},
               {"token", "earlier-token"},
               {"user", {{"id", "20001"}, {"username", kEarlier}, {"name", "老用户"}}}}}}},
           {"nextId", 20002}}
          .dump();
  // The order matters: the database goes first, then the old file is written, and only then does
  // the service start, so that it finds the file and no database and imports it.
  forgetDatabase();
  { std::ofstream(kept("users"), std::ios::binary) << together; }
  // The stream that wrote the file was a temporary, closed at the end of its statement, so this
  // start reads the complete text.
  restart();
  // The file holds a digest of "orvalo-demo:old123", so the plain old123 logs in only if the
  // service still accepts digests made in that form.
  const Json earlier = login(kEarlier, "old123");
  ASSERT_EQ(earlier["status"], 1) << earlier.dump();
  EXPECT_EQ(earlier["data"]["user"]["name"], "老用户");

  const Json made = registration(kNew);
  ASSERT_EQ(made["status"], 1) << made.dump();
  // The file's nextId is carried over: 20001 is the earlier user, so the first number registered
  // after the import gets 20002.
  EXPECT_EQ(made["data"]["user"]["id"], "20002");
  // The earlier user's change is its own, and the file of before is moved out of the way untouched.
  EXPECT_EQ(putFormAs(kEarlier, "/api/user/password", "password=new789&oldPassword=old123")["status"], 1);
  // Compared after the password change, so it also shows that the change went to the database and
  // was not written into the old file.
  EXPECT_EQ(read(keptBefore("users")), together);
  restart();
  // If this restart imported the moved file once more, old123 would work again and new789 would
  // not.
  EXPECT_EQ(login(kEarlier, "new789")["status"], 1);
  EXPECT_EQ(login(kEarlier, "old123")["status"], 0);
  EXPECT_EQ(login(kNew, "abc123")["status"], 1);
  EXPECT_EQ(login(kSeeded, "demo1234")["status"], 1);
  // No id is given twice.
  const Json later = registration(kLater);
  ASSERT_EQ(later["status"], 1) << later.dump();
  // The counter goes on from where the last run left it: 20002 was given before the restart, so
  // this one is 20003.
  EXPECT_EQ(later["data"]["user"]["id"], "20003");
}

TEST_F(DemoUsersTest, ANumberTheScreensRefuseGetsNoCodeAndNoAccount) {
  // Each path breaks one thing in a request that is otherwise good: a number of five digits, a
  // last segment of 7 where 0 is accepted, and one segment too many.
  for (const char* path : {"/v2/api/validcode/registuser/12345/0", "/v2/api/validcode/registuser/13900139000/7",
                           "/v2/api/validcode/registuser/13900139000/0/1"}) {
    EXPECT_EQ(get(path)["status"], 0) << path;
  }
  EXPECT_EQ(postForm("/api/user/registration", "phoneNo=12345&validcode=1234&password=abc123")["status"], 0);
  // The number is good here and only the two-digit code is wrong. As it is kNew with abc123, the
  // login on the next line would succeed if this call had made an account after all.
  EXPECT_EQ(postForm("/api/user/registration", "phoneNo=13900139000&validcode=12&password=abc123")["status"], 0);
  EXPECT_EQ(login(kNew, "abc123")["status"], 0);
}

TEST_F(DemoUsersTest, AnUnknownNumberIsToldItIsNotRegisteredAndARegisteredOneResetsItsOwnPassword) {
  const std::string unknown = "13700137000";
  // The four calls run in the order written, while the number has no account: log-in, asking for a
  // code, checking it, and setting a new password.
  const Json refused[] = {
      login(unknown, "abc123"),
      get("/v2/api/validcode/forgetpw/" + unknown + "/0"),
      postForm("/v2/api/validcode/forgetpw/" + unknown, "validcode=1234"),
      putForm("/api/user/forgetpw", "phoneNo=" + unknown + "&password=abc123&validcode=1234"),
  };
  for (const Json& reply : refused) {
    EXPECT_EQ(reply["status"], 0) << reply.dump();
    // The text looked for means "not registered". It keeps this answer apart from the one for a
    // wrong password, which also has status 0.
    EXPECT_NE(reply["message"].get<std::string>().find("未注册"), std::string::npos) << reply.dump();
  }

  ASSERT_EQ(registration(kNew)["status"], 1);
  // The three steps of a reset in their order: ask for a code, have it checked, then send the new
  // password with the same code.
  EXPECT_EQ(get(std::string("/v2/api/validcode/forgetpw/") + kNew + "/0")["status"], 1);
  EXPECT_EQ(postForm(std::string("/v2/api/validcode/forgetpw/") + kNew, "validcode=4321")["status"], 1);
  EXPECT_EQ(putForm("/api/user/forgetpw", std::string("phoneNo=") + kNew + "&password=fresh7&validcode=4321")["status"], 1);
  // Its own password changes, with its own log-in (the reset ended the token it had).
  ASSERT_EQ(login(kNew, "fresh7")["status"], 1);
  // The old password has to be this user's current one. The seeded user's demo1234 is refused, and
  // only fresh7, set by the reset, lets the change through.
  EXPECT_EQ(putFormAs(kNew, "/api/user/password", "password=third8&oldPassword=demo1234")["status"], 0);
  EXPECT_EQ(putFormAs(kNew, "/api/user/password", "password=third8&oldPassword=fresh7")["status"], 1);
  restart();
  // Of the three passwords this user has had, only the last may work after the restart. The seeded
  // user's own must still work, and third8 must not open his account.
  EXPECT_EQ(login(kNew, "abc123")["status"], 0);
  EXPECT_EQ(login(kNew, "fresh7")["status"], 0);
  EXPECT_EQ(login(kNew, "third8")["status"], 1);
  EXPECT_EQ(login(kSeeded, "demo1234")["status"], 1);
  EXPECT_EQ(login(kSeeded, "third8")["status"], 0);
}

TEST_F(DemoUsersTest, ACodeRouteReadsTheWholeNumberSegment) {
  // The plain path is asked first, so that the refusals below come from what is added to it and
  // not from the number.
  ASSERT_EQ(get("/v2/api/validcode/forgetpw/13800138000/0")["status"], 1);
  // A well-formed number stands in each path, but followed by more than the route allows: further
  // segments, some of them "..", or a letter right after the digits. None may be read as a request
  // for the number it contains.
  for (const char* path : {"/v2/api/validcode/forgetpw/13800138000/../../registuser/13900000000/0",
                           "/v2/api/validcode/forgetpw/13800138000/0/x", "/v2/api/validcode/forgetpw/13800138000x/0",
                           "/v2/api/validcode/registuser/13900000000/../../forgetpw/13800138000/0"}) {
    const Json reply = get(path);
    EXPECT_EQ(reply["status"], 0) << path;
  }
  EXPECT_EQ(postForm("/v2/api/validcode/forgetpw/13800138000/../13900000000", "validcode=1234")["status"], 0);
  EXPECT_EQ(postForm("/v2/api/validcode/forgetpw/13800138000", "validcode=1234")["status"], 1);
}

TEST_F(DemoUsersTest, ACallNamingNoRegisteredNumberOrSignedWithAnotherTokenIsAnExpiredLogin) {
  const char* const kSummary = "/v2/api/account/summary";
  ASSERT_EQ(registration(kNew)["status"], 1);
  // The headers are put together here and sent by unsignedClient, so each call carries just what
  // its case names. The registration above has to come first, since tokens_.at throws when no
  // token is noted for the phone.
  const struct {
    const char* what;
    httplib::Headers headers;
  } cases[] = {
      {"an unregistered number", as("13700137000").headersFor({}, kSummary)},
      {"the seeded number signed with another user's token", as(kSeeded, tokens_.at(kNew)).headersFor({}, kSummary)},
      {"the seeded number signed with no token", as(kSeeded, std::string()).headersFor({}, kSummary)},
      {"a new number without a signature", {{"ak", as(kNew).headersFor({}, kSummary).find("ak")->second}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto reply = unsignedClient().Get(kSummary, c.headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 401);
    EXPECT_EQ(body(reply)["code"], "AU100006");
  }
  // The same path signed by its own user is answered with 200, so the refusals above are due to
  // the headers and not to the route.
  auto own = as(kNew).Get(kSummary);
  ASSERT_TRUE(own);
  EXPECT_EQ(own->status, 200);
}

TEST_F(DemoUsersTest, EachUserEarnsIntoItsOwnPurseAndAnswersForItself) {
  ASSERT_EQ(registration(kNew)["status"], 1);
  const Json earned = postFormAs(kNew, "/v2/api/advertising/interested?advertisingId=101&interest=2");
  ASSERT_EQ(earned["status"], 1) << earned.dump();
  // The reward is taken from the reply, and each later figure is compared with it, so the test
  // does not depend on how much the ad pays.
  const long long income = earned["data"]["income"];
  ASSERT_GT(income, 0);
  // A second answer to the same ad is refused. The single entry expected in the records below
  // shows that it was not paid either.
  EXPECT_EQ(postFormAs(kNew, "/v2/api/advertising/interested?advertisingId=101&interest=2")["status"], 0);
  EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/101")["interested"], "1");
  EXPECT_EQ(dataAs(kSeeded, "/v2/api/advertising/101")["interested"], "0");

  // The one set of checks runs before and after the restart, so the wallet, the income in the
  // profile and the record must agree both times.
  auto expectEarned = [&] {
    const Json summary = dataAs(kNew, "/v2/api/account/summary");
    EXPECT_EQ(summary["balance"], income);
    EXPECT_EQ(summary["accumulateIncomeSum"], income);
    EXPECT_EQ(summary["todayIncomeSum"], income);
    EXPECT_EQ(login(kNew, "abc123")["data"]["user"]["income"], income);
    const Json records = dataAs(kNew, "/v2/api/payment/user/funds?fundType=")["funds"];
    ASSERT_EQ(records.size(), 1u);
    ASSERT_EQ(records[0]["fundsDatas"].size(), 1u);
    EXPECT_EQ(records[0]["fundsDatas"][0]["title"], "答题奖励");
    EXPECT_EQ(dataAs(kSeeded, "/v2/api/account/summary")["balance"], 1880000);
  };
  expectEarned();
  restart();
  expectEarned();
  EXPECT_EQ(dataAs(kNew, "/v2/api/advertising/101")["interested"], "1");
  // The seeded user answers the same ad for itself.
  EXPECT_EQ(postFormAs(kSeeded, "/v2/api/advertising/interested?advertisingId=101&interest=2")["status"], 1);
}

// The wallet's income of today is what the user's trading records of the demo's today hold, for
// the seeded user as for a new one: nothing on a day without an income record, an answer's reward
// the day it is paid, and nothing again the next day, while the earnings since joining keep it.
TEST_F(DemoUsersTest, TodaysIncomeIsWhatTheRecordsOfTheDemosTodayHold) {
  ASSERT_EQ(registration(kNew)["status"], 1);
  // Fixes the demo's clock, so that the test can move it to the next day and to the last day of
  // the seeded records.
  demotest::DemoClockAt clock(demotest::kDemoTestStartMs);
  auto today = [&](const char* phone) { return dataAs(phone, "/v2/api/account/summary")["todayIncomeSum"]; };
  auto accumulated = [&](const char* phone) { return dataAs(phone, "/v2/api/account/summary")["accumulateIncomeSum"]; };
  // The seeded user's records are of days before the demo began.
  EXPECT_EQ(today(kSeeded), 0);
  EXPECT_EQ(today(kNew), 0);
  // Kept as the starting point, since the seeded user has earned before. Only the growth by one
  // reward is checked.
  const Json seededBefore = accumulated(kSeeded);
  for (const char* phone : {kSeeded, kNew}) {
    SCOPED_TRACE(phone);
    ASSERT_EQ(postFormAs(phone, "/v2/api/advertising/interested?advertisingId=101&interest=2")["status"], 1);
    // The reward for this ad is 5 hundredths, which is 0.05 in the text form.
    EXPECT_EQ(today(phone), 5);
  }
  EXPECT_EQ(accumulated(kSeeded), seededBefore.get<long long>() + 5);
  // A withdrawal is no income.
  ASSERT_EQ(putFormAs(kSeeded, "/api/user/withdrawal", "amount=10000&name=x&account=y")["status"], 1);
  EXPECT_EQ(today(kSeeded), 5);
  // Nor is the cash a cancelled goods order gives back, though its record of today adds it.
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment",
                               {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "5.00"}});
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  ASSERT_EQ(body(client().Delete("/v2/api/userProductTradeOrder/" + bought["data"].value("orderId", "")))["status"], 1);
  const Json records = dataAs(kSeeded, "/v2/api/payment/user/funds?fundType=1")["funds"];
  ASSERT_FALSE(records.empty());
  bool refunded = false;
  // The first group holds the newest records. The entry is found by a title that starts with the
  // word for refund and by its "+5.00", which proves that the cash was booked as an addition
  // before the income is read again.
  for (const Json& record : records[0]["fundsDatas"]) {
    refunded = refunded || (record.value("title", "").rfind("退款-", 0) == 0 && record.value("fund", "") == "+5.00");
  }
  EXPECT_TRUE(refunded) << records[0].dump();
  // If the refund counted as income, this would be 5 + 500 = 505.
  EXPECT_EQ(today(kSeeded), 5);
  // One day on in milliseconds. Today's sum falls to zero for both users, while the sum since
  // joining stays.
  clock.set(demotest::kDemoTestStartMs + 86400LL * 1000);
  for (const char* phone : {kSeeded, kNew}) EXPECT_EQ(today(phone), 0) << phone;
  EXPECT_EQ(accumulated(kSeeded), seededBefore.get<long long>() + 5);
  EXPECT_EQ(accumulated(kNew), 5);
  // The day the seeded records end, his answer's reward of that day.
  clock.set(devservice::kDemoSeedEndMs);
  // Setting the clock to another day changes the answer without any new record, so the sum has to
  // be worked out from the dates of the records and cannot be a running counter.
  EXPECT_EQ(today(kSeeded), 5);
}

TEST_F(DemoUsersTest, OnePurseIsSpentByABillAndAGoodsPurchaseAndShownByTheWallet) {
  EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["balance"], "18800.00");
  EXPECT_EQ(data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["balance"], "18800.00");

  // A bill of 50.00, 10.00 of it from the wallet cash; its rebate (1%) comes back.
  const std::string id =
      postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}})["data"]["id"];
  // The service works out how the bill is divided, and the payment below sends these same amounts
  // back to it.
  const Json split = data("/v2/api/userpay/order/calculatePayment/" + id + "?amount=50.00&balance=10.00&ovbBalance=0");
  ASSERT_EQ(split["userAccountDeduction"], "10.00");
  const Json paid = postJson("/v2/api/userpay/order/payment", {{"orderId", id}, {"ammout", "50.00"}, {"balance", "10.00"},
                                                               {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""},
                                                               {"thirdPaymentAmount", split["thirdPaymentAmount"]},
                                                               {"ovbDeduction", split["ovbDeduction"]},
                                                               {"userAccountDeduction", split["userAccountDeduction"]}});
  ASSERT_EQ(paid["status"], 1) << paid.dump();
  // The wallet covers only 10.00 of the 50.00, so the bill waits for the payment app. This notice
  // completes it and has to name the remaining amount as total_fee.
  postForm("/v2/api/userpay/order/notify",
           "out_trade_no=" + paid["data"]["orderNo"].get<std::string>() + "&trade_status=TRADE_SUCCESS&total_fee=" +
               paid["data"]["thirdPaymentAmount"].get<std::string>());
  // Goods 301 with 5.00 of the wallet cash.
  const Json bought = postJson("/v2/api/userProductPay/product/order/payment",
                               {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "5.00"}});
  ASSERT_EQ(bought["status"], 1) << bought.dump();
  EXPECT_EQ(bought["data"]["ovPaymentAmount"], "5.00");

  // In hundredths: 10.00 spent on the bill is 1000, the rebate of 1% on 50.00 is 50, and the cash
  // for the goods is 500. That leaves 1878550, the "18785.50" that both payment screens must show.
  const long long left = 1880000 - 1000 + 50 - 500;
  auto expectLeft = [&] {
    EXPECT_EQ(balance(), left);
    EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/9002")["balance"], "18785.50");
    EXPECT_EQ(data("/v2/api/userProductPay/product/order/readyToPayProductOrderDetail/301")["balance"], "18785.50");
  };
  expectLeft();
  restart();
  expectLeft();

  // A cancelled purchase gives its cash back to the same purse.
  EXPECT_EQ(body(client().Delete("/v2/api/userProductTradeOrder/" + bought["data"]["orderId"].get<std::string>()))["status"], 1);
  // The purchase was made before the restart, so the cancellation works on a saved order. The
  // purse is then at 1878550 + 500 = 1879050.
  EXPECT_EQ(balance(), left + 500);
}

TEST_F(DemoUsersTest, ANewUsersBillAndPurchaseSpendItsOwnPurse) {
  ASSERT_EQ(registration(kNew)["status"], 1);
  ASSERT_EQ(postFormAs(kNew, "/v2/api/advertising/interested?advertisingId=101&interest=2")["status"], 1);
  const long long earned = dataAs(kNew, "/v2/api/account/summary")["balance"];
  const std::string id = postJsonAs(kNew, "/v2/api/usertrade/order",
                                    {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}})["data"]["id"];
  const Json split = dataAs(kNew, "/v2/api/userpay/order/calculatePayment/" + id + "?amount=50.00&balance=10.00&ovbBalance=0");
  // The request asks for 10.00 from a purse that holds only the one reward, so the deduction is
  // cut to what is there. With a reward of 5 that is "0.05", while the seeded user's fuller purse
  // gives the whole 10.00.
  EXPECT_EQ(split["userAccountDeduction"], devservice::demoYuan(earned));
  // Goods with coins cannot be bought without coins, to the new user's own address.
  const Json address = postJsonAs(kNew, "/v2/api/usertrade/order/district",
                                  {{"receiverName", "李新"}, {"mobileNo", kNew}, {"district", "上海市 上海市 黄浦区"},
                                   {"detailAddress", "九江路1号"}, {"postcode", "200001"}});
  ASSERT_EQ(address["status"], 1) << address.dump();
  // The address is saved and no wallet cash is asked for, so the missing coins are what is left to
  // refuse. The seeded user can buy the same goods.
  EXPECT_EQ(postJsonAs(kNew, "/v2/api/userProductPay/product/order/payment",
                       {{"adId", "301"}, {"userDistrictId", address["data"]["id"]}, {"balance", "0"}})["message"],
            "O币余额不足");
  EXPECT_EQ(dataAs(kSeeded, "/v2/api/account/summary")["balance"], 1880000);
}

// A full disk: what the service answers as failed is not in effect, now or after a restart.
TEST_F(DemoUsersTest, AChangeTheDiskRefusedIsNotInEffect) {
  // The name "purse" serves only to reach the folder. The old data is removed and the disk set up
  // on that folder before the restart, so that the service opens its files there.
  const auto folder = kept("purse").parent_path();
  std::filesystem::remove_all(folder);
  testsupport::FullDisk disk(folder);
  restart();
  // (Not a precondition of the seeded user's cases.)
  EXPECT_EQ(registration(kNew)["status"], 1);
  // The order, like the registration above, is made while there is still room. The refused bill
  // below needs an order that exists, or it would fail for another reason.
  const std::string order =
      postJson("/v2/api/usertrade/order", {{"advertisingID", "101"}, {"shopID", "7"}, {"descp", ""}, {"title", ""}})["data"]["id"];

  disk.fill();
  // The calls are kept as functions so that they run in the loop, after the disk is full, and so
  // that a failure names the change it belongs to.
  struct Refused {
    const char* what;
    std::function<Json()> ask;
  };
  const Refused refused[] = {
      {"password change", [&] { return putForm("/api/user/password", "password=new123&oldPassword=demo1234"); }},
      {"password reset", [&] { return putForm("/api/user/forgetpw", std::string("phoneNo=") + kNew + "&password=new456&validcode=1234"); }},
      {"registration", [&] { return registration("13700137000"); }},
      {"profile edit", [&] { return putForm("/api/user/person", "name=%E5%B0%8F%E7%BA%A2&birthday=1995-12-25"); }},
      {"real-name check", [&] { return postJson("/v2/api/user/realAuthentication", {{"realName", "李四"}, {"idNumber", "110101199001014514"}}); }},
      {"answer", [&] { return postFormAs(kNew, "/v2/api/advertising/interested?advertisingId=101&interest=2"); }},
      {"bill", [&] {
         return postJson("/v2/api/userpay/order/payment", {{"orderId", order}, {"ammout", "10.00"}, {"balance", "10.00"},
                                                           {"ovbBalance", "0"}, {"chosenPrivilegeIds", ""},
                                                           {"thirdPaymentAmount", "0.00"}, {"ovbDeduction", "0"},
                                                           {"userAccountDeduction", "10.00"}});
       }},
      {"goods", [&] { return postJson("/v2/api/userProductPay/product/order/payment", {{"adId", "301"}, {"userDistrictId", "5001"}, {"balance", "5.00"}}); }},
  };
  for (const auto& r : refused) {
    const Json reply = r.ask();
    EXPECT_EQ(reply["status"], 0) << r.what << " on " << disk.how() << ": " << reply.dump();
    // Status 0 alone could also mean a wrong password or bad input. The message, which says that
    // saving failed, shows that each request was otherwise acceptable and got as far as the disk.
    EXPECT_EQ(reply["message"], "保存失败，请稍后重试") << r.what;
  }
  auto expectUnchanged = [&] {
    // Logging in still has to work on the full disk. Each old password is tried beside the refused
    // new one, so a change kept only in memory would show here.
    EXPECT_EQ(login(kSeeded, "demo1234")["status"], 1);
    EXPECT_EQ(login(kSeeded, "new123")["status"], 0);
    EXPECT_EQ(login(kNew, "abc123")["status"], 1);
    EXPECT_EQ(login(kNew, "new456")["status"], 0);
    EXPECT_EQ(login("13700137000", "abc123")["status"], 0);
    const Json user = login(kSeeded, "demo1234")["data"]["user"];
    EXPECT_EQ(user["name"], "王小明");
    EXPECT_EQ(user["birthday"], "1990-01-01");
    EXPECT_FALSE(user.contains("realAuthenticationId"));
    // The refused bill would have taken 1000 from this purse and the refused goods 500, so either
    // one taking effect changes the figure.
    EXPECT_EQ(balance(), 1880000);
    EXPECT_EQ(dataAs(kNew, "/v2/api/account/summary")["balance"], 0);
    // (Read from a list: opening the ad would add it to the new user's history, which a full
    // disk refuses.)
    const Json listed = dataAs(kNew, "/v2/api/advertising/selected_shop?shopId=7&pageNumber=1")["content"];
    // Without this check the loop below would pass on a list that lacks ad 101, having compared
    // nothing.
    ASSERT_TRUE(std::any_of(listed.begin(), listed.end(), [](const Json& ad) { return ad["id"] == "101"; }));
    for (const Json& ad : listed) {
      if (ad["id"] == "101") {
        EXPECT_EQ(ad["interested"], "0");
      }
    }
    // The order is still there and unpaid, so the refused payment did not mark it as paid.
    EXPECT_EQ(data("/v2/api/userpay/order/readyToPayTradeOrderDetail/" + order)["status"], "0");
    EXPECT_NE(data("/v2/api/userProductTradeOrder?pageNumber=1")["content"][0]["orderAmount"], "4.90");
  };
  expectUnchanged();
  // With room again and a fresh start, the same checks show that no refused change was held back
  // and written later.
  disk.empty();
  restart();
  expectUnchanged();
  // With room again, the password change holds.
  EXPECT_EQ(putForm("/api/user/password", "password=new123&oldPassword=demo1234")["status"], 1);
  EXPECT_EQ(login(kSeeded, "new123")["status"], 1);
}

TEST_F(DemoUsersTest, TheAgeIsTheBirthdaysEverywhere) {
  EXPECT_EQ(login(kSeeded, "demo1234")["data"]["user"]["age"], seededAge());
  // This edit sends a name and no birthday, so the saved birthday has to survive it for the age to
  // stay the same.
  const Json saved = putForm("/api/user/person", "name=x");
  EXPECT_EQ(saved["data"]["user"]["age"], seededAge());
  ASSERT_EQ(registration(kNew)["status"], 1);
  // The birthday is sent as 2000-1-1, without leading zeros, and has to be understood all the
  // same.
  const Json wizard = body(as(kNew).Put("/api/user/person", "sex=1&birthday=2000-1-1&interests=3&salary=2",
                                        "application/x-www-form-urlencoded"));
  ASSERT_EQ(wizard["status"], 1);
  // Both birthdays are the first of January and lie ten years apart, so the second age is the
  // first less 10 on any day.
  const std::string age = std::to_string(std::stoi(seededAge()) - 10);
  EXPECT_EQ(wizard["data"]["user"]["age"], age);
  EXPECT_EQ(wizard["data"]["user"]["sex"], "1");
  restart();
  EXPECT_EQ(login(kSeeded, "demo1234")["data"]["user"]["age"], seededAge());
  EXPECT_EQ(login(kNew, "abc123")["data"]["user"]["age"], age);
  EXPECT_EQ(login(kNew, "abc123")["data"]["user"]["interests"], "3");
}

TEST_F(DemoUsersTest, ARealNameCheckNamesTheCheckedNameInTheUsersRecord) {
  ASSERT_EQ(registration(kNew)["status"], 1);
  const Json checked =
      postJsonAs(kNew, "/v2/api/user/realAuthentication", {{"realName", "李四"}, {"idNumber", "110101199001014514"}});
  ASSERT_EQ(checked["status"], 1) << checked.dump();
  // The record from a new log-in, the check itself and the profile page must all tell the same,
  // both before and after the restart.
  auto expectChecked = [&] {
    const Json user = login(kNew, "abc123")["data"]["user"];
    EXPECT_EQ(user["realName"], "李四");
    EXPECT_EQ(user["realAuthenticationId"], 1);
    const Json held = dataAs(kNew, "/v2/api/user/getRealAuthentication");
    EXPECT_EQ(held["realName"], "李四");
    // The first six and the last four of the eighteen characters stay readable, and the eight
    // between them, 19900101 here, become stars.
    EXPECT_EQ(held["idNumber"], "110101********4514");
    EXPECT_EQ(postFormAs(kNew, "/v2/api/user/myself")["data"]["authentication"], true);
    // The seeded user is not checked by it.
    EXPECT_EQ(postFormAs(kSeeded, "/v2/api/user/myself")["data"]["authentication"], false);
    EXPECT_FALSE(login(kSeeded, "demo1234")["data"]["user"].contains("realName"));
  };
  expectChecked();
  restart();
  expectChecked();
}

}  // namespace demo_users_test
