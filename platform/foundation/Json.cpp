#include "platform/foundation/Json.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace foundation {

std::string toJsonText(const Json& value) {
  // Replace invalid UTF-8 rather than throw: a damaged text from outside must not crash the app.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> parseJson(const std::string& text) {
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

namespace {

// Reads the leading number of a text as Foundation does: leading white space skipped,
// trailing garbage ignored, no number gives 0.
double leadingDouble(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(begin, &end);
  if (end == begin || std::isnan(v)) return 0.0;
  return v;
}

long long leadingInteger(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(begin, &end, 10);
  if (end == begin) return 0;
  return v;
}

}  // namespace

bool boolValue(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) {
    // NSString boolValue: "Y", "y", "T", "t" or a non-zero digit after optional white space and sign.
    const std::string& s = value.get_ref<const std::string&>();
    size_t i = s.find_first_not_of(" \t\n\r");
    if (i == std::string::npos) return false;
    if (s[i] == '+' || s[i] == '-') ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
  }
  return false;
}

long long integerValue(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_unsigned()) return static_cast<long long>(value.get<unsigned long long>());
  if (value.is_number_float()) {
    double d = value.get<double>();
    if (std::isnan(d)) return 0;
    return static_cast<long long>(d);
  }
  if (value.is_string()) return leadingInteger(value.get_ref<const std::string&>());
  return 0;
}

double doubleValue(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return leadingDouble(value.get_ref<const std::string&>());
  return 0.0;
}

std::string numberText(const Json& number) {
  if (number.is_boolean()) return number.get<bool>() ? "1" : "0";
  if (number.is_number_float()) {
    double d = number.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15) {
      return std::to_string(static_cast<long long>(d));
    }
  }
  return number.dump();
}

std::optional<std::string> stringValue(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number() || value.is_boolean()) return numberText(value);
  return std::nullopt;
}

}  // namespace foundation
