#include "platform/foundation/Json.h"

#include "platform/foundation/Saturating.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace foundation {

std::string toJsonText(const Json& value) {
  // Replace invalid UTF-8 rather than throw: a damaged text from outside must not crash the app.
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string toJsonExcerpt(const Json& value, size_t maxBytes) {
  std::string text = toJsonText(value);
  if (text.size() <= maxBytes) return text;
  size_t cut = maxBytes;
  // Back to the first byte of a character.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return text.substr(0, cut) + "… (" + std::to_string(text.size()) + " bytes)";
}

bool nestsTooDeeply(const std::string& text) {
  int depth = 0;
  bool inString = false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (c == '\\') ++i;
      else if (c == '"') inString = false;
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > kMaxJsonDepth) return true;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return false;
}

std::optional<Json> parseJson(const std::string& text) {
  // The parser itself does not recurse, but everything done with its value afterwards does.
  if (nestsTooDeeply(text)) return std::nullopt;
  Json value = Json::parse(text, nullptr, false);
  if (value.is_discarded()) return std::nullopt;
  return value;
}

namespace {

// Reads the leading number of a text as Foundation does: leading white space skipped,
// trailing garbage ignored, no number gives 0. Only plain decimal notation counts: strtod
// alone would also read "0x10", "inf" and "nan".
double leadingDouble(const std::string& text) {
  auto digit = [&](size_t i) { return i < text.size() && text[i] >= '0' && text[i] <= '9'; };
  size_t i = text.find_first_not_of(" \t\n\r");
  if (i == std::string::npos) return 0.0;
  const size_t begin = i;
  if (text[i] == '+' || text[i] == '-') ++i;
  bool mantissa = false;
  while (digit(i)) ++i, mantissa = true;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (digit(i)) ++i, mantissa = true;
  }
  if (!mantissa) return 0.0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (digit(j)) {
      while (digit(j)) ++j;
      i = j;
    }
  }
  errno = 0;
  return std::strtod(text.substr(begin, i - begin).c_str(), nullptr);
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
  // is_number_integer() holds for unsigned values too: look at those first.
  if (value.is_number_unsigned()) {
    auto u = value.get<unsigned long long>();
    constexpr auto max = std::numeric_limits<long long>::max();
    return u > static_cast<unsigned long long>(max) ? max : static_cast<long long>(u);
  }
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) return saturatingInteger<long long>(value.get<double>());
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
