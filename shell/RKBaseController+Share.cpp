// The app-promotion share of the base screen.
#include "api/RKHTTPClient.h"
#include "api/UJLoginStore.h"
#include "model/api/RKUrlModel.h"
#include "platform/foundation/Crypto.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageCache.h"
#include "platform/sdk/Share.h"
#include "shell/RKBaseController.h"

#include <cstdio>
#include <vector>

namespace {

constexpr const char* kShareTitle = "看广告就赚钱";
constexpr const char* kShareImage = "iPhone";
constexpr const char* kPromotionPath = "/app/promotion/promotion_download.html";
// Above this income (fen) the text names the earnings.
constexpr double kEarningsThreshold = 2000;
constexpr size_t kPhoneLength = 11;

RKBaseController::ImageFetcher& imageFetcher() {
  static RKBaseController::ImageFetcher fetcher;
  return fetcher;
}

// The stored user's id as text; absent when no login record holds one.
std::optional<std::string> storedUserId() {
  Json info = foundation::UserDefaults::standardUserDefaults().dictionaryForKey(UJLoginStore::kUserInfoKey);
  if (!info.is_object()) return std::nullopt;
  auto user = info.find("user");
  if (user == info.end() || !user->is_object()) return std::nullopt;
  auto id = user->find("id");
  if (id == user->end()) return std::nullopt;
  if (id->is_string()) return id->get<std::string>();
  if (id->is_number_integer()) return std::to_string(id->get<long long>());
  return std::nullopt;
}

// The download page with "uid=" and the Base64 of the user's id, on the web pages' base address.
// Without a stored id the plain page, which still offers the download.
std::string sharePromotionLink() {
  std::string path = kPromotionPath;
  if (auto id = storedUserId()) path += "?uid=" + foundation::Crypto::base64EncodeLines(*id, 64, "\r\n");
  const auto& urls = RKHTTPClient::shareInstance().urlModel();
  if (!urls || !urls->app()) return path;
  return RKUrlModel::urlWithTemplate(*urls->app(), path);
}

// The first three and the last four digits of an 11-digit phone; nothing for a phone that is
// missing, shorter or not plain digits, so that no part of it is read out of range.
std::string maskedPhone() {
  auto phone = foundation::UserDefaults::standardUserDefaults().stringForKey(UJLoginStore::kPhoneKey);
  if (!phone || phone->size() < kPhoneLength) return "";
  for (unsigned char c : *phone) {
    if (c >= 0x80) return "";
  }
  return phone->substr(0, 3) + "xxxx" + phone->substr(7, 4);
}

std::string promotionText() {
  const double income =
      foundation::UserDefaults::standardUserDefaults().doubleForKey(UJLoginStore::kIncomeKey);
  const std::string tail = "，快来试试吧。\r\n\r\n\r\n\r\n" + sharePromotionLink();
  if (income > kEarningsThreshold) {
    char yuan[64];
    std::snprintf(yuan, sizeof yuan, "%.2f", income / 100);
    return "你的朋友" + maskedPhone() + "已经赚了" + yuan + "元" + tail;
  }
  return "你的朋友" + maskedPhone() + "发现了一个赚钱利器" + tail;
}

bool isWebAddress(const std::string& name) {
  return name.find("http://") != std::string::npos || name.find("https://") != std::string::npos;
}

}  // namespace

std::string RKBaseController::promotionLink() { return sharePromotionLink(); }

void RKBaseController::setShareImageFetcher(ImageFetcher fetcher) { imageFetcher() = std::move(fetcher); }

void RKBaseController::share() { shareWithTitle(kShareTitle, promotionText(), kShareImage, sharePromotionLink()); }

void RKBaseController::shareWithTitle(const std::optional<std::string>& title,
                                      const std::optional<std::string>& content,
                                      const std::optional<std::string>& img, const std::optional<std::string>& url) {
  const std::string imageName = img && !img->empty() ? *img : kShareImage;
  const std::string text = content && !content->empty() ? *content : promotionText();
  if (!isWebAddress(imageName)) {
    presentShareSheet(title, text, url, ui::Image::named(imageName));
    return;
  }
  // The sheet opens once the picture is in (or known to be missing), and only while the screen lives.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto done = [weak, title, text, url](const ui::Image& image) {
    if (auto self = std::dynamic_pointer_cast<RKBaseController>(weak.lock())) {
      self->presentShareSheet(title, text, url, image);
    }
  };
  if (imageFetcher()) {
    imageFetcher()(imageName, done);
  } else {
    defaultImageFetch(imageName, done);
  }
}

void RKBaseController::presentShareSheet(const std::optional<std::string>& title, const std::string& text,
                                         const std::optional<std::string>& url, const ui::Image& image) {
  sdk::Share& share = sdk::Share::shared();
  const sdk::SharePlatformContent titled{title, url};
  share.setPlatformContent(sdk::kSharePlatformWechatSession, titled);
  share.setPlatformContent(sdk::kSharePlatformWechatTimeline, titled);
  share.setPlatformContent(sdk::kSharePlatformQQ, titled);
  share.setPlatformContent(sdk::kSharePlatformQzone, titled);
  share.setPlatformContent(sdk::kSharePlatformSina, sdk::SharePlatformContent{std::nullopt, url});

  const std::string shareText = text + "\r\n\r\n\r\n" + url.value_or("");
  const ui::Image shareImage = image.isNull() ? ui::Image::named(kShareImage) : image;
  const std::vector<std::string> platforms{sdk::kSharePlatformSina, sdk::kSharePlatformWechatSession,
                                           sdk::kSharePlatformWechatTimeline, sdk::kSharePlatformQzone,
                                           sdk::kSharePlatformQQ};
  share.presentSnsIconSheetView(this, share.appKey(), shareText, shareImage, platforms);
  share.hideNotInstallPlatforms(false);
}

void RKBaseController::defaultImageFetch(const std::string& url, std::function<void(const ui::Image&)> done) {
  net::ImageCache::shared().loadImage(url, [done = std::move(done)](const ui::Image& image, bool) { done(image); });
}
