/*
 * Builds the app's shell anew around the local service for each test and takes it down afterwards.
 * SetUp goes from the outside in: service and demo data, scripted SDKs, stored login, window and
 * delegate, then the basic data, and last the login check that puts up the first screen. TearDown
 * drops the shell before the service stops. The helpers act through the scripted SDKs and the
 * driver, and wait with a bound for whatever a reply must bring.
 */
#include "tests/support/screen/ScreenTest.h"

#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "app/RKStoryboards.h"
#include "devservice/DemoData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/ScriptedGeoCodeSearch.h"
#include "platform/sdk/ScriptedLocationService.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"
#include "shell/UJLocationHelper.h"
#include "tests/support/ScreenDriver.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace testsupport {

namespace {

foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

// The body a demo file gives for a route, from the bundled demo files.
Json demoReply(const std::string& route) {
  // A file whose text does not parse is passed over, and the first one that has the route wins.
  // With no match, or no body in it, the result is null, so callers check for what they need.
  for (const auto& file : devservice::DemoData::defaultFiles()) {
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto document = foundation::parseJson(text);
    if (document && document->contains(route)) return (*document)[route].value("body", Json());
  }
  return Json();
}

// The stored keys the basic-data check fills, each once its list has been downloaded.
constexpr const char* kBasicDataKeys[] = {
    RKAppDelegate::kIndustrysKey,       RKAppDelegate::kInterestsKey,    RKAppDelegate::kSalarysKey,
    RKAppDelegate::kWorksKey,           RKAppDelegate::kDistrictKey,     RKAppDelegate::kDistrictDomainVersionKey,
    RKAppDelegate::kCheckTimeToShopKey, RKAppDelegate::kDistanceKey,     RKAppDelegate::kWebPageVersionKey,
};

}  // namespace

void resetShellState() {
  ui::ScreenFactory::unregisterAll();
  UJLocationHelper::discardSharedInstance();
  RKGlobalData::discardSharedInstance();
  auto& monitor = net::Reachability::sharedManager();
  monitor.stopMonitoring();
  // The handler goes before the forced status is cleared, so that no handler of the ended test is
  // left to hear of that change.
  monitor.setStatusChangeHandler({});
  monitor.clearForcedStatus();
  ui::Application::shared().setApplicationIconBadgeNumber(0);
  ui::Application::shared().setStatusBarHidden(false);
  ui::Application::shared().setStatusBarStyle(ui::StatusBarStyle::Default);
  // Takes the place of the scripted SDKs that SetUp installed.
  sdk::Services::installDesktop();
}

void ScreenTest::SetUp() {
  ServiceTest::SetUp();
  std::string demoError;
  ASSERT_TRUE(service().installDemo(&demoError)) << demoError;
  defaults().setObject("USERDEFAULTS_NETWORK_STATUS", true);
  defaults().setObject(RKAppDelegate::kDoNotShowGuideKey, true);
  RKHTTPClient::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
  UJDataHelper::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
  // The handles kept in sdks are what arriveAt later uses to script a place and move the position.
  sdks = sdk::Services::installScripted();
  RKStoryboards::registerAll();

  if (startsLoggedIn()) {
    // The demo user's log-in as the service answers it: its token is the demo's own.
    httplib::Client client("127.0.0.1", service().port());
    client.set_keep_alive(false);
    // Sent by the test with a blocking client, not by the app, so the login is complete before any
    // part of the shell exists.
    auto reply = client.Post("/api/user/authentication",
                             httplib::Params{{"phoneNo", kDemoPhone}, {"password", kDemoPassword}});
    ASSERT_TRUE(reply) << "the demo did not answer the log-in";
    auto login = foundation::parseJson(reply->body);
    // The order of the checks matters: the reply must have parsed and be an object before "data"
    // is looked up in it.
    ASSERT_TRUE(login && login->is_object() && (*login)["data"].is_object()) << reply->body;
    UJLoginStore::storeLogin(std::string(kDemoPhone), (*login)["data"]);
  }

  window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  // The driver is given the window by reference, so TearDown lets the driver go first.
  driver = std::make_unique<ScreenDriver>(*window);
  delegate = std::make_shared<RKAppDelegate>();
  delegate->setWindow(window);
  RKAppDelegate::setSharedDelegate(delegate);

  // The version list is read from the demo files, not asked of the service; the downloads it leads
  // to do go to the service.
  Json versions = demoReply("GET /v2/api/resources/resources_version");
  ASSERT_TRUE(versions.contains("data")) << "the demo data has no version list";
  delegate->checkBasicDataVersion(versions["data"]);
  // The lists arrive one by one in any order, so the wait ends only once each key is stored. Going
  // on earlier would let late downloads mix with the test's own requests.
  ASSERT_TRUE(waitUntil([] {
    for (const char* key : kBasicDataKeys) {
      if (!defaults().hasKey(key)) return false;
    }
    return true;
  })) << "the basic data did not arrive";
  // A test's requests are the ones its screens send.
  service().clearLog();

  // Scripted ahead of the login check, so that a place asked for by the first screens already has
  // its answer.
  sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place("上海市", "上海市", "黄浦区"));
  loginCheck();
}

void ScreenTest::TearDown() {
  // Cancelled first, while the delegate and window still exist, so that no reply comes in halfway
  // through dropping them.
  RKHTTPClient::shareInstance().cancelAllRequests();
  RKAppDelegate::setSharedDelegate(nullptr);
  delegate.reset();
  driver.reset();
  window.reset();
  resetShellState();
  ServiceTest::TearDown();
}

void ScreenTest::loginCheck() {
  delegate->showLoginViewOrNot();
  driver->settle();
}

// Makes no login check itself; a test that wants the screen chosen anew calls loginCheck after it.
void ScreenTest::logOut() { UJLoginStore::endLogin(); }

void ScreenTest::arriveAt(const sdk::Coordinate& position, const std::string& province, const std::string& city,
                          const std::string& district) {
  // The place is scripted before the position moves, because the move may set off the look-up that
  // needs it.
  sdks.geoCode->script(sdk::ScriptedGeoCodeSearch::place(province, city, district));
  sdks.location->moveTo(position);
  driver->settle();
}

// Null while the root is another kind of screen, such as the login entry. The window keeps
// ownership.
ui::TabBarController* ScreenTest::tabBar() const {
  return dynamic_cast<ui::TabBarController*>(window->rootViewController().get());
}

std::filesystem::path ScreenTest::screenshot(const std::string& name) {
  ui::View::finishDrawnAnimations();
  const char* folder = std::getenv("ORVALO_SCREENSHOTS");
  // A variable that is set but empty counts as not set. The name "wallet" gives orvalo-wallet.png
  // in the chosen folder.
  std::filesystem::path dir = folder && *folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
  std::filesystem::create_directories(dir);
  auto path = dir / ("orvalo-" + name + ".png");
  return driver->saveScreenshot(path.string()) ? path : std::filesystem::path();
}

bool ScreenTest::waitFor(const std::function<bool()>& done) { return waitUntil(done); }

// A failed ASSERT leaves only this helper, not the test that called it, so a caller that must not
// go on has to check for a fatal failure. The last wait is needed because the new screen may come
// up some time after the tap.
void ScreenTest::open(const std::string& text, const std::string& name) {
  ASSERT_TRUE(waitFor([&] { return driver->hasText(text); })) << text << "\n" << driver->describe();
  ASSERT_TRUE(driver->tap(text)) << text;
  ASSERT_TRUE(waitFor([&] { return driver->topScreenName() == name; })) << text << " -> " << driver->topScreenName();
}

}  // namespace testsupport
