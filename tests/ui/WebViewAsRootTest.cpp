// Run as root, the web engine ends the whole process at its first page unless it runs without its
// sandbox. The app sets that itself, so a page loads however the app was started.
#include "platform/ui/WebView.h"
#include "tests/support/AppTest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace web_view_as_root_test {

constexpr const char* kChildMarker = "ORVALO_WEB_VIEW_CHILD";

class WebViewAsRootTest : public testsupport::AppTest {};

TEST_F(WebViewAsRootTest, APageLoadsWithoutTheSandboxFlagFromOutside) {
  if (std::getenv(kChildMarker)) {
    // The child: a fresh process whose engine has not started yet.
    auto web = std::make_shared<ui::WebView>(ui::Rect(0, 0, 320, 480));
    web->loadHTMLString("<html><head><title>loaded</title></head><body>page</body></html>");
    ASSERT_TRUE(testsupport::waitUntil([&] { return web->title() == "loaded"; }, 60));
    return;
  }
  if (::geteuid() != 0) GTEST_SKIP() << "the engine refuses only root";

  // Present but empty, so that the test harness does not add the flag either.
  testsupport::ChildRun child =
      testsupport::runTestInChild("WebViewAsRootTest.APageLoadsWithoutTheSandboxFlagFromOutside",
                                  {{"QTWEBENGINE_CHROMIUM_FLAGS", ""}, {kChildMarker, "1"}});
  EXPECT_TRUE(child.passed()) << child.output;
}

}  // namespace web_view_as_root_test
