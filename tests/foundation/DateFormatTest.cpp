/*
 * Formats seconds since 1970 as text and parses text back, using date patterns such as
 * "yyyy-MM-dd", in the zone the TZ variable names. Tables fix the expected result in each
 * direction, a further one lists texts that must be refused, and a round trip ties the two
 * directions together. The expected values hold just for Shanghai time, so the fixture checks the
 * zone before each test.
 */
#include "platform/foundation/DateFormat.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

using foundation::DateFormat;

// The suite runs with TZ=Asia/Shanghai (UTC+8, no daylight saving since 1991).
class DateFormatTest : public ::testing::Test {
 protected:
  // A fatal failure here skips the test body, so a wrong zone shows as one clear message instead
  // of a table of wrong hours. The null check comes first because TZ may be unset.
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    ASSERT_TRUE(tz && std::string(tz) == "Asia/Shanghai");
  }
};

TEST_F(DateFormatTest, FormatsInTheDeviceTimeZone) {
  struct Case {
    // Fractions are cut, not rounded: 0.999 still shows second 00, and .1239 shows as 123. Before
    // 1970 the time goes down to the whole second below, so -1 is 07:59:59.
    double seconds;
    const char* pattern;
    const char* text;
  } cases[] = {
      {0, "yyyy-MM-dd HH:mm", "1970-01-01 08:00"},
      {0.999, "yyyy-MM-dd HH:mm:ss", "1970-01-01 08:00:00"},
      {-1, "yyyy-MM-dd HH:mm:ss", "1970-01-01 07:59:59"},
      {1450000000, "yyyy-MM-dd", "2015-12-13"},
      {1450000000, "yyyy.MM.dd", "2015.12.13"},
      {1450000000, "yyyy-MM-dd HH:mm:ss", "2015-12-13 17:46:40"},
      {1450000000, "yyyy-MM-dd HH:mm", "2015-12-13 17:46"},
      {1450000000, "MM-dd HH:mm", "12-13 17:46"},
      {1450000000, "HH:mm", "17:46"},
      {1450000000, "MM-dd", "12-13"},
      {1450000000, "yyyy", "2015"},
      {1450000000, "yyyy-MM", "2015-12"},
      {1450000000, "yyyy年MM月dd日", "2015年12月13日"},
      {1450000000, "yy/M/d h:mm a", "15/12/13 5:46 PM"},
      {1450000000, "EEE, d MMM yyyy", "Sun, 13 Dec 2015"},
      {1450000000, "EEEE d MMMM", "Sunday 13 December"},
      {1450000000, "'at' HH'h' ''mm''", "at 17h '46'"},
      {1450000000, "Z|ZZZZ|ZZZZZ", "+0800|GMT+08:00|+08:00"},
      {1450000000.1239, "HH:mm:ss.SSS", "17:46:40.123"},
      // The day turns at midnight in Shanghai, 16:00 UTC.
      {1449935999, "yyyy-MM-dd HH:mm:ss", "2015-12-12 23:59:59"},
      {1449936000, "yyyy-MM-dd HH:mm:ss", "2015-12-13 00:00:00"},
      {1456704000, "yyyy-MM-dd", "2016-02-29"},
      {1449936000 - 12 * 3600, "h a", "12 PM"},
      {1449936000, "h a", "12 AM"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DateFormat::format(c.seconds, c.pattern), c.text) << c.pattern << " " << c.seconds;
  }
}

TEST_F(DateFormatTest, ParsesInTheDeviceTimeZone) {
  struct Case {
    const char* text;
    const char* pattern;
    // Local time less eight hours: 17:46:40.250 is 64000.25 seconds into the day, less 28800 gives
    // 35200.25. An offset in the text wins over the device's zone, so 09:46:40+0000 is the same
    // instant as 17:46:40 in Shanghai.
    double seconds;
  } cases[] = {
      {"2015-12-13", "yyyy-MM-dd", 1449936000},
      {"2015-1-1", "yyyy-MM-dd", 1420041600},  // a birthday written without leading zeros
      {"2015.12.13", "yyyy.MM.dd", 1449936000},
      {"2015年12月13日", "yyyy年MM月dd日", 1449936000},
      {"2015-12-13 17:46:40", "yyyy-MM-dd HH:mm:ss", 1450000000},
      {"2015-12-13 17:46", "yyyy-MM-dd HH:mm", 1450000000 - 40},
      {"20151213", "yyyyMMdd", 1449936000},
      {"1970-01-01 08:00", "yyyy-MM-dd HH:mm", 0},
      {"08:00", "HH:mm", 0},  // missing fields are those of 1970-01-01
      {"2016-02-29", "yyyy-MM-dd", 1456675200},
      {"15/12/13 5:46:40 PM", "yy/M/d h:mm:ss a", 1450000000},
      {"Sun, 13 Dec 2015", "EEE, d MMM yyyy", 1449936000},
      {"17:46:40.250", "HH:mm:ss.SSS", 35200.25},
      {"2015-12-13T09:46:40+0000", "yyyy-MM-dd'T'HH:mm:ssZ", 1450000000},
  };
  for (const Case& c : cases) {
    auto parsed = DateFormat::parse(c.text, c.pattern);
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(parsed.has_value()) << c.text << " / " << c.pattern;
    EXPECT_DOUBLE_EQ(*parsed, c.seconds) << c.text << " / " << c.pattern;
  }
}

TEST_F(DateFormatTest, TextThatDoesNotFitGivesNothing) {
  // The whole text must match and the date must exist: a trailing space, a missing last character,
  // 29 February in 2015 and hour 13 on a twelve-hour clock each give nothing.
  struct Case {
    const char* text;
    const char* pattern;
  } cases[] = {
      {"abcd-ef-gh", "yyyy-MM-dd"},
      {"", "yyyy-MM-dd"},
      {"2015-12", "yyyy-MM-dd"},
      {"2015-12-13 ", "yyyy-MM-dd"},
      {"2015/12/13", "yyyy-MM-dd"},
      {"2015-13-01", "yyyy-MM-dd"},
      {"2015-00-10", "yyyy-MM-dd"},
      {"2015-02-29", "yyyy-MM-dd"},
      {"2015-04-31", "yyyy-MM-dd"},
      {"24:00", "HH:mm"},
      {"12:60", "HH:mm"},
      {"2015-12-13", "yyyy.MM.dd"},
      {"2015年12月13", "yyyy年MM月dd日"},
      {"201512", "yyyyMMdd"},
      {"13 Foo 2015", "d MMM yyyy"},
      {"13:00 PM", "h:mm a"},
      {"-2015-12-13", "yyyy-MM-dd"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(DateFormat::parse(c.text, c.pattern).has_value()) << c.text << " / " << c.pattern;
  }
}

TEST_F(DateFormatTest, FormatAndParseAgree) {
  const char* patterns[] = {"yyyy-MM-dd HH:mm:ss", "yyyy.MM.dd HH:mm:ss", "yyyy年MM月dd日 HH:mm:ss"};
  // Whole seconds, since the patterns carry nothing finer. 951753600 is midnight on 29 February
  // 2000 in Shanghai, and 4102444800 lies beyond what a signed 32-bit count can hold.
  for (double t : {0.0, 86399.0, 951753600.0, 1450000000.0, 1796000000.0, 4102444800.0}) {
    for (const char* pattern : patterns) {
      EXPECT_EQ(DateFormat::parse(DateFormat::format(t, pattern), pattern), t) << pattern << " " << t;
    }
  }
}

TEST_F(DateFormatTest, FollowsTheTimeZoneVariable) {
  ::setenv("TZ", "UTC", 1);
  // No tzset is called before this, so the formatter has to notice the changed variable by itself.
  // Both results are taken under UTC and compared after the zone is put back, which the next
  // test's SetUp relies on.
  const std::string utc = DateFormat::format(0, "yyyy-MM-dd HH:mm");
  const auto parsed = DateFormat::parse("1970-01-01 00:00", "yyyy-MM-dd HH:mm");
  ::setenv("TZ", "Asia/Shanghai", 1);
  ::tzset();
  EXPECT_EQ(utc, "1970-01-01 00:00");
  EXPECT_EQ(parsed, 0.0);
  // The way back is followed too: the instant that read 00:00 under UTC reads 08:00 again.
  EXPECT_EQ(DateFormat::format(0, "HH:mm"), "08:00");
}

}  // namespace
