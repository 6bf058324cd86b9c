/*
 * Checks what a share sheet records and how the choice made on it gets into that record. With
 * RecordingShare a test names the platform itself through choose(), while with DesktopShare it
 * presses the buttons of an action sheet found in the window. Both keep one record per presented
 * sheet, and lastRecord() gives the newest. The app ids have to be set before opened URLs are
 * matched, because the accepted schemes are built from them.
 */
#include "platform/sdk/DesktopShare.h"
#include "platform/sdk/RecordingShare.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/sdk/SdkTest.h"

namespace {

using sdk::SharePlatformContent;

class ShareTest : public sdktest::SdkTest {
 protected:
  void configure(sdk::Share& share) {
    share.setAppKey("0123456789abcdef01234567");
    share.setWXAppId("wxbae93085c0e57e10", "secret", "http://www.orvalo.com.cn");
    share.setQQWithAppId("1104880000", "qqkey", "http://www.orvalo.com.cn");
  }
};

TEST_F(ShareTest, TheRecordHoldsWhatTheSheetWouldShare) {
  sdk::RecordingShare share;
  configure(share);
  const std::string link = "http://app.orvalo.com.cn/app/promotion/promotion_download.html?uid=MTI=";
  for (const char* p : {sdk::kSharePlatformWechatSession, sdk::kSharePlatformWechatTimeline, sdk::kSharePlatformQQ,
                        sdk::kSharePlatformQzone}) {
    share.setPlatformContent(p, {"看广告就赚钱", link});
  }
  // Sina gets no title at all, and the record has to keep that as nullopt rather than as an empty
  // text.
  share.setPlatformContent(sdk::kSharePlatformSina, {std::nullopt, link});

  auto screen = std::make_shared<ui::ViewController>();
  ui::Image image = ui::Image::filled(ui::Color::white(0.5), {60, 60});
  share.presentSnsIconSheetView(screen.get(), share.appKey(), "text\r\n\r\n\r\n" + link, image,
                                {"sina", "wxsession", "wxtimeline", "qzone", "qq"});
  share.hideNotInstallPlatforms(false);
  // Content changed after the sheet opened does not change what it shares.
  share.setPlatformContent(sdk::kSharePlatformQQ, {"later", "http://later"});

  ASSERT_EQ(share.records().size(), 1u);
  const sdk::ShareRecord& record = *share.lastRecord();
  EXPECT_EQ(record.appKey, "0123456789abcdef01234567");
  EXPECT_EQ(record.shareText, "text\r\n\r\n\r\n" + link);
  EXPECT_EQ(record.shareImage, image);
  EXPECT_EQ(record.platforms, (std::vector<std::string>{"sina", "wxsession", "wxtimeline", "qzone", "qq"}));
  // Still the first title and link: the record took its contents when the sheet was presented, so
  // the "later" set afterwards does not show.
  EXPECT_EQ(record.platformContent.at("qq"), (SharePlatformContent{"看广告就赚钱", link}));
  EXPECT_EQ(record.platformContent.at("sina"), (SharePlatformContent{std::nullopt, link}));
  EXPECT_FALSE(record.hidesNotInstalledPlatforms);
  EXPECT_FALSE(share.hidesNotInstalledPlatforms());
  // sharedTo stays empty until a platform is chosen, which tells a sheet that is merely open from
  // one that shared.
  EXPECT_FALSE(record.sharedTo);
  EXPECT_EQ(share.presenters(), std::vector<ui::ViewController*>{screen.get()});

  share.choose("wxtimeline");
  EXPECT_EQ(share.lastRecord()->sharedTo, "wxtimeline");
  EXPECT_EQ(share.wechat().secret, "secret");
}

TEST_F(ShareTest, OpenedUrlsAreAnsweredForConfiguredPlatformsOnly) {
  // With no app id set there is no scheme to match, so every URL here is refused.
  sdk::RecordingShare unconfigured;
  EXPECT_FALSE(unconfigured.handleOpenURL("wx://oauth"));
  EXPECT_FALSE(unconfigured.handleOpenURL("tencent://x"));

  sdk::RecordingShare share;
  configure(share);
  // Accepted schemes come from the configured ids: the WeChat id itself in either letter case,
  // "tencent" followed by the QQ id, and "QQ" followed by that id in hex. 1104880000 is
  // 0x41DB2180, hence QQ41DB2180. Another app's WeChat id, such as wx123, is refused.
  struct Case {
    const char* url;
    bool handled;
  } cases[] = {
      {"wxbae93085c0e57e10://platformId=wechat", true},
      {"WXD930EA5D5A258F4F://oauth?code=1", true},
      {"tencent1104880000://qzapp/mqzone/0", true},
      {"QQ41DB2180://response_from_qq", true},  // 1104880000 in hex
      {"RKOrvalo://safepay/?%7B%7D", false},
      {"wx123://x", false},
      {"", false},
      {"no scheme", false},
  };
  for (const Case& c : cases) EXPECT_EQ(share.handleOpenURL(c.url), c.handled) << c.url;
}

// The action sheet lying over the window, if any.
std::shared_ptr<ui::ActionSheet> sheetIn(ui::Window& window) {
  // Looks only at the window's direct subviews and returns the first sheet; a null result is how
  // the tests see that a sheet has gone.
  for (const auto& view : window.subviews()) {
    if (auto sheet = std::dynamic_pointer_cast<ui::ActionSheet>(view)) return sheet;
  }
  return nullptr;
}

TEST_F(ShareTest, DesktopSheetOffersThePlatformsAndRecordsTheChoice) {
  ui::Window window;
  auto screen = std::make_shared<ui::ViewController>();
  window.setRootViewController(screen);
  // The sheet is looked for in this window, so the window has to be on show with the screen as its
  // root before anything is presented.
  window.makeKeyAndVisible();
  sdk::DesktopShare share;
  const std::vector<std::string> platforms{"sina", "wxsession", "wxtimeline", "qzone", "qq"};

  share.presentSnsIconSheetView(screen.get(), "k", "你的朋友138xxxx0000发现了一个赚钱利器，快来试试吧。\r\n\r\nhttp://x",
                                ui::Image(), platforms);
  auto sheet = sheetIn(window);
  ASSERT_NE(sheet, nullptr);
  EXPECT_NE(sheet->title().find("发现了一个赚钱利器"), std::string::npos);
  EXPECT_EQ(sheet->title().find("http://x"), std::string::npos);  // the first line only
  std::vector<std::string> titles;
  // Buttons follow the order of the platforms passed in, with cancel added after them.
  for (int i = 0; i < sheet->numberOfButtons(); ++i) titles.push_back(sheet->buttonTitleAtIndex(i));
  EXPECT_EQ(titles, (std::vector<std::string>{"新浪微博", "微信好友", "微信朋友圈", "QQ空间", "QQ", "取消"}));
  // Button 2 is 微信朋友圈, matching platforms[2], "wxtimeline". Pressing it both removes the sheet and
  // fills in sharedTo.
  sheet->buttons()[2]->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(sheetIn(window), nullptr);
  EXPECT_EQ(share.lastRecord()->sharedTo, "wxtimeline");

  share.presentSnsIconSheetView(screen.get(), "k", "again", ui::Image(), platforms);
  sheet = sheetIn(window);
  ASSERT_NE(sheet, nullptr);
  // The sheet is asked for its cancel index, so this press does not depend on how many platforms
  // were offered.
  sheet->buttons()[static_cast<size_t>(sheet->cancelButtonIndex())]->sendActions(ui::ControlEvent::TouchUpInside);
  EXPECT_EQ(sheetIn(window), nullptr);
  // A cancelled sheet keeps its record but names no platform; that makes two records, one for each
  // presentation.
  EXPECT_FALSE(share.lastRecord()->sharedTo);
  EXPECT_EQ(share.records().size(), 2u);
}

TEST_F(ShareTest, DesktopRecordsASheetWithoutAWindow) {
  // A key window left by another test would give the sheet somewhere to appear, so its absence is
  // asserted first.
  ASSERT_EQ(ui::Window::keyWindow(), nullptr);
  sdk::DesktopShare share;
  share.presentSnsIconSheetView(nullptr, "k", "text", ui::Image(), {"qq"});
  ASSERT_EQ(share.records().size(), 1u);
  EXPECT_EQ(share.lastRecord()->shareText, "text");
}

TEST_F(ShareTest, BecameActiveNoticesAreCounted) {
  sdk::RecordingShare share;
  share.applicationDidBecomeActive();
  share.applicationDidBecomeActive();
  EXPECT_EQ(share.becameActiveCount(), 2);
}

}  // namespace
