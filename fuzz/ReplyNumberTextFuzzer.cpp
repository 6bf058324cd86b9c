// The formatters that turn numbers from replies into text: any double (every bit pattern, so NaN,
// the infinities, 1e300 and the subnormals too) through each of them, as a number and as the
// text a reply may carry instead; what a formatter promises is checked where it is plain.
#include "fuzz/FuzzSupport.h"
#include "payment/JMVUserTradeOrderTexts.h"
#include "payment/RKTreasureAmount.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NumberFormat.h"
#include "platform/foundation/Saturating.h"
#include "platform/ui/BarChartView.h"
#include "shell/NSDate+Format.h"
#include "shell/RKGoodsOrderDetailCells.h"
#include "shell/RKProfileCodes.h"
#include "shell/RKShopOrderTexts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

void fail(const std::string& what, double value) {
  std::fprintf(stderr, "%s for %.17g\n", what.c_str(), value);
  std::abort();
}

template <class I>
void checkInteger(double value) {
  const I read = foundation::saturatingInteger<I>(value);
  if (std::isnan(value)) {
    if (read != 0) fail("NaN is not read as 0", value);
    return;
  }
  const double truncated = std::trunc(value);
  const bool inRange = truncated >= static_cast<double>(std::numeric_limits<I>::min()) &&
                       truncated <= static_cast<double>(std::numeric_limits<I>::max()) &&
                       truncated < std::ldexp(1.0, std::numeric_limits<I>::digits);
  if (inRange && static_cast<double>(read) != truncated) fail("an integer in range is not kept", value);
  if (!inRange && read != (value > 0 ? std::numeric_limits<I>::max() : std::numeric_limits<I>::min())) {
    fail("an integer out of range is not held to the nearest end", value);
  }
}

// "1,234.5" read back as a number.
double withoutGrouping(const std::string& text) {
  std::string plain;
  for (char c : text) {
    if (c != ',') plain += c;
  }
  return std::strtod(plain.c_str(), nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  fuzzsupport::setUp(argc, argv, "numbertext");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  if (size < sizeof(double) + 1) return 0;
  double value;
  std::memcpy(&value, data, sizeof value);
  const int digits = data[sizeof value] % 16 - 2;
  // The rest is a date pattern, or the text a reply carries in place of a number.
  const std::string rest = fuzzsupport::text(data + sizeof value + 1, size - sizeof value - 1).substr(0, 64);

  checkInteger<int>(value);
  checkInteger<long>(value);
  checkInteger<long long>(value);
  checkInteger<unsigned>(value);
  checkInteger<std::uint64_t>(value);
  const float single = foundation::saturatingFloat(value);
  if (!std::isnan(value) && std::isinf(single)) fail("a float left its range", value);

  const Json number(value);
  (void)foundation::integerValue(number);
  (void)foundation::numberText(number);
  (void)foundation::stringValue(number);
  (void)foundation::integerValue(Json(rest));
  (void)foundation::doubleValue(Json(rest));

  const std::string decimal = foundation::NumberFormat::decimal(value);
  if (std::isfinite(value) && std::fabs(withoutGrouping(decimal) - value) > 0.0005 + std::fabs(value) * 1e-12) {
    fail("the decimal text " + decimal + " is not the number", value);
  }
  const std::string chart = ui::BarChartView::formatValue(value, digits, digits);
  const int shown = std::clamp(digits, 0, 10);
  if (std::isfinite(value) &&
      std::fabs(std::strtod(chart.c_str(), nullptr) - value) > std::pow(10.0, -shown) + std::fabs(value) * 1e-12) {
    fail("the chart value " + chart + " is not the number", value);
  }

  // Dates: seconds, and milliseconds as replies send them.
  (void)foundation::DateFormat::format(value, rest);
  (void)foundation::DateFormat::format(value, "yyyy-MM-dd HH:mm:ss.SSS EEEE ZZZZ");
  (void)Format::formatTimeStamp(value / 1000, "yyyy-MM-dd HH:mm");
  (void)Format::getNowDateFromatAnDate(value);
  (void)RKProfileCodes::birthdayText(value);
  (void)RKProfileCodes::constellationNameOfDate(value);
  (void)RKProfileCodes::ageText(value, 1796000000.0);
  (void)RKProfileCodes::ageText(1796000000.0, value);

  // Amounts, counts and times of orders and the wallet.
  (void)RKTreasureAmount::text(value);
  (void)RKShopOrderTexts::money(rest);
  (void)RKShopOrderTexts::rowTime(rest);
  (void)RKGoodsOrderDetailTopCell::countdownText(value);
  (void)JMVUserTradeOrderTexts::timeLeftText(rest, value);
  (void)JMVUserTradeOrderTexts::fullTime(rest);
  (void)JMVUserTradeOrderTexts::floatValue(rest);
  return 0;
}
