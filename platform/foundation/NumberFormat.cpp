#include "platform/foundation/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace foundation {

std::string NumberFormat::decimal(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-∞" : "∞";
  // Thousandths as a whole number; nearbyint rounds half to even in the default rounding mode.
  const long double thousandths = std::nearbyintl(static_cast<long double>(value) * 1000.0L);
  // The largest double has 309 digits; its thousandths 312.
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.0Lf", std::fabs(thousandths));
  std::string digits = buffer;
  if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
  const std::string whole = digits.substr(0, digits.size() - 3);
  std::string fraction = digits.substr(digits.size() - 3);
  while (!fraction.empty() && fraction.back() == '0') fraction.pop_back();

  std::string out;
  if (thousandths < 0) out += '-';
  for (size_t i = 0; i < whole.size(); ++i) {
    if (i > 0 && (whole.size() - i) % 3 == 0) out += ',';
    out += whole[i];
  }
  if (!fraction.empty()) out += '.' + fraction;
  return out;
}

}  // namespace foundation
