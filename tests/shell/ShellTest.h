#pragma once

#include "platform/sdk/Services.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"
#include "tests/support/ScreenDriver.h"

#include <cstdlib>
#include <ctime>
#include <memory>

namespace shelltest {

// A visible window, recording SDK stand-ins and the virtual clock, in the UTC+8 zone the app's
// users live in.
class ShellTest : public testsupport::AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    ::setenv("TZ", "Asia/Shanghai", 1);
    ::tzset();
    sdks = sdk::Services::installScripted();
    window = std::make_unique<ui::Window>();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
  }
  void TearDown() override {
    driver.reset();
    window.reset();
    sdk::Services::installDesktop();
    AppTest::TearDown();
  }

  // Shows a navigation stack with `root` at its bottom.
  std::shared_ptr<ui::NavigationController> showStack(std::shared_ptr<ui::ViewController> root) {
    auto nav = std::make_shared<ui::NavigationController>(std::move(root));
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    driver->settle();
    return nav;
  }
  void push(ui::NavigationController& nav, std::shared_ptr<ui::ViewController> screen) {
    nav.pushViewController(std::move(screen), true);
    driver->settle();
  }

  sdk::Services::Scripted sdks;
  std::unique_ptr<ui::Window> window;
  std::unique_ptr<testsupport::ScreenDriver> driver;
};

}  // namespace shelltest
