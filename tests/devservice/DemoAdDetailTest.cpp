// The demo ads answer as a service that remembers the demo user's answers, likes, follows and
// orders, and serve their own pictures.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "tests/devservice/DemoServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace demoaddetailtest {

// The whole demo, asked as the seeded user.
class DemoAdDetailTest : public demotest::DemoServiceTest {
 protected:
  // A call that got no response is recorded as a failure and gives null, so the test goes on
  // without dereferencing an empty result. ASSERT_TRUE could not stand here, as its bare return
  // does not compile in a function that returns a value.
  Json envelope(const httplib::Result& result) {
    EXPECT_TRUE(result);
    if (!result) return Json();
    return Json::parse(result->body);
  }
  // Asks the service again on each call, so a check after a post or delete reads what the service
  // kept.
  Json ad(const std::string& id) { return envelope(client().Get("/v2/api/advertising/" + id))["data"]; }
};

TEST_F(DemoAdDetailTest, OnlyTheRightAnswerEarnsAndOnlyOnce) {
  EXPECT_EQ(ad("101")["interested"], "0");
  EXPECT_EQ(ad("101")["image"], baseURL() + "/demo/addetail/ad-101.png");
  EXPECT_FALSE(ad("101").contains("_answerIncome"));

  // A wrong answer does not use up the user's chance: the same ad still pays for option 2 below.
  Json wrong = envelope(client().Post("/v2/api/advertising/interested?advertisingId=101&interest=1"));
  EXPECT_EQ(wrong["status"], 0);
  EXPECT_EQ(wrong["message"], "答案错误");
  Json right = envelope(client().Post("/v2/api/advertising/interested?advertisingId=101&interest=2"));
  EXPECT_EQ(right["status"], 1);
  EXPECT_EQ(right["data"]["income"], 5);
  EXPECT_EQ(ad("101")["interested"], "1");
  // The right answer again, refused because this user has already been paid for it.
  Json again = envelope(client().Post("/v2/api/advertising/interested?advertisingId=101&interest=2"));
  EXPECT_EQ(again["status"], 0);
  Json welfare = envelope(client().Post("/v2/api/advertising/interested?advertisingId=103&interest=1"));
  EXPECT_EQ(welfare["status"], 0);
  Json unknown = envelope(client().Post("/v2/api/advertising/interested?advertisingId=999&interest=1"));
  EXPECT_EQ(unknown["status"], 0);
}

TEST_F(DemoAdDetailTest, LikesFollowsAndOrdersShowInTheAd) {
  // The like adds one to the count, 31 to 32, and taking it back returns it to 31.
  envelope(client().Post("/v2/api/advertising/favorited?advertisingId=102"));
  EXPECT_EQ(ad("102")["favorited"], "1");
  EXPECT_EQ(ad("102")["favoritedNum"], "32");
  // One call takes back several likes, their ids joined by commas.
  envelope(client().Delete("/v2/api/advertising/favorited?advertisingId=101,102"));
  EXPECT_EQ(ad("102")["favorited"], "0");
  EXPECT_EQ(ad("102")["favoritedNum"], "31");

  envelope(client().Put("/v2/api/shops/favorited/8"));
  EXPECT_EQ(ad("102")["favoritedShop"], "1");
  envelope(client().Delete("/v2/api/shops/favorited/8"));
  EXPECT_EQ(ad("102")["favoritedShop"], "0");

  // Before an order the key is absent, not empty.
  EXPECT_FALSE(ad("102").contains("relatedOrderId"));
  Json order = envelope(client().Post("/v2/api/usertrade/order",
                                      R"({"advertisingID":"102","descp":"","shopID":"8","title":""})",
                                      "application/json"));
  // Without this stop a refused order could pass the next check, since two missing ids are both
  // null and compare equal.
  ASSERT_TRUE(order["data"]["id"].is_string());
  EXPECT_EQ(ad("102")["relatedOrderId"], order["data"]["id"]);
}

TEST_F(DemoAdDetailTest, ServesOnlyItsOwnPictures) {
  auto picture = client().Get("/demo/addetail/ad-102.png");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
  // A PNG file starts with the byte 0x89 and then these three letters, hence the offset of 1.
  EXPECT_EQ(picture->body.substr(1, 3), "PNG");
  // %2F decodes to a slash, so the first two paths both name a file one folder up; the last two
  // name no picture.
  for (const char* path : {"/demo/addetail/..%2Faddetail.json", "/demo/addetail/../addetail.json",
                           "/demo/addetail/ad-999.png", "/demo/addetail/AD.png"}) {
    auto refused = client().Get(path);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 404) << path;
  }
}

}  // namespace demoaddetailtest
