// The web engine stays unloaded through the launch and loads with the first web page.
#include "platform/ui/WebEngine.h"
#include "platform/ui/WebView.h"
#include "tests/shell/RKAppDelegateFixture.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace shelltest {
namespace {

using WebEngineOnFirstUseTest = AppDelegateTest;

bool engineMapped() {
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    if (line.find("libQt6WebEngineCore") != std::string::npos) return true;
  }
  return false;
}

TEST_F(WebEngineOnFirstUseTest, TheLaunchLeavesItUnloadedAndTheFirstPageLoadsIt) {
  // A process of its own: other tests of this executable show web pages.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        logIn();
        guideSeen();
        delegate->didFinishLaunchingWithOptions(Json::object());
        driver->settle();
        if (!tabBar()) std::_Exit(2);
        if (engineMapped() || ui::webengine::engineLoaded()) std::_Exit(3);
        auto page = std::make_shared<ui::WebView>();
        std::_Exit(engineMapped() && page->page() ? 0 : 4);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace shelltest
