// The demo service's profile routes: what the demo user saved comes back from the next log-in,
// also from a new service on the same data directory (a restart of the demo).
#include "devservice/LocalService.h"
#include "devservice/store/DemoStore.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/Json.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace demo_profile_test {

class DemoProfileTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string error;
    ASSERT_TRUE(service().installDemo(&error)) << error;
  }

  // Calls of the seeded user, signed.
  static demotest::SignedClient client(const devservice::LocalService& service) {
    return demotest::signedAsSeeded(service.port());
  }
  // `bytes` uploaded as the seeded user's file of `type` with the token it is given; the key the
  // upload names, empty when it names none.
  std::string upload(const std::string& bytes, const std::string& type) {
    auto given = client(service()).Get("/v2/api/configuration/qiniu_token");
    EXPECT_TRUE(given);
    if (!given) return "";
    const std::string token = (*foundation::parseJson(given->body))["data"].value("_default", "");
    auto uploaded =
        client(service()).Post("/", httplib::MultipartFormDataItems{{"token", token, "", ""}, {"file", bytes, "file", type}});
    EXPECT_TRUE(uploaded);
    if (!uploaded) return "";
    return (*foundation::parseJson(uploaded->body))["key"].get<std::string>();
  }

  static Json user(const httplib::Result& result) {
    if (!result) return Json();
    auto body = foundation::parseJson(result->body);
    return body ? (*body)["data"]["user"] : Json();
  }

  static httplib::Result login(const devservice::LocalService& service) {
    return client(service).Post("/api/user/authentication", "phoneNo=13800138000&password=demo1234",
                                "application/x-www-form-urlencoded");
  }
};

TEST_F(DemoProfileTest, ASavedProfileOutlivesARestartOnTheSameData) {
  auto saved = client(service()).Put("/api/user/person", "name=%E5%B0%8F%E7%BA%A2&sex=1&birthday=1995-12-25&work=102",
                                     "application/x-www-form-urlencoded");
  ASSERT_TRUE(saved);
  Json reply = user(saved);
  EXPECT_EQ(reply["name"], "小红");
  EXPECT_EQ(reply["work"]["name"], "产品经理");
  EXPECT_EQ(reply["workId"], "102");
  // What was not sent stays.
  EXPECT_EQ(reply["salary"], "3");

  devservice::LocalService restarted;
  restarted.recordRequests();
  std::string error;
  ASSERT_TRUE(restarted.installDemo(&error)) << error;
  ASSERT_TRUE(restarted.start());
  Json again = user(login(restarted));
  EXPECT_EQ(again["name"], "小红");
  EXPECT_EQ(again["sex"], "1");
  EXPECT_EQ(again["birthday"], "1995-12-25");
  restarted.stop();
}

TEST_F(DemoProfileTest, AnUnknownJobIsRefusedAndChangesNothing) {
  auto saved = client(service()).Put("/api/user/person", "name=x&work=999", "application/x-www-form-urlencoded");
  ASSERT_TRUE(saved);
  auto body = foundation::parseJson(saved->body);
  ASSERT_TRUE(body);
  EXPECT_EQ((*body)["status"], 0);
  EXPECT_EQ(user(login(service()))["name"], "王小明");
}

TEST_F(DemoProfileTest, AnUploadedPictureIsServedUnderItsKeyAndTheAvatarNamesIt) {
  const std::string bytes = "\xFF\xD8\xFF picture";
  const std::string key = upload(bytes, "application/octet-stream");
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(key, "upload-" + foundation::Crypto::md5Hex(bytes));
  auto served = client(service()).Get("/demo/uploads/" + key);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
  EXPECT_EQ(served->body, bytes);

  auto saved = client(service()).Put("/api/user/person", "head=" + key, "application/x-www-form-urlencoded");
  EXPECT_EQ(user(saved)["head"], baseURL() + "/demo/uploads/" + key);

  // No token, no upload; no path outside the uploads.
  EXPECT_EQ(client(service()).Post("/", httplib::MultipartFormDataItems{{"file", bytes, "file", ""}})->status, 401);
  EXPECT_EQ(client(service()).Get("/demo/uploads/..%2Fprofile.json")->status, 404);
}

// A picture's bytes are kept as the blob they are, a NUL in them included: SQL reads all of them,
// and they are served back the same.
TEST_F(DemoProfileTest, AnUploadIsKeptAsItsBytes) {
  const std::string bytes("\xFF\xD8\xFF\xE0\0\x10JFIF\0\x01\x01 the rest of the picture", 37);
  const std::string key = upload(bytes, "image/jpeg");
  ASSERT_FALSE(HasFailure());
  {
    auto& store = devservice::demoStore(service());
    std::lock_guard<std::recursive_timed_mutex> lock(store.mutex());
    auto kept = store.prepare("SELECT typeof(bytes), length(bytes) FROM uploads WHERE key = :key");
    ASSERT_TRUE(kept.bind(":key", key).first());
    EXPECT_EQ(kept.text(0), "blob");
    EXPECT_EQ(kept.integer(1), static_cast<long long>(bytes.size()));
  }
  auto served = client(service()).Get("/demo/uploads/" + key);
  ASSERT_TRUE(served);
  EXPECT_EQ(served->body, bytes);
}

}  // namespace demo_profile_test
