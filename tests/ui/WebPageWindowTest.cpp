// A web page inside the app's window: the window keeps its native window when the first page
// appears, and an app that showed a page ends without complaints from the engine.
#include "platform/ui/QtBridge.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/WebViewDelegate.h"
#include "platform/ui/Window.h"
#include "tests/support/AppTest.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace web_page_window_test {

constexpr const char* kChildMarker = "ORVALO_WEB_PAGE_EXIT_CHILD";

class Loads : public ui::WebViewDelegate {
 public:
  void webViewDidFinishLoad(ui::WebView&) override { ++finished; }
  int finished = 0;
};

struct NativeWindow {
  QWindow* window;
  WId id;
  QSurface::SurfaceType surface;
  bool operator==(const NativeWindow&) const = default;
};

// The native windows of the visible top-level windows, by title.
std::map<QString, NativeWindow> nativeWindows() {
  std::map<QString, NativeWindow> windows;
  for (QWindow* window : QGuiApplication::topLevelWindows()) {
    if (window->isVisible() && window->handle()) {
      windows[window->title()] = {window, window->winId(), window->surfaceType()};
    }
  }
  return windows;
}

// A window showing a red page that fills it.
struct PageInWindow {
  PageInWindow() {
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
  }
  bool showPage() {
    web = std::make_shared<ui::WebView>(ui::Rect(0, 0, ui::Window::width, ui::Window::height));
    web->setDelegate(loads);
    screen->view()->addSubview(web);
    web->loadHTMLString("<html><body style='margin:0;background:#ff0000'><input id='field'></body></html>");
    return testsupport::waitUntil([&] { return loads->finished > 0; }, 60);
  }
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> screen;
  std::shared_ptr<ui::WebView> web;
  std::shared_ptr<Loads> loads = std::make_shared<Loads>();
};

class WebPageWindowTest : public testsupport::AppTest {};

TEST_F(WebPageWindowTest, TheFirstPageKeepsTheWindowAndDrawsIntoIt) {
  PageInWindow shown;
  ASSERT_TRUE(testsupport::waitUntil([] { return nativeWindows().count("Orvalo") == 1; }));
  const auto before = nativeWindows();

  ASSERT_TRUE(shown.showPage());
  // The page's first frame comes after the load.
  bool red = testsupport::waitUntil(
      [&] {
        const ui::Image shot = ui::Snapshot::of(*shown.window);
        const QImage* image = ui::qt::image(shot);
        return image && image->pixelColor(image->width() / 2, image->height() / 2) == QColor(255, 0, 0);
      },
      30);
  EXPECT_TRUE(red) << "the page does not show in the window's own image";
  EXPECT_EQ(nativeWindows(), before) << "the window was made anew for the page";
}

// The engine's report on its start (its context, and its word on the graphics backend, which the
// pages do without) stays out of the terminal; a user's QT_LOGGING_RULES still shows it.
TEST_F(WebPageWindowTest, TheFirstPageLeavesTheEnginesStartReportOutUnlessTheUserAsks) {
  if (std::getenv(kChildMarker)) {
    PageInWindow shown;
    ASSERT_TRUE(shown.showPage());
    return;
  }
  struct Case {
    const char* rules;
    bool reported;
  } cases[] = {{"", false}, {"qt.webenginecontext.info=true", true}, {"qt.*=true", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rules);
    const auto child = testsupport::runTestInChild(
        "WebPageWindowTest.TheFirstPageLeavesTheEnginesStartReportOutUnlessTheUserAsks",
        {{kChildMarker, "1"}, {"QT_LOGGING_RULES", c.rules}});
    EXPECT_TRUE(child.passed()) << child.output;
    for (const char* line : {"qt.webenginecontext:", "GL Type:", "No suitable graphics backend found"}) {
      EXPECT_EQ(child.output.find(line) != std::string::npos, c.reported) << line << "\n" << child.output;
    }
  }
}

// The child of the two tests below: a page in use, its input focused, until the event loop ends
// (by `end`), then the app's own order: the window goes after the loop, the application object last.
void usePageUntilTheLoopEnds(const std::function<void(PageInWindow&)>& end) {
  auto shown = std::make_unique<PageInWindow>();
  ASSERT_TRUE(shown->showPage());
  bool focused = false;
  shown->web->evaluateJavaScript("document.getElementById('field').focus(); 1", [&](const Json&) { focused = true; });
  ASSERT_TRUE(testsupport::waitUntil([&] { return focused; }, 30));
  PageInWindow* page = shown.get();
  QTimer::singleShot(0, qApp, [page, end] { end(*page); });
  QCoreApplication::exec();
  shown.reset();
}

// What the engine and the toolkit must not say when an app that showed a page ends.
void expectAQuietEnd(const testsupport::ChildRun& child) {
  EXPECT_TRUE(child.passed()) << child.output;
  for (const char* complaint :
       {"no QGuiApplication instance", "WebEnginePage still not deleted", "AA_ShareOpenGLContexts"}) {
    EXPECT_EQ(child.output.find(complaint), std::string::npos) << complaint << "\n" << child.output;
  }
}

TEST_F(WebPageWindowTest, AnAppThatShowedAPageEndsQuietly) {
  if (std::getenv(kChildMarker)) {
    usePageUntilTheLoopEnds([](PageInWindow&) { QCoreApplication::quit(); });
    return;
  }
  expectAQuietEnd(
      testsupport::runTestInChild("WebPageWindowTest.AnAppThatShowedAPageEndsQuietly", {{kChildMarker, "1"}}));
}

// Closed as a window manager closes it: a close request to the native window, after which the
// last window closed ends the event loop.
TEST_F(WebPageWindowTest, ClosingTheWindowOfAnAppThatShowedAPageEndsQuietly) {
  if (std::getenv(kChildMarker)) {
    bool closed = false;
    usePageUntilTheLoopEnds([&closed](PageInWindow& shown) {
      QWindow* native = ui::qt::widget(*shown.window)->windowHandle();
      closed = native && native->close();
      if (!closed) QCoreApplication::quit();
    });
    EXPECT_TRUE(closed);
    return;
  }
  expectAQuietEnd(testsupport::runTestInChild("WebPageWindowTest.ClosingTheWindowOfAnAppThatShowedAPageEndsQuietly",
                                              {{kChildMarker, "1"}}));
}

}  // namespace web_page_window_test
