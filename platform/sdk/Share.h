#pragma once

#include "platform/sdk/ShareRecord.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ViewController;
}

namespace sdk {

// The social-share package: configuration (application key, WeChat and QQ handlers), the
// content each platform shares, the icon share sheet, URL hand-off and the became-active notice.
// Each sheet opened is kept as a ShareRecord; implementations decide how the sheet shows.
class Share {
 public:
  virtual ~Share() = default;

  void setAppKey(const std::string& appKey) { appKey_ = appKey; }
  const std::string& appKey() const { return appKey_; }
  void setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url);
  void setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url);
  const ShareHandlerSettings& wechat() const { return wechat_; }
  const ShareHandlerSettings& qq() const { return qq_; }

  // Title and link of one platform's share (the package's shared extra configuration).
  void setPlatformContent(const std::string& platform, const SharePlatformContent& content);
  SharePlatformContent platformContent(const std::string& platform) const;

  // Opens the icon sheet over `presenter` (the calling screen; may be null).
  void presentSnsIconSheetView(ui::ViewController* presenter, const std::string& appKey,
                               const std::string& shareText, const ui::Image& shareImage,
                               const std::vector<std::string>& shareToSnsNames);
  // Whether sheets leave out platforms whose app is missing (true until told otherwise). Told
  // right after a sheet opened, the setting also applies to that sheet.
  void hideNotInstallPlatforms(bool hide);
  bool hidesNotInstalledPlatforms() const { return hidesNotInstalled_; }

  // A URL opened by another app: true when it is one of the configured platforms' return URLs
  // (WeChat "<appId>://", its app id beginning with "wx"; QQ "tencent<appId>://" or "QQ<appId as 8 hex digits>://").
  bool handleOpenURL(const std::string& url) const;
  void applicationDidBecomeActive() { ++becameActive_; }
  int becameActiveCount() const { return becameActive_; }

  // The sheets opened so far, oldest first.
  const std::vector<ShareRecord>& records() const { return records_; }
  const ShareRecord* lastRecord() const { return records_.empty() ? nullptr : &records_.back(); }

  // The share in force: the desktop one unless another was installed.
  static Share& shared();
  // Installs a share (null restores the desktop one).
  static void install(std::shared_ptr<Share> share);

 protected:
  // Shows the sheet of records()[index]; recordChoice() keeps the platform picked on it.
  virtual void present(ui::ViewController* presenter, size_t index) = 0;
  void recordChoice(size_t index, const std::string& platform);

 private:
  std::string appKey_;
  ShareHandlerSettings wechat_;
  ShareHandlerSettings qq_;
  std::map<std::string, SharePlatformContent> content_;
  std::vector<ShareRecord> records_;
  int becameActive_ = 0;
  bool hidesNotInstalled_ = true;
};

}  // namespace sdk
