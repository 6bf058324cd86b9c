/*
 * Pins down how numbers too large, negative or not finite pass through the conversions and
 * formatters. Integer and float conversions hold a value to the target's range, with NaN becoming
 * 0 for integers but staying NaN for float. The decimal and date formatters are then given the
 * same kind of extremes and must write a full text, an empty one, or that of 0.
 */
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NumberFormat.h"
#include "platform/foundation/Saturating.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace saturatingtest {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(SaturatingTest, ANumberIsTruncatedAndHeldToTheIntegersRange) {
  using ll = long long;
  constexpr ll kMax = std::numeric_limits<ll>::max(), kMin = std::numeric_limits<ll>::min();
  // One input with its expected result in three integer types. Truncation goes toward zero, and
  // each type has its own limits: -7.9 gives -7 in the signed types but 0 in unsigned, and
  // 4294967296.0 fits long long while the other two stop at their maximum.
  struct Case {
    double value;
    int asInt;
    ll asLongLong;
    unsigned asUnsigned;
  } cases[] = {
      {0, 0, 0, 0},
      {7.9, 7, 7, 7},
      {-7.9, -7, -7, 0},
      {-0.5, 0, 0, 0},
      {1449878400000.0, INT32_MAX, 1449878400000LL, UINT32_MAX},  // a date in milliseconds
      {2147483647.9, INT32_MAX, 2147483647, 2147483647u},
      {-2147483648.9, INT32_MIN, -2147483648LL, 0},
      {4294967296.0, INT32_MAX, 4294967296LL, UINT32_MAX},
      {9223372036854774784.0, INT32_MAX, 9223372036854774784LL, UINT32_MAX},  // the last double below 2^63
      {9223372036854775808.0, INT32_MAX, kMax, UINT32_MAX},                   // 2^63
      {-9223372036854775808.0, INT32_MIN, kMin, 0},
      {1e300, INT32_MAX, kMax, UINT32_MAX},
      {-1e300, INT32_MIN, kMin, 0},
      {kInf, INT32_MAX, kMax, UINT32_MAX},
      {-kInf, INT32_MIN, kMin, 0},
      {kNaN, 0, 0, 0},
      {5e-324, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(foundation::saturatingInteger<int>(c.value), c.asInt);
    EXPECT_EQ(foundation::saturatingInteger<ll>(c.value), c.asLongLong);
    EXPECT_EQ(foundation::saturatingInteger<unsigned>(c.value), c.asUnsigned);
    // The lenient reader of a reply's number is the same reader.
    if (!std::isnan(c.value) && !std::isinf(c.value)) EXPECT_EQ(foundation::integerValue(Json(c.value)), c.asLongLong);
  }
  // From a wider integer.
  EXPECT_EQ(foundation::saturatingInteger<int>(4294967297LL), INT32_MAX);
  // Keeping only the low 32 bits would turn this into -1, a plausible but wrong number.
  EXPECT_EQ(foundation::saturatingInteger<int>(-4294967297LL), INT32_MIN);
  EXPECT_EQ(foundation::saturatingInteger<unsigned>(-1), 0u);
  // A cast to a signed type before the range check would make this -1, so the comparison has to
  // respect the source's signedness.
  EXPECT_EQ(foundation::saturatingInteger<int>(std::numeric_limits<unsigned long long>::max()), INT32_MAX);
  EXPECT_EQ(foundation::saturatingInteger<short>(-12), -12);
}

TEST(SaturatingTest, SinglePrecisionIsHeldToFloatsRange) {
  EXPECT_EQ(foundation::saturatingFloat(1e300), std::numeric_limits<float>::max());
  // The lower bound is the negated max, since numeric_limits<float>::min() is the smallest
  // positive normal value.
  EXPECT_EQ(foundation::saturatingFloat(-1e300), -std::numeric_limits<float>::max());
  EXPECT_EQ(foundation::saturatingFloat(12.5), 12.5f);
  EXPECT_TRUE(std::isnan(foundation::saturatingFloat(kNaN)));
}

TEST(SaturatingTest, FormattersOfReplyNumbersWriteTheWholeNumberOrNothing) {
  // 1e300 as the decimal style writes it: every one of its digits, grouped.
  const std::string huge = foundation::NumberFormat::decimal(1e300);
  EXPECT_EQ(huge.substr(0, 6), "1,000,");
  // 1e300 has 301 digits: one leading digit and 100 groups of three, hence 100 commas.
  EXPECT_EQ(huge.size(), 301u + 100u);
  // A sign, then 309 digits in 103 full groups, which need 102 commas.
  EXPECT_EQ(foundation::NumberFormat::decimal(-1.7976931348623157e308).size(), 1u + 309u + 102u);
  // A date no calendar holds is no text; what is no number at all reads as 0, as ever.
  const std::string pattern = "yyyy-MM-dd HH:mm";
  for (double seconds : {1e300, -1e300, 1e18}) EXPECT_EQ(foundation::DateFormat::format(seconds, pattern), "") << seconds;
  for (double seconds : {kInf, kNaN}) {
    EXPECT_EQ(foundation::DateFormat::format(seconds, pattern), foundation::DateFormat::format(0, pattern)) << seconds;
  }
  // About 32 million years is still a date that can be written; 1e18 seconds above, about 32
  // billion years, is not.
  EXPECT_FALSE(foundation::DateFormat::format(1e15, "yyyy").empty());
}

}  // namespace saturatingtest
