/*
 * Holds the share configuration and turns each sheet request into a ShareRecord, which the
 * implementation's present() then shows by index. The platform picked comes back through
 * recordChoice() with that index, so records are only appended. Return URLs are matched by scheme
 * alone against the configured WeChat and QQ app ids.
 */
#include "platform/sdk/Share.h"

#include "platform/sdk/DesktopShare.h"

#include <QUrl>

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace sdk {

namespace {
std::shared_ptr<Share>& installedShare() {
  static std::shared_ptr<Share> share = std::make_shared<DesktopShare>();
  return share;
}

std::string lower(std::string text) {
  // The cast to unsigned char is needed because tolower() is undefined for negative values.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

Share& Share::shared() { return *installedShare(); }

void Share::install(std::shared_ptr<Share> share) {
  installedShare() = share ? std::move(share) : std::make_shared<DesktopShare>();
}

void Share::setWXAppId(const std::string& appId, const std::string& appSecret, const std::string& url) {
  wechat_ = {appId, appSecret, url};
}

void Share::setQQWithAppId(const std::string& appId, const std::string& appKey, const std::string& url) {
  qq_ = {appId, appKey, url};
}

void Share::setPlatformContent(const std::string& platform, const SharePlatformContent& content) {
  content_[platform] = content;
}

SharePlatformContent Share::platformContent(const std::string& platform) const {
  auto it = content_.find(platform);
  return it == content_.end() ? SharePlatformContent{} : it->second;
}

void Share::presentSnsIconSheetView(ui::ViewController* presenter, const std::string& appKey,
                                    const std::string& shareText, const ui::Image& shareImage,
                                    const std::vector<std::string>& shareToSnsNames) {
  ShareRecord record;
  record.appKey = appKey;
  record.shareText = shareText;
  record.shareImage = shareImage;
  record.platforms = shareToSnsNames;
  record.hidesNotInstalledPlatforms = hidesNotInstalled_;
  // Copies the content as it is now, so later changes leave this record alone. A platform without
  // content gets an empty entry.
  for (const std::string& platform : shareToSnsNames) record.platformContent[platform] = platformContent(platform);
  records_.push_back(std::move(record));
  // The record is stored first so that present() can find it. An index stays valid when a later
  // sheet makes the vector reallocate; a reference would not.
  present(presenter, records_.size() - 1);
}

void Share::hideNotInstallPlatforms(bool hide) {
  hidesNotInstalled_ = hide;
  if (!records_.empty()) records_.back().hidesNotInstalledPlatforms = hide;
}

void Share::recordChoice(size_t index, const std::string& platform) {
  if (index < records_.size()) records_[index].sharedTo = platform;
}

bool Share::handleOpenURL(const std::string& url) const {
  std::string scheme = lower(QUrl(QString::fromStdString(url)).scheme().toStdString());
  if (scheme.empty()) return false;
  // A WeChat app id begins with "wx" and is itself the return scheme.
  if (!wechat_.appId.empty() && scheme == lower(wechat_.appId)) return true;
  if (!qq_.appId.empty()) {
    if (scheme == lower("tencent" + qq_.appId)) return true;
    char* end = nullptr;
    unsigned long long id = std::strtoull(qq_.appId.c_str(), &end, 10);
    // Accepts the id only if it was read to its end as a number: "12ab" stops at "a" and gets no
    // hex form.
    if (end && *end == '\0') {
      char hex[32];
      // Pads to eight digits, so app id 255 gives "qq000000ff". %x prints lower case, which suits
      // the lowered scheme.
      std::snprintf(hex, sizeof hex, "qq%08llx", id);
      if (scheme == hex) return true;
    }
  }
  return false;
}

}  // namespace sdk
