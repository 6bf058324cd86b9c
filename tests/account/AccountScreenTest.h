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

  bool rootIsTabBar() { return dynamic_cast<ui::TabBarController*>(driver->root()) != nullptr; }
};

}  // namespace accounttest
