// The demo's love-card routes: pages only from the demo's own folder, orders only for signed
// requests of a user, and the payment notice that puts an order among the user's paid ones.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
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
  Json summary(const std::string& userId) { return data(client().Get("/app/lovecard/summary?userid=" + userId))["data"]; }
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

TEST_F(DemoLoveCardTest, ASignedOrderIsPaidByItsNotice) {
  EXPECT_EQ(order({}, "10001")["status"], 0);
  const httplib::Headers signedHeaders = {{"ak", "x"}, {"signature", "y"}};
  EXPECT_EQ(order(signedHeaders, "")["status"], 0);

  Json reply = order(signedHeaders, "10001");
  ASSERT_EQ(reply["status"], 1) << reply.dump();
  const std::string number = reply["data"]["orderNo"];
  EXPECT_EQ(reply["data"]["returnUrl"], url("/app/lovecard/notify"));
  EXPECT_EQ(reply["data"]["totalFee"], "1.00");
  EXPECT_EQ(summary("10001")["count"], 0);

  auto notify = [&](const std::string& id, const std::string& status) {
    auto result = client().Post("/app/lovecard/notify", httplib::Params{{"out_trade_no", id}, {"trade_status", status}});
    return result ? result->body : std::string();
  };
  EXPECT_EQ(notify(number, "WAIT_BUYER_PAY"), "fail");
  EXPECT_EQ(notify("LC999999", "TRADE_SUCCESS"), "fail");
  EXPECT_EQ(notify(number, "TRADE_SUCCESS"), "success");
  EXPECT_EQ(notify(number, "TRADE_SUCCESS"), "success");  // a repeated notice counts once

  Json mine = summary("10001");
  EXPECT_EQ(mine["count"], 1);
  EXPECT_EQ(mine["total"], "1.00");
  EXPECT_EQ(mine["records"][0]["orderNo"], number);
  EXPECT_EQ(summary("10002")["count"], 0);
}

}  // namespace demolovecardtest
