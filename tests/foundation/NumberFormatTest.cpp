/*
 * Pins the text made by NumberFormat::decimal: commas between thousands, at most three decimals,
 * no trailing zeros, and no minus sign on a value that rounds to zero.
 */
#include "platform/foundation/NumberFormat.h"

#include <gtest/gtest.h>

namespace numberformattest {

// 0.0625 and 0.1875 are exact in binary, so they really lie halfway between two third decimals and
// test the rounding rule itself.
TEST(NumberFormatTest, DecimalStyleGroupsThousandsAndKeepsUpToThreeDecimals) {
  struct Case {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {0.99, "0.99"},
      {1200, "1,200"},
      {999, "999"},
      {1000, "1,000"},
      {1234567.891, "1,234,567.891"},
      {-1234.5678, "-1,234.568"},
      {12.5, "12.5"},
      {1.0004, "1"},
      {0.0625, "0.062"},  // halves go to the even neighbour
      {0.1875, "0.188"},
      {-0.0001, "0"},
      {100000000, "100,000,000"},
  };
  for (const Case& c : cases) EXPECT_EQ(foundation::NumberFormat::decimal(c.value), c.text) << c.value;
}

}  // namespace numberformattest
