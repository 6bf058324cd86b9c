/*
 * Formats order data for display and screens paths and picture addresses that come from the
 * service. The functions keep no state of their own; money and rowTime both read their text
 * through number, so they treat malformed input alike.
 */
#include "shell/RKShopOrderTexts.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Saturating.h"
#include "platform/foundation/Scheduler.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "shell/NSDate+Format.h"

#include <cstdio>

namespace RKShopOrderTexts {

std::string rowTime(const std::optional<std::string>& createTime) {
  if (!createTime || createTime->empty()) return "";
  const double seconds = number(createTime) / 1000.0;
  const double today = foundation::now();
  // Calendar days are compared, not elapsed hours: at 00:05 an order made at 23:55 is already
  // shown with its date.
  if (Format::formatTimeStamp(seconds, "yyyy-MM-dd") == Format::formatDate(today, "yyyy-MM-dd")) {
    return Format::formatTimeStamp(seconds, "HH:mm");
  }
  if (Format::formatTimeStamp(seconds, "yyyy") == Format::formatDate(today, "yyyy")) {
    return Format::formatTimeStamp(seconds, "MM-dd HH:mm");
  }
  return Format::formatTimeStamp(seconds, "yyyy-MM-dd HH:mm");
}

std::string goodsOrderStatusText(long long status) {
  static const char* const kTexts[] = {"等待付款", "支付中",   "交易成功", "超时取消",
                                       "用户取消", "订单异常", "等待发货", "卖家已发货"};
  // The bounds must match the eight entries of kTexts; change both together.
  if (status < 0 || status > 7) return "";
  return kTexts[status];
}

double number(const std::optional<std::string>& text) {
  if (!text) return 0;
  // The text is wrapped as a JSON string value, not parsed as a JSON document, so malformed text
  // raises no parse error here.
  return foundation::doubleValue(Json(*text));
}

long long integer(const std::optional<std::string>& text) {
  if (!text) return 0;
  return foundation::integerValue(Json(*text));
}

std::string money(const std::optional<std::string>& text) {
  char buffer[64];
  // A float has at most 39 digits before the point, which fits the buffer with sign and decimals;
  // a large double could need over 300.
  std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(foundation::saturatingFloat(number(text))));
  return buffer;
}

bool isHostRelativePath(const std::string& path) {
  // "//host" and "/\host" are read as another host by browsers; control characters and spaces
  // have no place in a path either.
  if (path.size() < 1 || path[0] != '/') return false;
  if (path.size() > 1 && (path[1] == '/' || path[1] == '\\')) return false;
  // The bytes must be unsigned: as negative chars, the bytes of UTF-8 letters would fall under the
  // 0x20 limit and be refused.
  for (unsigned char c : path) {
    if (c <= 0x20 || c == 0x7f || c == '\\') return false;
  }
  return true;
}

void showPicture(const std::shared_ptr<ui::ImageView>& view, const std::optional<std::string>& url,
                 const std::string& placeholder) {
  if (!view) return;
  const std::string text = url.value_or("");
  if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) {
    net::ImageCache::shared().setImage(view, text, ui::Image::named(placeholder));
    return;
  }
  // An earlier load for the same view could otherwise finish later and replace the placeholder.
  net::ImageCache::shared().cancel(*view);
  view->setImage(ui::Image::named(placeholder));
}

}  // namespace RKShopOrderTexts
