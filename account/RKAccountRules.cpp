#include "account/RKAccountRules.h"

#include <map>
#include <regex>

namespace {

bool matches(const char* pattern, const std::string& text) {
  static thread_local std::map<const char*, std::regex> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) it = cache.emplace(pattern, std::regex(pattern)).first;
  return std::regex_match(text, it->second);
}

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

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
  const char* blanks = " \t\n\r\v\f";
  auto first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return "";
  auto last = text.find_last_not_of(blanks);
  return text.substr(first, last - first + 1);
}
