/*
 * Turns the raw text fields of an order into what the screens show: state wording, remaining time,
 * amounts, dates and a picture. The functions keep no changing state, and the current time is
 * passed in; detailStatus hands it on to timeLeftText together with the expiry. Absent input gives
 * an empty result, zero or the placeholder picture.
 */
#include "payment/JMVUserTradeOrderTexts.h"

#include "platform/foundation/Saturating.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "shell/NSDate+Format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace JMVUserTradeOrderTexts {

std::string rowStatusText(const std::optional<std::string>& status) {
  static const std::pair<const char*, const char*> kTexts[] = {
      {"0", "未支付"}, {"1", "支付中"}, {"2", "交易成功"}, {"3", "超时取消"}, {"4", "用户取消"}, {"5", "交易异常"}};
  for (const auto& [code, text] : kTexts) {
    // An absent status equals no code, so it falls through to the empty text like an unknown one.
    if (status == code) return text;
  }
  return "";
}

std::optional<std::pair<std::string, std::string>> detailStatus(const std::optional<std::string>& status,
                                                                 const std::optional<std::string>& expireTime,
                                                                 double now) {
  const std::string code = status.value_or("");
  if (code == "0") return std::pair<std::string, std::string>{"等待买单", timeLeftText(expireTime, now)};
  if (code == "1") return std::pair<std::string, std::string>{"支付未完成", "Orvalo抵用的现金暂时冻结，取消就可解冻"};
  if (code == "2") return std::pair<std::string, std::string>{"交易成功", "返利已放入可用收益中"};
  if (code == "3") return std::pair<std::string, std::string>{"交易关闭", "超时关闭"};
  if (code == "4") return std::pair<std::string, std::string>{"订单取消", "用户取消"};
  if (code == "5") return std::pair<std::string, std::string>{"交易异常", ""};
  return std::nullopt;
}

std::string timeLeftText(const std::optional<std::string>& expireTime, double now) {
  // An absent expiry counts as 0, which makes the difference negative and so ends as zero time
  // left.
  const double expiry = expireTime ? std::strtod(expireTime->c_str(), nullptr) / 1000 : 0;
  double difference = std::trunc(expiry - now);
  // An order past its expiry that the list still shows as waiting: no negative time.
  if (!std::isfinite(difference) || difference < 0) difference = 0;
  const long seconds = foundation::saturatingInteger<long>(difference);
  char text[96];
  // Leftover seconds are dropped: 5459 seconds give 1 hour and 1859 / 60 = 30 minutes.
  std::snprintf(text, sizeof text, "剩余%li小时%li分订单自动取消", seconds / 3600, (seconds % 3600) / 60);
  return text;
}

float floatValue(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  // Parsing stops at the first character that is no part of a number, so "12.5x" reads as 12.5; a
  // text too large for a float becomes infinity and then 0.
  const float value = std::strtof(text->c_str(), nullptr);
  return std::isfinite(value) ? value : 0;
}

std::string fullTime(const std::optional<std::string>& millis) {
  const double value = millis ? std::strtod(millis->c_str(), nullptr) : 0;
  return Format::formatTimeStamp(std::isfinite(value) ? value / 1000 : 0, "yyyy-MM-dd HH:mm:ss");
}

void showPicture(const std::shared_ptr<ui::ImageView>& view, const std::optional<std::string>& url) {
  if (!view) return;
  const std::string text = url.value_or("");
  if (text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0) {
    net::ImageCache::shared().setImage(view, text, ui::Image::named("pic_logo"));
    return;
  }
  // A load still pending for this view could otherwise put an earlier picture over the
  // placeholder.
  net::ImageCache::shared().cancel(*view);
  view->setImage(ui::Image::named("pic_logo"));
}

}  // namespace JMVUserTradeOrderTexts
