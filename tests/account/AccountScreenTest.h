#pragma once

#include "account/RKLoginAndRegisterStoryboard.h"
#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "devservice/DemoData.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/sdk/Services.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/ServiceTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace accounttest {

// Stands in for the main tab bar "RKMain".
class MainTabBarStandIn : public ui::TabBarController {};

// The account screens against the local service with its demo data: the storyboard registered,
// a visible phone-sized window, a login check that chooses the login entry or the tab bar by the
// stored token, recording SDK stand-ins and the virtual clock.
class AccountScreenTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    defaults().setObject("USERDEFAULTS_NETWORK_STATUS", true);
    RKHTTPClient::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    UJDataHelper::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    for (const auto& file : devservice::DemoData::defaultFiles()) service().loadDemoData(file);
    sdks = sdk::Services::installScripted();
    RKLoginAndRegisterStoryboard::registerScreens();
    ui::ScreenFactory::registerScreen("RKMain", "RKMain", [] { return std::make_shared<MainTabBarStandIn>(); });
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    Utils::setWindowProvider([w = window.get()] { return w; });
    RKHTTPClient::setLoginCheckHook([this] { loginCheck(); });
  }

  void TearDown() override {
    if (delegate) RKAppDelegate::setSharedDelegate(nullptr);
    delegate.reset();
    RKHTTPClient::shareInstance().cancelAllRequests();
    RKHTTPClient::setLoginCheckHook({});
    Utils::setWindowProvider({});
    driver.reset();
    window.reset();
    ui::ScreenFactory::unregisterAll();
    RKGlobalData::discardSharedInstance();
    sdk::Services::installDesktop();
    ServiceTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  // What the app shell's login check does.
  void loginCheck() {
    ++loginChecks;
    bool loggedIn = defaults().stringForKey(UJLoginStore::kTokenKey).has_value();
    window->setRootViewController(loggedIn ? ui::ScreenFactory::instantiate("RKMain", "RKMain")
                                           : ui::ScreenFactory::instantiate("RKLoginAndRegister", "RKLoginAndRegister"));
    driver->settle();
  }

  // The app delegate's own login check (and guide) in this window, in place of the stand-in one.
  void useAppDelegate() {
    delegate = std::make_shared<RKAppDelegate>();
    delegate->setWindow(window);
    RKAppDelegate::setSharedDelegate(delegate);
  }

  // Saves what the window shows as "orvalo-<name>.png" in the temp folder, or in the folder that
  // ORVALO_ACCOUNT_SCREENSHOTS names; an empty path when it could not be saved.
  std::filesystem::path screenshot(const std::string& name) {
    ui::View::finishDrawnAnimations();
    const char* folder = std::getenv("ORVALO_ACCOUNT_SCREENSHOTS");
    std::filesystem::path dir = folder ? std::filesystem::path(folder) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(dir);
    auto path = dir / ("orvalo-" + name + ".png");
    return driver->saveScreenshot(path.string()) ? path : std::filesystem::path();
  }

  bool rootIsTabBar() { return dynamic_cast<MainTabBarStandIn*>(driver->root()) != nullptr; }

  // Waits for the replies of the service to arrive (bounded).
  bool waitFor(const std::function<bool()>& done) { return testsupport::waitUntil(done); }

  sdk::Services::Scripted sdks;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<RKAppDelegate> delegate;
  int loginChecks = 0;
};

}  // namespace accounttest
