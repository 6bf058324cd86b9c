// The desktop stand-ins of dialling, sharing, navigation hand-off and opening an address show in
// the app's window what they did, and keep numbers and page text out of the log.
#include "platform/sdk/DesktopRouteSearch.h"
#include "platform/sdk/DesktopShare.h"
#include "platform/sdk/Services.h"
#include "platform/sdk/SystemActions.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/sdk/SdkTest.h"
#include "tests/support/ScreenDriver.h"

#include <QDesktopServices>
#include <QObject>
#include <QUrl>
#include <QtGlobal>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace desktopstandins {

// Every message the app logs while a test runs.
std::vector<std::string>& logged() {
  // Kept in a function-local static because Qt's message handler is a plain function pointer and
  // cannot capture the fixture. The list outlives each test, so SetUp empties it.
  static std::vector<std::string> lines;
  return lines;
}

void keepMessage(QtMsgType, const QMessageLogContext&, const QString& message) {
  logged().push_back(message.toStdString());
}

// Stands in for the desktop's handler of an address scheme: takes the address, opens nothing.
class AddressCatcher : public QObject {
  Q_OBJECT
 public:
  std::vector<std::string> opened;
 public slots:
  // Qt calls this slot by the name given to setUrlHandler, so renaming it would break the tests
  // without a compile error.
  void open(const QUrl& url) { opened.push_back(url.toString().toStdString()); }
};

// Gives each test a key window with an empty root screen, a driver that acts as the user, a
// catcher for the orvalo-test scheme and a capture of the log.
class DesktopStandInsTest : public sdktest::SdkTest {
 protected:
  void SetUp() override {
    SdkTest::SetUp();
    sdk::Services::installDesktop();
    window = std::make_unique<ui::Window>();
    screen = std::make_shared<ui::ViewController>();
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    driver = std::make_unique<testsupport::ScreenDriver>(*window);
    QDesktopServices::setUrlHandler(QStringLiteral("orvalo-test"), &catcher, "open");
    // Emptied just before the handler goes in, so nothing from an earlier test or from the setup
    // counts as a message of this one.
    logged().clear();
    previous = qInstallMessageHandler(keepMessage);
  }
  void TearDown() override {
    // The handlers go first, so the log returns to its former handler and Qt no longer points at
    // the catcher when the fixture is destroyed.
    qInstallMessageHandler(previous);
    QDesktopServices::unsetUrlHandler(QStringLiteral("orvalo-test"));
    // The driver was built on a reference to the window, so it has to go before the window does.
    driver.reset();
    screen.reset();
    window.reset();
    sdk::Services::installDesktop();
    SdkTest::TearDown();
  }
  bool logMentions(const std::string& text) {
    for (const auto& line : logged()) {
      if (line.find(text) != std::string::npos) return true;
    }
    return false;
  }
  // Clicks the first button with this title. False means either that there is no such button or
  // that the driver could not click it.
  bool clickButton(const std::vector<std::shared_ptr<ui::Button>>& buttons, const std::string& title) {
    for (const auto& b : buttons) {
      if (b->currentTitle() == title) return driver->click(b);
    }
    return false;
  }

  std::unique_ptr<ui::Window> window;
  std::shared_ptr<ui::ViewController> screen;
  std::unique_ptr<testsupport::ScreenDriver> driver;
  AddressCatcher catcher;
  QtMessageHandler previous = nullptr;
};

TEST_F(DesktopStandInsTest, ACallShowsTheNumberInTheWindowAndNotInTheLog) {
  auto& system = sdk::SystemActions::shared();
  // True means the call was taken up and the alert is showing; the number counts as dialled only
  // after 呼叫 is clicked.
  ASSERT_TRUE(system.call("021-12345678"));
  ASSERT_TRUE(driver->alert());
  ASSERT_TRUE(clickButton(driver->alert()->buttons(), "呼叫"));
  EXPECT_FALSE(driver->alert());
  ASSERT_TRUE(driver->toast());
  EXPECT_THAT(*driver->toast(), ::testing::HasSubstr("呼叫 021-12345678"));
  EXPECT_EQ(system.dialledNumbers(), std::vector<std::string>{"021-12345678"});
  // Searches for the digits without the area code, so the number is found even if the log writes
  // the prefix differently.
  EXPECT_FALSE(logMentions("12345678"));
  // The toast goes by itself and never stands in the way of a click.
  clock().advance(4);
  EXPECT_FALSE(driver->toast());
}

TEST_F(DesktopStandInsTest, AnOpenedAddressIsNamedInTheWindow) {
  auto& system = sdk::SystemActions::shared();
  // The scheme is declared openable here, while the handler set in SetUp receives the address, so
  // no browser starts.
  system.setOpenableSchemes({"orvalo-test"});
  ASSERT_TRUE(system.openURL("orvalo-test://shop/7?name=page-text"));
  EXPECT_EQ(catcher.opened, std::vector<std::string>{"orvalo-test://shop/7?name=page-text"});
  ASSERT_TRUE(driver->toast());
  EXPECT_EQ(*driver->toast(), "已在浏览器中打开\norvalo-test://shop/7?name=page-text");
  // The toast shows the whole address, but its query text must stay out of the log.
  EXPECT_FALSE(logMentions("page-text"));
}

TEST_F(DesktopStandInsTest, AShareShowsItsTargetAndTextAndLogsOnlyTheSheet) {
  auto& share = sdk::Share::shared();
  share.presentSnsIconSheetView(screen.get(), "k", "李雷在排行榜第3名", ui::Image(), {"wxsession", "qq"});
  auto sheet = driver->actionSheet();
  ASSERT_TRUE(sheet);
  // The sheet offers the target wxsession under the title 微信好友.
  ASSERT_TRUE(clickButton(sheet->buttons(), "微信好友"));
  EXPECT_EQ(share.lastRecord()->sharedTo, "wxsession");
  ASSERT_TRUE(driver->toast());
  EXPECT_THAT(*driver->toast(), ::testing::HasSubstr("分享到微信好友"));
  EXPECT_THAT(*driver->toast(), ::testing::HasSubstr("李雷在排行榜第3名"));
  // ElementsAre compares the complete log, so one more message of any kind fails the test,
  // including one about the chosen target.
  EXPECT_THAT(logged(), ::testing::ElementsAre("share: a share sheet was shown"));
}

// Escape is the share panel's 取消 and the call alert's cancel: nothing is shared or dialled.
TEST_F(DesktopStandInsTest, EscapeCancelsTheSharePanelAndTheCallAlert) {
  using Key = testsupport::ScreenDriver::Key;
  auto& share = sdk::Share::shared();
  share.presentSnsIconSheetView(screen.get(), "k", "李雷在排行榜第3名", ui::Image(), {"wxsession", "qq"});
  ASSERT_TRUE(driver->actionSheet());
  driver->pressKey(Key::Escape);
  EXPECT_FALSE(driver->actionSheet());
  // Showing the sheet already creates a record; cancelling leaves its sharedTo empty.
  EXPECT_FALSE(share.lastRecord()->sharedTo.has_value());
  EXPECT_FALSE(driver->toast());

  auto& system = sdk::SystemActions::shared();
  ASSERT_TRUE(system.call("021-12345678"));
  ASSERT_TRUE(driver->alert());
  driver->pressKey(Key::Escape);
  EXPECT_FALSE(driver->alert());
  EXPECT_TRUE(system.dialledNumbers().empty());
}

TEST_F(DesktopStandInsTest, ANavigationHandOffShowsItsStartEndAndOutcome) {
  auto& routes = sdk::RouteSearch::shared();
  sdk::NaviPara app;
  app.endPoint.pt = sdk::Coordinate{31.2304, 121.4737};
  app.endPoint.name = "老街面馆";
  // No navigation type and no start point are set: the hand-off then looks for an app, and the
  // toast gives 当前位置 as the start.
  EXPECT_EQ(routes.openBaiduMapNavigation(app), sdk::NaviResult::AppNotInstalled);
  ASSERT_TRUE(driver->toast());
  EXPECT_EQ(*driver->toast(), "导航\n起点：当前位置\n终点：老街面馆\n这台电脑上没有导航应用，导航没有开始");

  // The template uses the caught scheme, so the web hand-off ends in the catcher.
  configuration().setValue("route.webNavigationURL", "orvalo-test://dir?from={startLat},{startLon}&to={endLat},{endLon}");
  sdk::NaviPara web;
  web.naviType = sdk::NaviType::WebNavigation;
  // The start has empty texts and the end below gets no name, so the toast falls back to the
  // coordinates for both.
  web.startPoint = sdk::PlanNode{sdk::Coordinate{31.2, 121.4}, "", ""};
  web.endPoint.pt = sdk::Coordinate{31.2304, 121.4737};
  EXPECT_EQ(routes.openBaiduMapNavigation(web), sdk::NaviResult::Opened);
  ASSERT_EQ(catcher.opened.size(), 1u);
  ASSERT_TRUE(driver->toast());
  EXPECT_THAT(*driver->toast(), ::testing::HasSubstr("起点：31.2"));
  EXPECT_THAT(*driver->toast(), ::testing::HasSubstr("终点：31.2304"));
  EXPECT_THAT(*driver->toast(), ::testing::HasSubstr("网页导航已在浏览器中打开"));
  // The name comes from the first hand-off; the log has been collected since the test began, so
  // this covers both.
  EXPECT_FALSE(logMentions("老街面馆"));
}

}  // namespace desktopstandins

#include "DesktopStandInsTest.moc"
