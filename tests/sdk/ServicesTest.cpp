/*
 * Checks that the shared() accessors lead to whichever set of services was installed last. The
 * scripted install returns its objects, so a test can script a result or read a record on the same
 * object that other code reaches through the accessor. The installation is global, so the fixture
 * puts the desktop set back after each test.
 */
#include "platform/sdk/Analytics.h"
#include "platform/sdk/DesktopMapManager.h"
#include "platform/sdk/GeoCodeSearch.h"
#include "platform/sdk/LocationService.h"
#include "platform/sdk/MapManager.h"
#include "platform/sdk/Payment.h"
#include "platform/sdk/Push.h"
#include "platform/sdk/RouteSearch.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/Share.h"
#include "tests/sdk/SdkTest.h"

namespace {

class ServicesTest : public sdktest::SdkTest {
 protected:
  void TearDown() override {
    sdk::Services::installDesktop();
    SdkTest::TearDown();
  }
};

TEST_F(ServicesTest, ScriptedServicesAreTheSharedOnes) {
  auto s = sdk::Services::installScripted();
  // Addresses are compared, since an equal but separate object would leave the scripting below
  // without effect.
  EXPECT_EQ(&sdk::MapManager::shared(), s.mapManager.get());
  EXPECT_EQ(&sdk::LocationService::shared(), s.location.get());
  EXPECT_EQ(&sdk::GeoCodeSearch::shared(), s.geoCode.get());
  EXPECT_EQ(&sdk::RouteSearch::shared(), s.routes.get());
  EXPECT_EQ(&sdk::Push::shared(), s.push.get());
  EXPECT_EQ(&sdk::Analytics::shared(), s.analytics.get());
  EXPECT_EQ(&sdk::Payment::defaultService(), s.payment.get());
  EXPECT_EQ(&sdk::Share::shared(), s.share.get());

  // A map start that fails, as a test of the launch would script it.
  s.mapManager->setStartSucceeds(false);
  EXPECT_FALSE(sdk::MapManager::shared().start("key"));
  EXPECT_EQ(s.mapManager->startedKeys(), std::vector<std::string>{"key"});

  sdk::Analytics::shared().event("login");
  EXPECT_EQ(s.analytics->events(), std::vector<std::string>{"login"});
}

TEST_F(ServicesTest, TheDesktopMapManagerStartsWhateverTheKey) {
  sdk::Services::installDesktop();
  ASSERT_NE(dynamic_cast<sdk::DesktopMapManager*>(&sdk::MapManager::shared()), nullptr);
  // Only the last key is 24 characters long: neither length nor form makes a difference to the
  // result.
  for (const char* key : {"", "not-a-key", "0123456789abcdefghijklmn"}) {
    EXPECT_TRUE(sdk::MapManager::shared().start(key)) << key;
  }
}

}  // namespace
