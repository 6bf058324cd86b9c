/*
 * Masking table for the text form in which addresses reach the log, with inputs that must change
 * beside ones that must not.
 */
#include "api/RKLog.h"

#include <gtest/gtest.h>

namespace {

TEST(RKLogTest, LoggedAddressesLoseQueryFragmentAndPhoneNumbers) {
  const struct {
    const char* url;
    const char* logged;
  } cases[] = {
      {"https://auth.orvalo.com.cn/v2/api/validcode/forgetpw/13800138000/0",
       "https://auth.orvalo.com.cn/v2/api/validcode/forgetpw/138******00/0"},
      {"http://127.0.0.1:34567/v2/api/a?phoneNo=13800138000&x=1", "http://127.0.0.1:34567/v2/api/a"},
      {"https://h.cn/v2/api/a#13800138000", "https://h.cn/v2/api/a"},
      {"https://h.cn/api/shop/detail/123456", "https://h.cn/api/shop/detail/123456"},  // six digits: an id
      {"https://h.cn/x/8613800138000y", "https://h.cn/x/861********00y"},
      {"https://h.cn/x/1234567", "https://h.cn/x/123**67"},
      {"", ""},
  };
  // A masked run of digits keeps its first three and last two and its length: 1234567 becomes
  // 123**67, and thirteen digits become three, eight stars and two.
  for (const auto& c : cases) EXPECT_EQ(RKLog::url(c.url), c.logged) << c.url;
}

}  // namespace
