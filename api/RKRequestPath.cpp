#include "api/RKRequestPath.h"

#include <cstring>

std::string RKRequestPath::percentEncoded(const std::string& text, const char* kept) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (unsigned char c : text) {
    bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '.' || c == '_' || c == '~';
    if (unreserved || (c != 0 && std::strchr(kept, c))) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::optional<std::string> RKRequestPath::segment(const std::string& value) {
  if (value.empty() || value == "." || value == "..") return std::nullopt;
  return percentEncoded(value);
}

std::optional<std::string> RKRequestPath::queryValue(const std::string& value) {
  if (value.empty()) return std::nullopt;
  return percentEncoded(value);
}

std::string RKRequestPath::escapedURL(const std::string& url) { return percentEncoded(url, "!*'();/?:@&=+$,"); }

std::optional<std::string> RKRequestPath::fill(const std::string& pattern, const std::vector<std::string>& values,
                                               bool escapeFixed) {
  static constexpr const char kPlace[] = "%@";
  auto fixed = [escapeFixed](const std::string& text) { return escapeFixed ? escapedURL(text) : text; };
  const size_t queryStart = pattern.find('?');
  std::string out;
  size_t from = 0;
  for (const std::string& value : values) {
    size_t at = pattern.find(kPlace, from);
    if (at == std::string::npos) break;
    std::optional<std::string> encoded = at < queryStart ? segment(value) : queryValue(value);
    if (!encoded) return std::nullopt;
    out += fixed(pattern.substr(from, at - from));
    out += *encoded;
    from = at + sizeof(kPlace) - 1;
  }
  out += fixed(pattern.substr(from));
  return out;
}
