/*
 * Encodes single values for a request path and splices them into patterns. fill picks segment or
 * queryValue by where a place stands, and one refused value refuses the whole path.
 */
#include "api/RKRequestPath.h"

#include "platform/net/HTTPRequestManager.h"

#include <cstring>

std::optional<std::string> RKRequestPath::segment(const std::string& value) {
  if (value.empty() || value == "." || value == "..") return std::nullopt;
  return net::HTTPRequestManager::percentEncoded(value);
}

std::optional<std::string> RKRequestPath::queryValue(const std::string& value) {
  if (value.empty()) return std::nullopt;
  return net::HTTPRequestManager::percentEncoded(value);
}

std::string RKRequestPath::escapedURL(const std::string& url) {
  static const char* const kKept = "!*'();/?:@&=+$,";
  std::string out;
  for (char c : url) {
    const std::string one(1, c);
    // strchr also matches the terminating null, so a zero byte is tested first; otherwise it would
    // be kept unescaped.
    out += c != 0 && std::strchr(kKept, c) ? one : net::HTTPRequestManager::percentEncoded(one);
  }
  return out;
}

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
    // In "/a/%@?b=%@" the "?" is at 5, so the place at 3 takes a segment and the one at 8 a query
    // value. Without a "?" queryStart is npos, larger than any position, and each place is a
    // segment.
    std::optional<std::string> encoded = at < queryStart ? segment(value) : queryValue(value);
    if (!encoded) return std::nullopt;
    out += fixed(pattern.substr(from, at - from));
    out += *encoded;
    from = at + sizeof(kPlace) - 1;
  }
  out += fixed(pattern.substr(from));
  return out;
}
