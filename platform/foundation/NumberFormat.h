#pragma once

#include <string>

namespace foundation {

// Numbers as the phone's decimal style writes them, the same in every locale.
class NumberFormat {
 public:
  // Thousands grouped with ",", at most three decimals (rounded half to even, trailing zeros
  // dropped): 1200 gives "1,200", 0.99 "0.99", -1234.5678 "-1,234.568".
  static std::string decimal(double value);
};

}  // namespace foundation
