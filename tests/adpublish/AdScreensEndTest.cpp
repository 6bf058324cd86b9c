// An app that went through the last publishing screens and a web page ends quietly when its
// window is closed as a window manager closes it: nothing of those screens (their rows' sizing
// cells included) outlives the application object and asks it for a font.
#include "adpublish/RKAdParameterViewController.h"
#include "adpublish/RKAdPreviewViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/QtBridge.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "shell/RKWebViewController.h"
#include "tests/adpublish/AdParameterScreenTest.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

namespace ad_screens_end_test {

constexpr const char* kChildMarker = "ORVALO_AD_SCREENS_END_CHILD";

class AdScreensEndTest : public adpublishtest::AdParameterScreenTest {};

TEST_F(AdScreensEndTest, ClosingTheWindowAfterThePublishingScreensAndAPageEndsQuietly) {
  if (std::getenv(kChildMarker)) {
    // The preview and the delivery parameters, every row measured.
    auto& preview = openPreview(record(newAd()), photo());
    driver->scrollToBottom(*preview.tableView());
    ASSERT_TRUE(driver->click(preview.doneBtn()));
    driver->settle();
    auto* parameters = dynamic_cast<RKAdParameterViewController*>(driver->topScreen());
    ASSERT_NE(parameters, nullptr) << driver->topScreenName();
    driver->scrollToBottom(*parameters->tableView());

    // A web page on top of them.
    auto page = std::make_shared<RKWebViewController>();
    page->setWebTitle("帮助");
    page->setWebUrlStr(baseURL() + "/html/static/ruhe.html");
    stack().pushViewController(page, false);
    driver->settle();
    ASSERT_NE(page->webView(), nullptr);
    ASSERT_TRUE(waitFor([&] { return !driver->pageText(*page->webView()).empty(); }));

    // Closed by the window manager: a close request to the native window; the last window
    // closed ends the event loop, and the app ends as it does after its loop.
    bool closed = false;
    QTimer::singleShot(0, qApp, [this, &closed] {
      QWindow* native = ui::qt::widget(*window)->windowHandle();
      closed = native && native->close();
      if (!closed) QCoreApplication::quit();
    });
    QCoreApplication::exec();
    EXPECT_TRUE(closed);
    return;
  }
  testsupport::ChildRun child = testsupport::runTestInChild(
      "AdScreensEndTest.ClosingTheWindowAfterThePublishingScreensAndAPageEndsQuietly", {{kChildMarker, "1"}});
  EXPECT_TRUE(child.passed()) << child.output;
  for (const char* complaint : {"no QGuiApplication instance", "WebEnginePage still not deleted"}) {
    EXPECT_EQ(child.output.find(complaint), std::string::npos) << complaint << "\n" << child.output;
  }
}

}  // namespace ad_screens_end_test
