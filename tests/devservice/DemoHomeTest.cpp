// The demo's home feed routes: pages by number, pictures at the service that was asked, and
// picture files only from the demo's own folder.
#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

namespace demohometest {

// Runs the demo's routes on a local service and reads them over real HTTP. Each test starts from a
// service with the demo installed, fetches raw replies with get(), and takes feed rows through
// content(), which unwraps the JSON envelope.
class DemoHomeTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string error;
    // A fatal failure here makes gtest skip the test body, so no test runs without the demo.
    ASSERT_TRUE(service().installDemo(&error)) << error;
  }
  httplib::Result get(const std::string& target) {
    httplib::Client c("127.0.0.1", service().port());
    c.set_keep_alive(false);
    return c.Get(target);
  }
  Json content(const std::string& target) {
    auto result = get(target);
    // No reply and an unparsable body both give null, which the tests' is_array() checks tell
    // apart from an empty page.
    if (!result) return Json();
    auto body = foundation::parseJson(result->body);
    return body ? (*body)["data"]["content"] : Json();
  }
};

TEST_F(DemoHomeTest, TheFeedHasThreePagesNearestFirstTheLastShortThenNothing) {
  Json first = content("/v2/api/advertising/?pageNumber=1&pageSize=10");
  Json second = content("/v2/api/advertising/?pageNumber=2&pageSize=10");
  Json third = content("/v2/api/advertising/?pageNumber=3&pageSize=10");
  Json fourth = content("/v2/api/advertising/?pageNumber=4&pageSize=10");
  ASSERT_TRUE(first.is_array());
  EXPECT_EQ(first.size(), 10u);
  EXPECT_EQ(second.size(), 10u);
  EXPECT_EQ(third.size(), 6u);
  EXPECT_TRUE(fourth.is_array() && fourth.empty());
  // Carried across the pages, so the first ad of page 2 is also held against the last of page 1;
  // equal distances pass.
  double last = 0;
  for (const Json* page : {&first, &second, &third}) {
    for (const auto& ad : *page) {
      const double distance = std::stod(ad["distance"].get<std::string>());
      EXPECT_GE(distance, last) << ad["id"];
      last = distance;
    }
  }
  std::string picture = first[0]["image"].get<std::string>();
  // Searching back from position 0 can match only at the start, making this a prefix check.
  EXPECT_EQ(picture.rfind(baseURL() + "/demo/images/", 0), 0u) << picture;

  auto image = get(picture.substr(baseURL().size()));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->status, 200);
  EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
}

TEST_F(DemoHomeTest, PicturesComeOnlyFromTheDemoFolder) {
  for (const char* target : {"/demo/images/../home.json", "/demo/images/..%2Fhome.json", "/demo/images/%2E%2E",
                             "/demo/images/", "/demo/images/missing.png"}) {
    SCOPED_TRACE(target);
    auto result = get(target);
    // A refusal must still be an answer: a dropped connection fails here, while any status but 200
    // passes.
    ASSERT_TRUE(result);
    EXPECT_NE(result->status, 200);
  }
}

}  // namespace demohometest
