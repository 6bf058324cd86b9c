// The demo takes an ad release of the shop's owner that names its shop, title, picture and a
// numeric cap, and lists the new ad first among that shop's ads waiting for audit.
#include "devservice/DemoRoutes.h"
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/DemoSigning.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <mutex>
#include <string>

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
    return Json{{"shopId", "201"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"image", "upload-abc"}, {"maxInterestNum", "100"},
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


// A released ad's picture is the service's: it shows, and answers, at the address the service runs
// on after a start on another port, however the release named it (an upload's key, or a
// re-publish's address that an earlier start gave) and also where an earlier version kept it as
// an address on its own port. A picture elsewhere stays as it was sent.
class DemoAdReleasePictureTest : public demotest::DemoServiceTest {
 protected:
  // The ad's picture in its shop's audit list, the one list that shows an ad waiting for audit.
  Json listed(const std::string& id) {
    for (const auto& ad : items("/api/shop/advertisings/audit_reject?shop=201&p=1&ps=6", "ads")) {
      if (ad.value("id", "") == id) return ad;
    }
    return Json();
  }
};

TEST_F(DemoAdReleasePictureTest, AReleasedAdsPictureAnswersAtTheAddressOfALaterStart) {
  const std::string bytes = "\xFF\xD8\xFF the ad's picture";
  auto uploaded = unsignedClient().Post("/", httplib::MultipartFormDataItems{{"token", uploadToken(), "", ""},
                                                                            {"file", bytes, "a.jpg", "image/jpeg"}});
  ASSERT_TRUE(uploaded && uploaded->status == 200);
  const std::string key = body(uploaded).value("key", "");
  ASSERT_FALSE(key.empty()) << uploaded->body;
  const std::string path = "/demo/uploads/" + key;
  const std::string before = "http://127.0.0.1:" + std::to_string(port()) + path;
  const std::string elsewhere = "http://pictures.example.com/ad.jpg";
  auto release = [&](const std::string& image, const std::string& preId) {
    Json sent{{"shopId", "201"}, {"title", "开业大吉"}, {"descp", "全场八折"}, {"image", image}, {"maxInterestNum", "100"}, {"startDate", "2026-12-01"},
              {"endDate", "2026-12-08"}, {"matchInterests", Json::array()}, {"type", 0}, {"preId", preId}};
    const Json taken = postJson("/v2/api/advertising", sent);
    EXPECT_EQ(taken["status"], 1) << taken.dump();
    return taken["data"].value("id", "");
  };
  struct Case {
    const char* what;
    std::string id;
    bool served;  // the service's picture: on the address it runs on; otherwise as it was sent
  };
  // Answers for four releases: 周末亲子套餐 taken down gives its 380 unused back to the shop's 120.
  auto removed = client().Delete("/api/shop/advertising/303");
  ASSERT_TRUE(removed && body(removed)["status"] == 1);
  const std::string first = release(key, "");
  const Case cases[] = {
      {"released with the key of its upload", first, true},
      {"re-published with the address a start gave it", release(before, first), true},
      {"kept by an earlier version as an address on its port", release(key, ""), true},
      {"re-published with a picture elsewhere", release(elsewhere, first), false},
  };
  // The earlier version kept the address the release reached.
  {
    devservice::DemoStore& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto row = store.prepare("SELECT record FROM released_ads WHERE id = :id");
    ASSERT_TRUE(row.bind(":id", std::stoll(cases[2].id)).first());
    Json record = row.json(0);
    record["image"] = record["imageForList"] = before;
    store.prepare("UPDATE released_ads SET record = :record WHERE id = :id")
        .bindJson(":record", record)
        .bind(":id", std::stoll(cases[2].id))
        .run();
  }
  const int firstPort = port();
  restart();
  ASSERT_NE(port(), firstPort);
  const std::string now = "http://127.0.0.1:" + std::to_string(port()) + path;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Json ad = listed(c.id);
    ASSERT_TRUE(ad.is_object()) << c.id;
    for (const char* field : {"image", "imageForList"}) EXPECT_EQ(ad[field], c.served ? now : elsewhere) << field;
  }
  auto served = unsignedClient().Get(path);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, bytes);
}

}  // namespace demoadreleasetest
