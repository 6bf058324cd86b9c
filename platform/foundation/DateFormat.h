#pragma once

#include <optional>
#include <string>

namespace foundation {

// Dates as text in Unicode date patterns ("yyyy-MM-dd HH:mm", "yyyy.MM.dd", "yyyy年MM月dd日"),
// in the device time zone (the TZ environment variable), with fixed English names, so results
// never depend on the user's locale.
//
// Pattern letters: y (yy: two last digits), M (MMM "Jan", MMMM "January"), d, H (0-23),
// h (1-12), m, s, S (fraction of a second), a ("AM"/"PM"), E (EEE "Mon", EEEE "Monday"),
// Z ("+0800"; ZZZZ "GMT+08:00"; ZZZZZ "+08:00"). Text between single quotes is literal ('' is
// one quote); any other character, Chinese included, stands for itself.
class DateFormat {
 public:
  // The moment `seconds` after 1970-01-01 00:00 UTC, written in the pattern.
  static std::string format(double seconds, const std::string& pattern);

  // Seconds since 1970 of a text written in the pattern; absent when the text does not fit it
  // wholly or names an impossible date. Numbers may have fewer digits than the pattern
  // ("2015-1-1" fits "yyyy-MM-dd") unless two number fields touch ("yyyyMMdd"); fields the
  // pattern lacks default to 1970-01-01 00:00:00; "yy" reads as a year of this century.
  static std::optional<double> parse(const std::string& text, const std::string& pattern);
};

}  // namespace foundation
