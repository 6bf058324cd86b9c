/*
 * Writes a fen amount as yuan text by cutting it to whole tenths of a fen and splitting that
 * integer by 1000.
 */
#include "payment/RKTreasureAmount.h"

#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>

std::string RKTreasureAmount::text(std::optional<double> fen) {
  double tenths = fen ? std::trunc(*fen * 10) : 0;
  // Far beyond any real balance; keeps the conversion defined.
  if (!std::isfinite(tenths) || std::fabs(tenths) > 9.0e17) tenths = 0;
  const std::int64_t whole = static_cast<std::int64_t>(tenths);
  const std::int64_t magnitude = whole < 0 ? -whole : whole;
  char buffer[48];
  // The sign is written apart because integer division loses it: -5 fen is -50 tenths, and -50 /
  // 1000 is 0, yet the text must be "-0.050".
  std::snprintf(buffer, sizeof buffer, "%s%" PRId64 ".%03" PRId64, whole < 0 ? "-" : "", magnitude / 1000,
                magnitude % 1000);
  return buffer;
}
