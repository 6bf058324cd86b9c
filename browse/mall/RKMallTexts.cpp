/*
 * Formats optional record texts for display: prices go through number and get two decimals, while
 * coin amounts and stock are inserted as received.
 */
#include "browse/mall/RKMallTexts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace RKMallTexts {

// Reads a leading number, so "12.5abc" gives 12.5. An unmoved `end` means nothing was read;
// infinity and NaN also become 0.
double number(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  char* end = nullptr;
  double value = std::strtod(text->c_str(), &end);
  return end == text->c_str() || !std::isfinite(value) ? 0 : value;
}

// snprintf cuts a longer number at 63 characters.
static std::string twoDecimals(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.2f", value);
  return buffer;
}

std::string yuan(const std::optional<std::string>& price) { return "￥" + twoDecimals(number(price)); }

std::string coinPlusCash(const std::optional<std::string>& ovbAmount, const std::optional<std::string>& price) {
  return ovbAmount.value_or("") + "OB+" + yuan(price);
}

std::string expressFee(const std::optional<std::string>& expressPrice) {
  return "运费" + twoDecimals(number(expressPrice)) + "元";
}

std::string stockLeft(const std::optional<std::string>& stock) { return "剩余" + stock.value_or("") + "件"; }

}  // namespace RKMallTexts
