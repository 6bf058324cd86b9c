#include "platform/sdk/RecordingShare.h"
#include "tests/sdk/SdkTest.h"

namespace {

using sdk::SharePlatformContent;

class ShareTest : public sdktest::SdkTest {
 protected:
  void configure(sdk::Share& share) {
    share.setAppKey("0123456789abcdef01234567");
    share.setWXAppId("wxd930ea5d5a258f4f", "secret", "http://www.orvalo.com.cn");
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
  share.setPlatformContent(sdk::kSharePlatformSina, {std::nullopt, link});

  int screen = 0;
  share.presentSnsIconSheetView(&screen, share.appKey(), "text\r\n\r\n\r\n" + link, {"iPhone", ""},
                                {"sina", "wxsession", "wxtimeline", "qzone", "qq"});
  share.hideNotInstallPlatforms(false);
  // Content changed after the sheet opened does not change what it shares.
  share.setPlatformContent(sdk::kSharePlatformQQ, {"later", "http://later"});

  ASSERT_EQ(share.records().size(), 1u);
  const sdk::ShareRecord& record = *share.lastRecord();
  EXPECT_EQ(record.appKey, "0123456789abcdef01234567");
  EXPECT_EQ(record.shareText, "text\r\n\r\n\r\n" + link);
  EXPECT_EQ(record.shareImage.name, "iPhone");
  EXPECT_EQ(record.platforms, (std::vector<std::string>{"sina", "wxsession", "wxtimeline", "qzone", "qq"}));
  EXPECT_EQ(record.platformContent.at("qq"), (SharePlatformContent{"看广告就赚钱", link}));
  EXPECT_EQ(record.platformContent.at("sina"), (SharePlatformContent{std::nullopt, link}));
  EXPECT_FALSE(record.hidesNotInstalledPlatforms);
  EXPECT_FALSE(share.hidesNotInstalledPlatforms());
  EXPECT_FALSE(record.sharedTo);
  EXPECT_EQ(share.presenters(), std::vector<void*>{&screen});

  share.choose("wxtimeline");
  EXPECT_EQ(share.lastRecord()->sharedTo, "wxtimeline");
  EXPECT_EQ(share.wechat().secret, "secret");
}

TEST_F(ShareTest, OpenedUrlsAreAnsweredForConfiguredPlatformsOnly) {
  sdk::RecordingShare unconfigured;
  EXPECT_FALSE(unconfigured.handleOpenURL("wx://oauth"));
  EXPECT_FALSE(unconfigured.handleOpenURL("tencent://x"));

  sdk::RecordingShare share;
  configure(share);
  struct Case {
    const char* url;
    bool handled;
  } cases[] = {
      {"wxd930ea5d5a258f4f://platformId=wechat", true},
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

TEST_F(ShareTest, BecameActiveNoticesAreCounted) {
  sdk::RecordingShare share;
  share.applicationDidBecomeActive();
  share.applicationDidBecomeActive();
  EXPECT_EQ(share.becameActiveCount(), 2);
}

}  // namespace
