#pragma once

#include "api/RKHTTPClient.h"
#include "api/RKServiceHosts.h"
#include "api/UJDataHelper.h"
#include "api/UJLoginStore.h"
#include "api/Utils.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "platform/ui/Window.h"
#include "shell/RKAppDelegate.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace accounttest {

// The account screens as a new user meets them: the shared screen fixture without a stored
// login, so the login check shows the login entry and a successful login the real tab bar.
class AccountScreenTest : public testsupport::ScreenTest {
 protected:
  bool startsLoggedIn() const override { return false; }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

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

  bool rootIsTabBar() { return dynamic_cast<ui::TabBarController*>(driver->root()) != nullptr; }

  // Waits for the replies of the service to arrive (bounded).
  bool waitFor(const std::function<bool()>& done) { return testsupport::waitUntil(done); }
};

}  // namespace accounttest
