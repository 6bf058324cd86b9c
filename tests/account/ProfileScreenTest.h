#pragma once

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScreenFactory.h"
#include "platform/ui/TabBarController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/screen/ScreenTest.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace profiletest {

// The logged-in demo user on the "mine" tab's stack, with the profile screens opened from the
// storyboard "RKAccount" as the other areas open them.
class ProfileScreenTest : public testsupport::ScreenTest {
 protected:
  void TearDown() override {
    ui::ImagePickerController::setChooser({});
    testsupport::ScreenTest::TearDown();
  }

  static foundation::UserDefaults& defaults() { return foundation::UserDefaults::standardUserDefaults(); }

  // The stack of the "mine" tab, shown.
  ui::NavigationController& mineStack() {
    driver->tapTab("我的");
    driver->settle();
    auto* stack = dynamic_cast<ui::NavigationController*>(tabBar()->selectedViewController());
    EXPECT_NE(stack, nullptr);
    return *stack;
  }

  // Pushes a screen of "RKAccount" on the "mine" tab's stack and returns it as T.
  template <class T>
  std::shared_ptr<T> push(const std::string& identifier) {
    auto screen = std::dynamic_pointer_cast<T>(ui::ScreenFactory::instantiate("RKAccount", identifier));
    EXPECT_NE(screen, nullptr) << identifier;
    if (!screen) return nullptr;
    mineStack().pushViewController(screen, true);
    driver->settle();
    return screen;
  }

  // The fields of a form body, by name.
  static std::map<std::string, std::string> formOf(const devservice::RecordedRequest& request) {
    return {request.form.begin(), request.form.end()};
  }

  // The "user" of the stored login data.
  Json storedUser() { return defaults().objectForKey("USERDEFAULTS_USERINFO").value("user", Json::object()); }

  bool tapBack() {
    bool tapped = driver->tapTag(100);
    driver->settle();
    return tapped;
  }
};

}  // namespace profiletest
