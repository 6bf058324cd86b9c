#include "account/RKAccountRules.h"

#include <map>
#include <utility>
#include <regex>

namespace {

bool matches(const char* pattern, const std::string& text) {
  static thread_local std::map<const char*, std::regex> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern)).first;
  return std::regex_match(text, it->second);
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// The white space and line breaks of Unicode: tab to carriage return, the space separators
// (full-width U+3000 among them), the line and paragraph separators, and NEL.
bool isBlankCodePoint(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

// The code point that starts at `at` and its length in bytes; a byte that starts no well-formed
// sequence counts as one character that is not blank.
std::pair<char32_t, size_t> decodeAt(const std::string& text, size_t at) {
  const auto byte = [&text](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
  if (length == 0 || at + length > text.size()) return {0xFFFD, 1};
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if (!isContinuation(byte(at + i))) return {0xFFFD, 1};
    c = (c << 6) | (byte(at + i) & 0x3F);
  }
  return {c, length};
}

}  // namespace

std::string RKAccountRules::countdownText(long seconds) { return "等待重试(" + std::to_string(seconds) + ")"; }

bool RKAccountRules::isValidPhone(const std::string& text) { return matches(kPhonePattern, text); }
bool RKAccountRules::isValidCode(const std::string& text) { return matches(kCodePattern, text); }
bool RKAccountRules::isValidPassword(const std::string& text) { return matches(kPasswordPattern, text); }

size_t RKAccountRules::characterCount(const std::string& text) {
  size_t n = 0;
  for (unsigned char c : text) {
    if (!isContinuation(c)) ++n;
  }
  return n;
}

std::string RKAccountRules::capped(const std::string& text, size_t maxChars) {
  size_t chars = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(text[i]))) continue;
    if (chars == maxChars) return text.substr(0, i);
    ++chars;
  }
  return text;
}

std::string RKAccountRules::trimmed(const std::string& text) {
  size_t first = text.size(), last = 0;
  for (size_t at = 0; at < text.size();) {
    auto [c, length] = decodeAt(text, at);
    if (!isBlankCodePoint(c)) {
      if (first == text.size()) first = at;
      last = at + length;
    }
    at += length;
  }
  return first == text.size() ? std::string() : text.substr(first, last - first);
}
