// The demo takes an ad release of the shop's owner that names its shop, title, picture and a
// numeric cap, and lists the new ad first among that shop's ads waiting for audit.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace demoadreleasetest {

class DemoAdReleaseTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // The users, who sign the releases of their shops.
    devservice::installDemoProfile(service());
    devservice::installDemoAdRelease(service());
  }
  Json send(const std::string& method, const std::string& path, const Json& body = Json()) {
    const demotest::SignedClient owner = demotest::signedAsSeeded(service().port());
    auto result = method == "POST" ? owner.Post(path, body.dump(), "application/json") : owner.Get(path);
    EXPECT_TRUE(result);
    return result ? Json::parse(result->body) : Json();
  }
  static Json release() {
    return Json{{"shopId", "201"}, {"title", "开业大吉"}, {"image", "upload-abc"}, {"maxInterestNum", "100"},
                {"startDate", "2026-12-01"}, {"endDate", "2026-12-08"}, {"promotionEndDate", ""},
                {"matchInterests", {"1", "4"}}, {"type", 0}, {"preId", nullptr}};
  }
};

TEST_F(DemoAdReleaseTest, AReleasedAdWaitsForAuditInItsShop) {
  Json taken = send("POST", "/v2/api/advertising", release());
  EXPECT_EQ(taken["status"], 1);
  Json list = send("GET", "/api/shop/advertisings/audit_reject?shop=201&p=1&ps=6");
  const Json& ads = list["data"]["ads"];
  ASSERT_FALSE(ads.empty());
  EXPECT_EQ(ads[0]["id"], taken["data"]["id"]);
  EXPECT_EQ(ads[0]["title"], "开业大吉");
  EXPECT_EQ(ads[0]["auditStatus"], "0");
  EXPECT_EQ(ads[0]["image"], baseURL() + "/demo/uploads/upload-abc");
  EXPECT_EQ(ads[0]["matchInterests"], "5");
  EXPECT_EQ(ads[0]["startEndDate"], "2026.12.01-2026.12.08");
  EXPECT_EQ(ads[0]["promotionEndDate"], "");
  // Other shops and later pages do not show it.
  for (const char* query : {"shop=202&p=1", "shop=201&p=2"}) {
    const Json page = send("GET", std::string("/api/shop/advertisings/audit_reject?") + query);
    for (const auto& ad : page["data"]["ads"]) {
      EXPECT_NE(ad["id"], taken["data"]["id"]) << query;
    }
  }
}

TEST_F(DemoAdReleaseTest, IncompleteReleasesAreRefused) {
  struct Case {
    const char* key;
    Json value;
  } cases[] = {{"shopId", ""}, {"title", nullptr}, {"image", ""}, {"maxInterestNum", "100abc"}, {"maxInterestNum", nullptr}};
  for (const Case& c : cases) {
    Json body = release();
    body[c.key] = c.value;
    EXPECT_EQ(send("POST", "/v2/api/advertising", body)["status"], 0) << c.key << " " << c.value.dump();
  }
  EXPECT_EQ(send("POST", "/v2/api/advertising", Json("not an object"))["status"], 0);
}

}  // namespace demoadreleasetest
