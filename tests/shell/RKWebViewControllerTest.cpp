// The web page screen against pages of the local service.
#include "platform/sdk/Services.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Snapshot.h"
#include "platform/ui/Window.h"
#include "shell/RKWebViewController.h"
#include "tests/support/ScreenDriver.h"
#include "tests/support/ServiceTest.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <optional>

namespace {

using devservice::Reply;
using ::testing::ElementsAre;

// The pages carry Chinese text and no meta charset, so the header has to name UTF-8.
Reply page(const std::string& html) { return Reply::text(html, "text/html; charset=utf-8"); }

// Puts the web screen on a real window and navigation stack, above a plain root controller that
// the back button can return to.
class RKWebViewControllerTest : public testsupport::ServiceTest {
 protected:
  void SetUp() override {
    ServiceTest::SetUp();
    // Installed before any screen appears, so that the analytics recorder also sees the root
    // controller's page begin.
    sdks = sdk::Services::installScripted();
    service().route("GET", "/html/static/about.html",
                    page("<html><head><title>页面自己的标题</title></head><body style='font-size:40px'>"
                         "<h1>关于我们</h1><a id='more' href='more.html'>了解更多</a></body></html>"));
    service().route("GET", "/html/static/more.html", page("<html><body><p>更多介绍</p></body></html>"));
    window = std::make_unique<ui::Window>();
    nav = std::make_shared<ui::NavigationController>(std::make_shared<RKBaseController>());
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    driver->settle();
  }
  // Releases the screen and the driver before the window, since the driver was built on a
  // reference to it. The desktop services come back last, when no screen of the test is left to
  // use them.
  void TearDown() override {
    web.reset();
    driver.reset();
    nav.reset();
    window.reset();
    sdk::Services::installDesktop();
    ServiceTest::TearDown();
  }
  // Opens the screen as the screens of the app do: title and address, then a push.
  void open(const std::string& title, const std::string& address) {
    web = std::make_shared<RKWebViewController>();
    web->setWebTitle(title);
    web->setWebUrlStr(address);
    nav->pushViewController(web, true);
    driver->settle();
  }
  // Needs both conditions: the address alone can match while the page is still loading, and a view
  // that is not loading may still show the previous page. Returns false when the wait runs out.
  bool waitForPage(const std::string& address) {
    return testsupport::waitUntil(
        [&] { return web->webView()->currentURL() == address && !web->webView()->isLoading(); });
  }
  // Turns the callback into a return value by waiting for it. The result is held by a shared
  // pointer copied into the callback, so an answer arriving after the wait has run out still
  // writes to live memory; the caller then gets "no result".
  Json evaluate(const std::string& script) {
    auto result = std::make_shared<std::optional<Json>>();
    web->webView()->evaluateJavaScript(script, [result](const Json& value) { *result = value; });
    testsupport::waitUntil([&] { return result->has_value(); });
    return result->value_or(Json("no result"));
  }

  sdk::Services::Scripted sdks;
  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::NavigationController> nav;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  std::shared_ptr<RKWebViewController> web;
};

TEST_F(RKWebViewControllerTest, ShowsThePageUnderItsFixedTitle) {
  open("关于我们", url("/html/static/about.html"));
  // The picture before the engine has drawn anything; on a busy machine it may draw before the
  // load is reported, so the blank picture is taken first.
  const std::string blank = ui::Snapshot::of(*window).pngData();
  ASSERT_TRUE(waitForPage(url("/html/static/about.html")));
  EXPECT_EQ(web->webView()->title(), "页面自己的标题");
  EXPECT_EQ(web->navigationItem().title(), "关于我们");  // the page's own title never replaces it
  EXPECT_EQ(nav->navigationBar()->titleLabel()->text(), "关于我们");
  EXPECT_EQ(web->webView()->frame(), ui::Rect(0, ui::NavigationBar::height, ui::Window::width,
                                              ui::Window::height - ui::NavigationBar::height));
  // Ties tag 100 to the left bar button, which the next test taps by that number.
  EXPECT_EQ(driver->findByTag(100), web->leftBarButton());
  EXPECT_THAT(sdks.analytics->pagesBegun(), ElementsAre("RKBaseController", "RKWebViewController"));

  // The engine paints a moment after the load: wait until the picture differs from the blank one.
  EXPECT_TRUE(testsupport::waitUntil([&] { return ui::Snapshot::of(*window).pngData() != blank; }, 20));
  // The name is fixed, so each run replaces the picture of the one before.
  const auto path = std::filesystem::temp_directory_path() / "orvalo-shell-web-page.png";
  ASSERT_TRUE(driver->saveScreenshot(path.string()));
}

TEST_F(RKWebViewControllerTest, LinksOpenInPlaceAndBackLeavesTheScreen) {
  open("功能介绍", url("/html/static/about.html"));
  ASSERT_TRUE(waitForPage(url("/html/static/about.html")));
  // Clicks through the page's own script, so the link takes the engine's normal navigation path.
  evaluate("document.getElementById('more').click()");
  ASSERT_TRUE(waitForPage(url("/html/static/more.html")));
  // With web history present, the tap on back below has a choice: it must leave the screen and not
  // return to about.html.
  EXPECT_TRUE(web->webView()->canGoBack());
  EXPECT_EQ(web->navigationItem().title(), "功能介绍");

  ASSERT_TRUE(driver->tapTag(100));
  driver->settle();
  EXPECT_THAT(driver->navigationStack(), ElementsAre("RKBaseController"));
}

TEST_F(RKWebViewControllerTest, AddressThatIsNoAddressShowsNothing) {
  open("开启财富之旅", "not an address");
  // The condition is never true, so this spends the whole 0.3 limit and gives a wrongly started
  // load time to show.
  testsupport::waitUntil([] { return false; }, 0.3);
  EXPECT_FALSE(web->webView()->isLoading());
  EXPECT_EQ(web->webView()->currentURL(), "");
  EXPECT_EQ(web->navigationItem().title(), "开启财富之旅");
}

TEST_F(RKWebViewControllerTest, PageThatFailsLeavesTheViewEmptyWithoutAMessage) {
  // SetUp routes about.html and more.html but not this address.
  open("使用条款和隐私政策", url("/html/static/missing.html"));
  testsupport::waitUntil([&] { return !web->webView()->isLoading() && !web->webView()->currentURL().empty(); });
  // A failed load must neither raise a toast nor leave a progress indicator on the screen.
  EXPECT_EQ(driver->toast(), std::nullopt);
  EXPECT_FALSE(driver->isProgressShowing());
}

}  // namespace
