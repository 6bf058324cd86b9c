/*
 * Turns moments into text and text into moments by way of a shared pattern tokenizer. tokenize()
 * cuts a pattern into runs of one pattern letter and stretches of literal text. format() breaks
 * the moment into local calendar fields and writes each token in turn; parse() walks the same
 * tokens along the text, collects fields, checks them and only then builds a moment. Wherever the
 * device zone is used, tzset() runs first, so that a changed TZ takes effect.
 */
#include "platform/foundation/DateFormat.h"

#include "platform/foundation/Saturating.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace foundation {

namespace {

// One piece of a pattern: "MM" is {'M', 2, ""}, while literal text has letter 0 and only `literal`
// filled.
struct Token {
  char letter = 0;      // 0 for literal text
  int count = 0;        // repetitions of the letter
  std::string literal;  // literal text
};

// A letter added here also needs a case in format() and parse(), and isNumericField() counts it as
// a number unless told otherwise.
bool isPatternLetter(char c) {
  switch (c) {
    case 'y': case 'M': case 'd': case 'H': case 'h': case 'm': case 's': case 'S':
    case 'a': case 'E': case 'Z':
      return true;
    default:
      return false;
  }
}

// "yyyy-MM" becomes {y,4}, {"-"}, {M,2}. A quote left open makes the rest of the pattern literal.
std::vector<Token> tokenize(const std::string& pattern) {
  std::vector<Token> tokens;
  auto addLiteral = [&](const std::string& text) {
    if (text.empty()) return;
    // Neighbouring literals merge into one token: "h 'o''clock'" gives {h,1} and the single
    // literal " o'clock".
    if (!tokens.empty() && tokens.back().letter == 0) {
      tokens.back().literal += text;
    } else {
      tokens.push_back(Token{0, 0, text});
    }
  };
  size_t i = 0;
  while (i < pattern.size()) {
    char c = pattern[i];
    if (c == '\'') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {  // '' is one quote
        addLiteral("'");
        i += 2;
        continue;
      }
      std::string quoted;
      ++i;
      while (i < pattern.size()) {
        if (pattern[i] == '\'') {
          if (i + 1 < pattern.size() && pattern[i + 1] == '\'') {
            quoted += '\'';
            i += 2;
            continue;
          }
          ++i;
          break;
        }
        quoted += pattern[i++];
      }
      addLiteral(quoted);
      continue;
    }
    if (isPatternLetter(c)) {
      size_t j = i;
      while (j < pattern.size() && pattern[j] == c) ++j;
      tokens.push_back(Token{c, static_cast<int>(j - i), {}});
      i = j;
      continue;
    }
    // Goes byte by byte. The bytes of a multi-byte UTF-8 character are never ASCII, so they cannot
    // pass for a letter or quote, and merging joins them again.
    addLiteral(std::string(1, c));
    ++i;
  }
  return tokens;
}

// Indexed by tm_mon, which counts from 0; the day tables start at Sunday because tm_wday does.
const char* const kMonthsShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kMonthsLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kDaysShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kDaysLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                 "Thursday", "Friday", "Saturday"};

// `width` is a minimum and leaves out the sign: (7, 2) gives "07", (2015, 1) gives "2015", (-5, 3)
// gives "-005".
std::string padded(long long value, int width) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  return value < 0 ? "-" + digits : digits;
}

// The sign is taken before dividing, so offsets under an hour keep it: -1800 gives "-00:30", 28800
// gives "+08:00". Odd seconds are dropped.
std::string offsetText(long offsetSeconds, bool colon) {
  char sign = offsetSeconds < 0 ? '-' : '+';
  long minutes = std::labs(offsetSeconds) / 60;
  return std::string(1, sign) + padded(minutes / 60, 2) + (colon ? ":" : "") + padded(minutes % 60, 2);
}

// Decides which tokens parse() reads as digits. M is a number up to "MM" and a name from "MMM" on;
// E, a and Z have readers of their own.
bool isNumericField(const Token& t) {
  if (t.letter == 0) return false;
  if (t.letter == 'M' || t.letter == 'E') return t.letter == 'M' && t.count <= 2;
  return t.letter != 'a' && t.letter != 'Z';
}

bool isLeapYear(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must already be 1 to 12, since it indexes the table.
int daysInMonth(long long year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Case-free match of one of `names` at `pos`; the longest wins. Returns the index or -1.
int matchName(const std::string& text, size_t& pos, const char* const* names, int n) {
  int best = -1;
  size_t bestLength = 0;
  for (int k = 0; k < n; ++k) {
    size_t length = std::char_traits<char>::length(names[k]);
    // Names that would run past the end of the text are passed over, which keeps text[pos + i] in
    // range.
    if (length <= bestLength || pos + length > text.size()) continue;
    bool same = true;
    for (size_t i = 0; i < length && same; ++i) {
      same = std::tolower(static_cast<unsigned char>(text[pos + i])) ==
             std::tolower(static_cast<unsigned char>(names[k][i]));
    }
    if (same) {
      best = k;
      bestLength = length;
    }
  }
  // `pos` moves only on a match.
  if (best >= 0) pos += bestLength;
  return best;
}

}  // namespace

std::string DateFormat::format(double seconds, const std::string& pattern) {
  if (!std::isfinite(seconds)) seconds = 0;
  // Floor rather than truncation keeps the fraction from going negative before 1970: -0.25 splits
  // into -1 and 0.75.
  double whole = std::floor(seconds);
  double fraction = seconds - whole;
  std::time_t t = saturatingInteger<std::time_t>(whole);
  ::tzset();
  std::tm tm{};
  // Fails when the year does not fit tm_year; the result is then an empty text.
  if (!::localtime_r(&t, &tm)) return {};

  std::string out;
  for (const Token& token : tokenize(pattern)) {
    const int n = token.count;
    switch (token.letter) {
      case 0:
        out += token.literal;
        break;
      case 'y': {
        long long year = tm.tm_year + 1900LL;
        // The second modulo keeps "yy" at two plain digits for negative years: -1 gives 99.
        out += n == 2 ? padded(((year % 100) + 100) % 100, 2) : padded(year, n);
        break;
      }
      case 'M':
        if (n >= 4) {
          out += kMonthsLong[tm.tm_mon];
        } else if (n == 3) {
          out += kMonthsShort[tm.tm_mon];
        } else {
          out += padded(tm.tm_mon + 1, n);
        }
        break;
      case 'd': out += padded(tm.tm_mday, n); break;
      case 'H': out += padded(tm.tm_hour, n); break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case 'h': out += padded(tm.tm_hour % 12 == 0 ? 12 : tm.tm_hour % 12, n); break;
      case 'm': out += padded(tm.tm_min, n); break;
      case 's': out += padded(tm.tm_sec, n); break;
      case 'S': {
        // Truncated, as a clock shows it: 0.9999 s with "SSS" is 999.
        int digits = n > 9 ? 9 : n;
        long long scaled = static_cast<long long>(fraction * std::pow(10.0, digits));
        long long limit = static_cast<long long>(std::pow(10.0, digits)) - 1;
        // The cap matters when rounding lifts the fraction to 1: -1e-20 floors to -1, the
        // difference rounds to 1.0, and "SSS" would get 1000, four digits, instead of 999.
        out += padded(scaled > limit ? limit : scaled, digits);
        break;
      }
      case 'a': out += tm.tm_hour < 12 ? "AM" : "PM"; break;
      case 'E': out += n >= 4 ? kDaysLong[tm.tm_wday] : kDaysShort[tm.tm_wday]; break;
      case 'Z':
        if (n == 4) {
          out += "GMT" + offsetText(tm.tm_gmtoff, true);
        } else {
          out += offsetText(tm.tm_gmtoff, n >= 5);
        }
        break;
    }
  }
  return out;
}

// `pos` is the reading position that the tokens push along. A repeated field overwrites the
// earlier one, and ranges are checked after the walk, when all fields are known.
std::optional<double> DateFormat::parse(const std::string& text, const std::string& pattern) {
  const std::vector<Token> tokens = tokenize(pattern);
  long long year = 1970;
  int month = 1, day = 1, hour = 0, minute = 0, second = 0;
  // Kept apart from `hour` because the AM/PM mark may stand before or after the hour.
  int hour12 = -1;  // from 'h', resolved with 'a'
  int pm = -1;      // from 'a'
  double fraction = 0;
  std::optional<long> offset;  // from 'Z'; otherwise the device zone
  size_t pos = 0;

  for (size_t k = 0; k < tokens.size(); ++k) {
    const Token& token = tokens[k];
    if (token.letter == 0) {
      if (text.compare(pos, token.literal.size(), token.literal) != 0) return std::nullopt;
      pos += token.literal.size();
      continue;
    }
    if (isNumericField(token)) {
      // Touching number fields ("yyyyMMdd") take exactly their width; others take what digits
      // there are.
      const bool fixed = k + 1 < tokens.size() && isNumericField(tokens[k + 1]);
      // In "yyyyMMdd" the year takes exactly 4 digits and the month 2; the day, with no number
      // after it, takes what is there. The limit of 9 digits keeps such an open field within an
      // int.
      const size_t maxDigits = fixed ? static_cast<size_t>(token.count) : 9;
      size_t start = pos;
      while (pos < text.size() && pos - start < maxDigits &&
             std::isdigit(static_cast<unsigned char>(text[pos]))) {
        ++pos;
      }
      const size_t length = pos - start;
      if (length == 0 || (fixed && length != maxDigits)) return std::nullopt;
      const std::string digits = text.substr(start, length);
      const long long value = std::stoll(digits);
      switch (token.letter) {
        // With "yy", "15" reads as 2015, but a longer number such as "2015" is taken as it stands.
        case 'y': year = (token.count == 2 && length <= 2) ? 2000 + value : value; break;
        case 'M': month = static_cast<int>(value); break;
        case 'd': day = static_cast<int>(value); break;
        case 'H': hour = static_cast<int>(value); break;
        case 'h': hour12 = static_cast<int>(value); break;
        case 'm': minute = static_cast<int>(value); break;
        case 's': second = static_cast<int>(value); break;
        // Scaled by the digits read, not by the pattern's letters: "5" is 0.5 and "05" is 0.05.
        case 'S': fraction = value / std::pow(10.0, static_cast<double>(length)); break;
      }
      continue;
    }
    switch (token.letter) {
      case 'M': {
        int index = token.count >= 4 ? matchName(text, pos, kMonthsLong, 12)
                                     : matchName(text, pos, kMonthsShort, 12);
        if (index < 0) return std::nullopt;
        month = index + 1;
        break;
      }
      case 'E': {
        int index = token.count >= 4 ? matchName(text, pos, kDaysLong, 7)
                                     : matchName(text, pos, kDaysShort, 7);
        if (index < 0) return std::nullopt;  // the weekday itself is not checked
        break;
      }
      case 'a': {
        static const char* const marks[] = {"AM", "PM"};
        int index = matchName(text, pos, marks, 2);
        if (index < 0) return std::nullopt;
        pm = index;
        break;
      }
      case 'Z': {
        // "GMT" is optional and not enough alone: a "Z" or a signed offset must follow, whatever
        // the count of letters in the pattern.
        if (text.compare(pos, 3, "GMT") == 0) pos += 3;
        if (pos < text.size() && text[pos] == 'Z') {
          ++pos;
          offset = 0;
          break;
        }
        if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
        const int sign = text[pos] == '-' ? -1 : 1;
        ++pos;
        // Reads two digits and steps over them; on failure `pos` stays put.
        auto twoDigits = [&](int& out) {
          if (pos + 2 > text.size() || !std::isdigit(static_cast<unsigned char>(text[pos])) ||
              !std::isdigit(static_cast<unsigned char>(text[pos + 1]))) {
            return false;
          }
          out = (text[pos] - '0') * 10 + (text[pos + 1] - '0');
          pos += 2;
          return true;
        };
        int hh = 0, mm = 0;
        if (!twoDigits(hh)) return std::nullopt;
        if (pos < text.size() && text[pos] == ':') ++pos;
        if (!twoDigits(mm) || hh > 23 || mm > 59) return std::nullopt;
        // The sign covers hours and minutes alike: "-03:30" gives -(10800 + 1800) = -12600.
        offset = sign * (hh * 3600L + mm * 60L);
        break;
      }
    }
  }
  // Text left over after the last token means that it does not fit.
  if (pos != text.size()) return std::nullopt;

  if (hour12 >= 0) {
    if (hour12 < 1 || hour12 > 12) return std::nullopt;
    // 12 AM becomes 0, 12 PM 12 and 3 PM 15. Without a mark the hour counts as morning. An 'h'
    // field overrides an 'H' field.
    hour = hour12 % 12 + (pm == 1 ? 12 : 0);
  } else if (pm == 1 && hour < 12) {
    hour += 12;
  }
  // The month is tested first because daysInMonth() indexes by it. Second 60 and hour 24 are
  // refused.
  if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 ||
      minute > 59 || second > 59) {
    return std::nullopt;
  }
  if (year < -100000 || year > 100000) return std::nullopt;

  std::tm tm{};
  tm.tm_year = static_cast<int>(year - 1900);
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  std::time_t t;
  if (offset) {
    // timegm() reads the fields as UTC, so the offset comes off: 08:00 at "+0800" is 00:00 UTC.
    t = ::timegm(&tm) - *offset;
  } else {
    ::tzset();
    // -1 lets mktime() find out whether summer time holds on that date; 0 would claim standard
    // time.
    tm.tm_isdst = -1;
    t = std::mktime(&tm);
  }
  return static_cast<double>(t) + fraction;
}

}  // namespace foundation
