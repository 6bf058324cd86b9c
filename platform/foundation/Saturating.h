#pragma once

#include <cmath>
#include <concepts>
#include <limits>
#include <utility>

namespace foundation {

// A number from outside (a reply, a stored value) as an integer of type I: the fraction dropped
// toward zero, held to I's range (1e300 gives I's largest value, -1e300 its smallest), NaN read
// as 0. A plain cast of a double that I cannot hold is undefined behaviour.
template <std::integral I>
I saturatingInteger(double value) {
  if (std::isnan(value)) return 0;
  // 2^digits is one past I's largest value and exact as a double; for a signed I its negation
  // is I's smallest value.
  const double limit = std::ldexp(1.0, std::numeric_limits<I>::digits);
  if (value >= limit) return std::numeric_limits<I>::max();
  if constexpr (std::numeric_limits<I>::is_signed) {
    if (value <= -limit) return std::numeric_limits<I>::min();
  } else {
    if (value <= -1.0) return 0;
  }
  return static_cast<I>(value);
}

// The same for an integer of a wider or other-signed type.
template <std::integral I, std::integral From>
I saturatingInteger(From value) {
  if (std::cmp_greater(value, std::numeric_limits<I>::max())) return std::numeric_limits<I>::max();
  if (std::cmp_less(value, std::numeric_limits<I>::min())) return std::numeric_limits<I>::min();
  return static_cast<I>(value);
}

// A number from outside in single precision, held to float's range (a plain cast of a double
// beyond it is undefined behaviour); NaN stays NaN.
inline float saturatingFloat(double value) {
  constexpr double kLargest = std::numeric_limits<float>::max();
  if (value > kLargest) return std::numeric_limits<float>::max();
  if (value < -kLargest) return -std::numeric_limits<float>::max();
  return static_cast<float>(value);
}

}  // namespace foundation
