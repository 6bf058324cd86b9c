// Run as root, the web engine ends the whole process at its first page unless it runs without its
// sandbox. The app sets that itself, so a page loads however the app was started.
#include "platform/ui/WebView.h"
#include "tests/support/AppTest.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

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

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Present but empty, so that the test harness does not add the flag either.
  env.insert("QTWEBENGINE_CHROMIUM_FLAGS", "");
  env.insert(kChildMarker, "1");
  QProcess child;
  child.setProcessEnvironment(env);
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=WebViewAsRootTest.APageLoadsWithoutTheSandboxFlagFromOutside"});
  ASSERT_TRUE(child.waitForFinished(120000));
  const std::string output = child.readAllStandardOutput().toStdString() + child.readAllStandardError().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output;
  EXPECT_EQ(child.exitCode(), 0) << output;
  EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
}

}  // namespace web_view_as_root_test
