#pragma once

#include <string>

// The input rules of the log-in, registration and password screens, each matched against the
// whole text. The phone and password patterns keep their commas inside the brackets: that is what
// the service accepts today, so a comma passes them.
class RKAccountRules {
 public:
  static constexpr const char* kPhonePattern = "^1[0,3-5,7,8]\\d{9}$";
  static constexpr const char* kCodePattern = "^[0-9]\\d{3}$";
  static constexpr const char* kPasswordPattern = "^[a-z,A-Z,0-9]{6,16}$";

  static constexpr const char* kPhoneMessage = "手机号错误";
  static constexpr const char* kCodeMessage = "验证码错误";
  static constexpr const char* kPasswordMessage = "密码由数字和字母组成，6-16位";

  // Seconds of the verification-code countdown, and its text ("等待重试(90)").
  static constexpr int kCountdownSeconds = 90;
  static std::string countdownText(long seconds);

  static bool isValidPhone(const std::string& text);
  static bool isValidCode(const std::string& text);
  static bool isValidPassword(const std::string& text);

  // The text cut to its first `maxChars` characters (not bytes); unchanged when shorter.
  static std::string capped(const std::string& text, size_t maxChars);
  static size_t characterCount(const std::string& text);
  // The text without leading and trailing white space and line breaks, Unicode's included (a
  // full-width space is as blank as an ASCII one).
  static std::string trimmed(const std::string& text);

  RKAccountRules() = delete;
};
