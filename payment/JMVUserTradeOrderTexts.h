#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace ui {
class ImageView;
}

// Texts and pictures of a go-to-shop order shared by its list row and its detail.
namespace JMVUserTradeOrderTexts {

// The state as a list row words it: "0" "未支付", "1" "支付中", "2" "交易成功", "3" "超时取消",
// "4" "用户取消", "5" "交易异常"; empty for another state.
std::string rowStatusText(const std::optional<std::string>& status);
// The state's title and explanation at the top of the detail; absent for a state outside "0" to
// "5". The explanation of "0" is the time left (timeLeftText).
std::optional<std::pair<std::string, std::string>> detailStatus(const std::optional<std::string>& status,
                                                                 const std::optional<std::string>& expireTime,
                                                                 double now);
// "剩余%li小时%li分订单自动取消" with the whole hours and minutes from `now` (seconds since 1970)
// to the expiry (milliseconds since 1970 as text). Once the expiry has passed it reads zero.
std::string timeLeftText(const std::optional<std::string>& expireTime, double now);
// A service amount text read in single precision; absent, empty or malformed reads as 0.
float floatValue(const std::optional<std::string>& text);
// A time in milliseconds since 1970 as "yyyy-MM-dd HH:mm:ss" in the device's zone; absent reads as 0.
std::string fullTime(const std::optional<std::string>& millis);
// The order's picture through the image cache, "pic_logo" meanwhile and when there is none.
void showPicture(const std::shared_ptr<ui::ImageView>& view, const std::optional<std::string>& url);

}  // namespace JMVUserTradeOrderTexts
