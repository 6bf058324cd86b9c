/*
 * Surrounds one app delegate with a window, scripted outside services and clean shared state, so
 * that a test only chooses the stored state, launches and looks at the result. Login and guide
 * flag are kept in the user defaults and decide the first screen, so logIn and guideSeen belong
 * before the launch. The root accessors read the window anew on each call, and tabBar gives null
 * while another kind of screen is shown. Through sdks a test scripts answers and reads what the
 * services received.
 */
#pragma once

#include "api/RKHTTPClient.h"
#include "api/RKLog.h"
#include "api/RKServiceHosts.h"
#include "api/UJLoginStore.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/Reachability.h"
#include "platform/sdk/Services.h"
#include "platform/ui/Application.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"
#include "shell/RKGlobalData.h"
#include "shell/RKMainStoryboard.h"
#include "shell/UJLocationHelper.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/ServiceTest.h"
#include "tests/support/screen/ScreenTest.h"

#include <memory>
#include <string>
#include <vector>

namespace shelltest {

// Stands in for the login entry of the account screens.
class LoginEntryStandIn : public ui::ViewController {};

// The app as the executable starts it, against the local service: the tab bar and a login
// entry stand-in registered, a visible window, an installed delegate, recording SDK stand-ins,
// the network flag up and the virtual clock.
class AppDelegateTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    defaults().setObject("USERDEFAULTS_NETWORK_STATUS", true);
    RKHTTPClient::shareInstance().setUrlModel(RKServiceHosts::builtInUrlModel());
    RKLog::setSink([this](const std::string& line) { logLines.push_back(line); });
    sdks = sdk::Services::installScripted();
    RKMainStoryboard::registerScreens();
    ui::ScreenFactory::registerScreen("RKLoginAndRegister", "RKLoginAndRegister",
                                      [] { return std::make_shared<LoginEntryStandIn>(); });
    window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    delegate = std::make_shared<RKAppDelegate>();
    delegate->setWindow(window);
    RKAppDelegate::setSharedDelegate(delegate);
  }

  void TearDown() override {
    // Open requests are cancelled first, while the delegate and the window still exist for
    // anything that reacts to it.
    RKHTTPClient::shareInstance().cancelAllRequests();
    // The shared reference is cleared along with the fixture's own below; otherwise the delegate
    // would live on into the next test.
    RKAppDelegate::setSharedDelegate(nullptr);
    delegate.reset();
    // The driver was built on the window object, so it goes before the window.
    driver.reset();
    window.reset();
    testsupport::resetShellState();
    // The sink captures this fixture and appends to its log lines, so it must not outlast the
    // test.
    RKLog::setSink({});
    ServiceTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  void logIn(const std::string& token = "token-1") { defaults().setObject(UJLoginStore::kTokenKey, token); }
  void guideSeen() { defaults().setObject(RKAppDelegate::kDoNotShowGuideKey, true); }

  // The pointer is borrowed from the window and is good only as long as that root stays in place.
  ui::ViewController* root() const { return window->rootViewController().get(); }
  ui::TabBarController* tabBar() const { return dynamic_cast<ui::TabBarController*>(root()); }
  bool showsLoginEntry() const { return dynamic_cast<LoginEntryStandIn*>(root()) != nullptr; }

  sdk::Services::Scripted sdks;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<RKAppDelegate> delegate;
  std::vector<std::string> logLines;
};

}  // namespace shelltest
