#pragma once

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ImageView;
}

// Texts and pictures shared by the shop's order lists and the goods-order screens.
namespace RKShopOrderTexts {

// A creation time (milliseconds since 1970 as text) as a list row shows it: "HH:mm" today,
// "MM-dd HH:mm" earlier this year, "yyyy-MM-dd HH:mm" before; empty when absent.
std::string rowTime(const std::optional<std::string>& createTime);
// The goods-order state's text for an integer state, empty outside 0 to 7.
std::string goodsOrderStatusText(long long status);
// Lenient readers of the service's number texts: a missing or malformed text counts as 0.
double number(const std::optional<std::string>& text);
long long integer(const std::optional<std::string>& text);
// "%.2f" of a yuan text.
std::string money(const std::optional<std::string>& text);
// Whether a path from the service may be appended to the web host: it must start with a single
// "/" so that it stays on that host.
bool isHostRelativePath(const std::string& path);
// A picture from the service: a web address loads through the image cache with the placeholder
// shown meanwhile; anything else shows the placeholder.
void showPicture(const std::shared_ptr<ui::ImageView>& view, const std::optional<std::string>& url,
                 const std::string& placeholder);

}  // namespace RKShopOrderTexts
