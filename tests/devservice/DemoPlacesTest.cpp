// A demo run's map service knows the demo shops: where a shop of the demo data stands, reverse
// geocoding reads that shop's own address.
#include "devservice/LocalService.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Json.h"
#include "platform/sdk/DesktopGeoCodeSearch.h"
#include "tests/devservice/DemoServiceTest.h"
#include "tests/support/ServiceTest.h"

#include <httplib.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demo_places_test {

class DemoPlacesTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    std::string error;
    ASSERT_TRUE(service().installDemo(&error)) << error;
    ASSERT_TRUE(foundation::Configuration::shared().mergeFile(
        foundation::Bundle::resourceDirectory() / "config.demo.json", &error))
        << error;
  }

  Json data(const std::string& path) {
    auto reply = demotest::signedAsSeeded(service().port()).Get(path);
    auto parsed = reply ? foundation::parseJson(reply->body) : std::nullopt;
    return parsed && parsed->is_object() ? parsed->value("data", Json()) : Json();
  }

  // The full address the desktop geocoder reads at a shop's coordinate.
  std::string addressAt(const Json& shop) {
    const double latitude = std::stod(shop.value("latitude", "nan"));
    const double longitude = std::stod(shop.value("longitude", "nan"));
    std::string address;
    sdk::DesktopGeoCodeSearch search;
    EXPECT_TRUE(search.reverseGeoCode({latitude, longitude}, [&](const sdk::ReverseGeoCodeResult& result, int code) {
      EXPECT_EQ(code, sdk::kSearchNoError);
      address = result.address;
    }));
    clock().runPending();
    return address;
  }
};

TEST_F(DemoPlacesTest, EveryDemoShopReadsItsOwnAddressWhereItStands) {
  // The merchant's shops, and the shops of the consumer's ads.
  std::vector<Json> shops;
  for (const Json& managed : data("/api/shop/managed").value("shops", Json::array())) {
    shops.push_back(data("/api/shop/detail/" + managed.value("id", ""))["shop"]);
  }
  EXPECT_GE(shops.size(), 3u);
  for (const char* id : {"7", "8", "9"}) shops.push_back(data(std::string("/v2/api/shops/") + id));

  for (const Json& shop : shops) {
    ASSERT_TRUE(shop.is_object());
    const std::string name = shop.value("name", "");
    const std::string address = shop.value("address", "");
    ASSERT_FALSE(address.empty()) << name;
    const std::string read = addressAt(shop);
    // The full address ends with the shop's own (which may begin with its district).
    EXPECT_TRUE(read.size() >= address.size() && read.compare(read.size() - address.size(), address.size(), address) == 0)
        << name << ": the map reads " << read << " where the shop says " << address;
  }
}

}  // namespace demo_places_test
