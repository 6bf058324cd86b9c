// The demo's love-card routes: pages only from the demo's own folder, orders only of the user who
// signed them, and the payment notice that puts an order among that user's paid ones.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace demolovecardtest {

class DemoLoveCardTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string error;
    ASSERT_TRUE(service().installDemo(&error)) << error;
  }
  httplib::Client client() {
    httplib::Client c("127.0.0.1", service().port());
    c.set_keep_alive(false);
    return c;
  }
  Json data(const httplib::Result& result) {
    if (!result) return Json();
    auto body = foundation::parseJson(result->body);
    return body && body->is_object() ? *body : Json();
  }
  Json order(const httplib::Headers& headers, const std::string& userId) {
    return data(client().Post("/app/lovecard/order", headers, Json{{"userid", userId}, {"totalFee", "1.00"}}.dump(),
                              "application/json"));
  }
  Json summary(const httplib::Headers& headers, const std::string& userId) {
    return data(client().Get("/app/lovecard/summary?userid=" + userId, headers));
  }
};

TEST_F(DemoLoveCardTest, PagesComeOnlyFromTheLoveCardFolder) {
  for (const char* page : {"/app/lovecard/index.html", "/app/lovecard/records.html"}) {
    auto result = client().Get(page);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200) << page;
    EXPECT_EQ(result->get_header_value("Content-Type"), "text/html; charset=utf-8");
  }
  for (const char* target : {"/app/lovecard/../realname.json", "/app/lovecard/..%2Frealname.json",
                             "/app/lovecard/", "/app/lovecard/missing.html", "/app/lovecard/index.htm"}) {
    auto result = client().Get(target);
    ASSERT_TRUE(result);
    EXPECT_NE(result->status, 200) << target;
  }
}

// An order is the signed user's, whatever user its body names, and the summary lists the signed
// user's paid orders, whatever user its address names: headers that no user's token made (or
// none) are no user's.
TEST_F(DemoLoveCardTest, AnOrderIsTheSignersAndIsPaidByItsNotice) {
  // The pages' calls carry the headers the app signs over one text for them.
  const std::string seededToken = demotest::seededToken(service().port());
  ASSERT_FALSE(seededToken.empty());
  const httplib::Headers seeded = demotest::signedAs(demotest::kSeededPhone, seededToken, "webTest");
  for (const httplib::Headers& nobody : {httplib::Headers{}, httplib::Headers{{"ak", "x"}, {"signature", "y"}}}) {
    EXPECT_EQ(order(nobody, "10001")["code"], "AU100006");
    EXPECT_EQ(summary(nobody, "10001")["code"], "AU100006");
  }

  Json reply = order(seeded, "");
  ASSERT_EQ(reply["status"], 1) << reply.dump();
  const std::string number = reply["data"]["orderNo"];
  EXPECT_EQ(reply["data"]["returnUrl"], url("/app/lovecard/notify"));
  EXPECT_EQ(reply["data"]["totalFee"], "1.00");
  EXPECT_EQ(summary(seeded, "10001")["data"]["count"], 0);

  auto notify = [&](const std::string& id, const std::string& status, const std::string& fee = "1.00") {
    auto result = client().Post("/app/lovecard/notify", httplib::Params{{"out_trade_no", id}, {"trade_status", status}, {"total_fee", fee}});
    return result ? result->body : std::string();
  };
  EXPECT_EQ(notify(number, "WAIT_BUYER_PAY"), "fail");
  EXPECT_EQ(notify("LC999999", "TRADE_SUCCESS"), "fail");
  // A payment of another sum than the card's pays nothing.
  EXPECT_EQ(notify(number, "TRADE_SUCCESS", "0.01"), "fail");
  EXPECT_EQ(notify(number, "TRADE_SUCCESS", ""), "fail");
  EXPECT_EQ(summary(seeded, "10001")["data"]["count"], 0);
  EXPECT_EQ(notify(number, "TRADE_SUCCESS"), "success");
  EXPECT_EQ(notify(number, "TRADE_SUCCESS"), "success");  // a repeated notice counts once

  Json mine = summary(seeded, "20001")["data"];
  EXPECT_EQ(mine["count"], 1);
  EXPECT_EQ(mine["total"], "1.00");
  EXPECT_EQ(mine["records"][0]["orderNo"], number);

  // A new user's order naming the seeded user is the new user's: only its own summary lists it,
  // and only it reads the order's state.
  const std::string other = "15012345678";
  const Json made = data(client().Post("/api/user/registration",
                                       "phoneNo=" + other + "&validcode=1234&password=abc123&appCode=Orvalo_iOS",
                                       "application/x-www-form-urlencoded"));
  ASSERT_EQ(made["status"], 1) << made.dump();
  const std::string otherToken = made["data"]["token"];
  const httplib::Headers newUser = demotest::signedAs(other, otherToken, "webTest");
  const Json theirs = order(newUser, "10001");
  ASSERT_EQ(theirs["status"], 1) << theirs.dump();
  const std::string theirNumber = theirs["data"]["orderNo"];
  EXPECT_EQ(notify(theirNumber, "TRADE_SUCCESS"), "success");
  EXPECT_EQ(summary(seeded, "10001")["data"]["count"], 1);
  const Json own = summary(newUser, "10001")["data"];
  ASSERT_EQ(own["count"], 1) << own.dump();
  EXPECT_EQ(own["records"][0]["orderNo"], theirNumber);
  auto state = [&](const std::string& phone, const std::string& token, const std::string& tradeNo) {
    return data(demotest::SignedClient(service().port(), phone, token).Get("/v2/api/trade/order/status?tradeOrderNo=" + tradeNo));
  };
  EXPECT_EQ(state(other, otherToken, theirNumber)["data"]["status"], 1);
  EXPECT_EQ(state(demotest::kSeededPhone, seededToken, theirNumber)["status"], 0);
  EXPECT_EQ(state(other, otherToken, number)["status"], 0);
  EXPECT_EQ(state(demotest::kSeededPhone, seededToken, number)["data"]["status"], 1);
}

}  // namespace demolovecardtest
