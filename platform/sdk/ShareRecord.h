#pragma once

#include "platform/ui/Image.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sdk {

// Platform names of the share sheet.
inline constexpr const char* kSharePlatformSina = "sina";
inline constexpr const char* kSharePlatformWechatSession = "wxsession";
inline constexpr const char* kSharePlatformWechatTimeline = "wxtimeline";
inline constexpr const char* kSharePlatformQzone = "qzone";
inline constexpr const char* kSharePlatformQQ = "qq";

// The content one platform shares (its part of the extra configuration).
struct SharePlatformContent {
  std::optional<std::string> title;
  std::optional<std::string> url;

  bool operator==(const SharePlatformContent&) const = default;
};

// The handler settings of a platform family (WeChat, QQ).
struct ShareHandlerSettings {
  std::string appId;
  std::string secret;  // WeChat: the app secret; QQ: the app key
  std::string url;     // the web site shown with shares
};

// Everything one opening of the share sheet would share.
struct ShareRecord {
  std::string appKey;
  std::string shareText;
  ui::Image shareImage;  // a bundle image keeps its name()
  std::vector<std::string> platforms;                           // in sheet order
  std::map<std::string, SharePlatformContent> platformContent;  // at the time of the sheet
  bool hidesNotInstalledPlatforms = true;
  std::optional<std::string> sharedTo;                          // the platform picked, if any
};

}  // namespace sdk
