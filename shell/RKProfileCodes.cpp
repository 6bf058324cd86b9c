/*
 * Turns stored profile codes into display text and back, with no state beyond a constant sign
 * table. Lookups answer a code they can't place with an empty string or no value instead of an
 * error, so callers can show the result directly. Sign and age questions go through dayOf first,
 * which makes them depend on local calendar days and not on elapsed seconds. Interests are a bit
 * set written as a decimal number, and encoding and decoding share one strict number reader, so
 * both skip the same malformed ids.
 */
#include "shell/RKProfileCodes.h"

#include "platform/foundation/DateFormat.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr const char* kBirthdayPattern = "yyyy-MM-dd";

// A whole non-negative decimal number and nothing else; ids and interest codes are read this
// way, so "6x", " 6" or "-2" count as no number rather than as a guess.
std::optional<unsigned long long> wholeNumber(const std::optional<std::string>& text) {
  if (!text || text->empty()) return std::nullopt;
  unsigned long long value = 0;
  const char* first = text->data();
  const char* last = first + text->size();
  // from_chars skips no blanks and accepts no sign for an unsigned type, and a number too large
  // for it comes back as an error. Comparing end with last catches trailing text: in "6x" parsing
  // stops at the x, so the 6 is dropped too.
  auto [end, error] = std::from_chars(first, last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

struct Day {
  // A year from a reply's date may lie far outside int's range.
  long long year = 0;
  int month = 0, day = 0;
};

// The calendar day of a date in the device's time zone.
Day dayOf(double date) {
  Day d;
  const std::string text = foundation::DateFormat::format(date, "yyyy-M-d");
  // A scan that stops early may already have filled some fields, so failure returns a fresh
  // all-zero Day. Its month 0 then makes constellationNameOf answer with an empty name.
  if (std::sscanf(text.c_str(), "%lld-%d-%d", &d.year, &d.month, &d.day) != 3) return Day{};
  return d;
}

}  // namespace

std::string RKProfileCodes::sexText(const std::optional<std::string>& code) {
  if (!code || code->empty()) return "";
  return *code == kSexMale ? "男" : "女";
}

const std::array<RKProfileCodes::Constellation, 12>& RKProfileCodes::constellations() {
  // Both end days belong to their sign, and each range starts the day after the one before it
  // ends, with the last meeting the first at 20 and 21 March. Keep it that way when editing: a gap
  // would leave days without a sign, and in an overlap the earlier row would win.
  static const std::array<Constellation, 12> table = {{
      {"1", "白羊座", 3, 21, 4, 19},
      {"2", "金牛座", 4, 20, 5, 20},
      {"3", "双子座", 5, 21, 6, 21},
      {"4", "巨蟹座", 6, 22, 7, 22},
      {"5", "狮子座", 7, 23, 8, 22},
      {"6", "处女座", 8, 23, 9, 22},
      {"7", "天秤座", 9, 23, 10, 23},
      {"8", "天蝎座", 10, 24, 11, 22},
      {"9", "射手座", 11, 23, 12, 21},
      {"10", "摩羯座", 12, 22, 1, 19},
      {"11", "水瓶座", 1, 20, 2, 18},
      {"12", "双鱼座", 2, 19, 3, 20},
  }};
  return table;
}

std::string RKProfileCodes::constellationName(const std::optional<std::string>& code) {
  if (!code) return "";
  // Codes are compared as text, so "01" finds nothing although "1" does.
  for (const auto& sign : constellations()) {
    if (*code == sign.code) return sign.name;
  }
  return "";
}

std::optional<std::string> RKProfileCodes::constellationCode(const std::string& name) {
  for (const auto& sign : constellations()) {
    if (name == sign.name) return std::string(sign.code);
  }
  return std::nullopt;
}

std::string RKProfileCodes::constellationNameOf(int month, int day) {
  if (month < 1 || month > 12 || day < 1 || day > 31) return "";
  // Month and day become one number that sorts in calendar order, since a day stays below 100. 5
  // January is 105; 摩羯座 runs from 1222 to 119, so from is greater than to and 105 <= 119 places
  // the day in it, as 1225 >= 1222 does for 25 December.
  const int key = month * 100 + day;
  for (const auto& sign : constellations()) {
    const int from = sign.fromMonth * 100 + sign.fromDay;
    const int to = sign.toMonth * 100 + sign.toDay;
    // A sign whose range crosses the year end (摩羯座) holds both the end of December and
    // the start of January.
    const bool holds = from <= to ? (key >= from && key <= to) : (key >= from || key <= to);
    if (holds) return sign.name;
  }
  return "";
}

std::string RKProfileCodes::constellationNameOfDate(double date) {
  const Day d = dayOf(date);
  return constellationNameOf(d.month, d.day);
}

std::string RKProfileCodes::birthdayText(double date) {
  return foundation::DateFormat::format(date, kBirthdayPattern);
}

std::optional<double> RKProfileCodes::birthdayDate(const std::optional<std::string>& code) {
  if (!code || code->empty()) return std::nullopt;
  return foundation::DateFormat::parse(*code, kBirthdayPattern);
}

std::string RKProfileCodes::wizardBirthday(int year) { return std::to_string(year) + "-1-1"; }

std::string RKProfileCodes::ageText(double dateOfBirth, double today) {
  const Day born = dayOf(dateOfBirth);
  const Day now = dayOf(today);
  long long age = now.year - born.year;
  // Born 2000-02-29 and asked on 2023-02-28, the months match but 28 < 29, so 23 drops to 22; on 1
  // March the later month alone makes it 23.
  const bool birthdayReached =
      now.month > born.month || (now.month == born.month && now.day >= born.day);
  if (!birthdayReached) --age;
  if (age < 0) age = 0;
  return std::to_string(age);
}

std::string RKProfileCodes::salaryText(
    const std::optional<std::string>& code,
    const std::vector<std::shared_ptr<RKSalarysModel>>& salarys) {
  if (!code || code->empty()) return "";
  for (const auto& entry : salarys) {
    // Ids are compared as text and the first match decides, even when that entry has no range.
    if (entry && entry->id == *code) return entry->range.value_or("");
  }
  return "";
}

std::vector<std::shared_ptr<RKInterestsModel>> RKProfileCodes::decodeInterests(
    const std::optional<std::string>& code,
    const std::vector<std::shared_ptr<RKInterestsModel>>& interests) {
  std::vector<std::shared_ptr<RKInterestsModel>> chosen;
  const auto bits = wholeNumber(code);
  if (!bits) return chosen;
  for (const auto& entry : interests) {
    if (!entry) continue;
    const auto id = wholeNumber(entry->id);
    // Code 6 is binary 110, so entries with ids 2 and 4 are chosen and id 1 is not. An id of 0 has
    // no bit to share and is never chosen.
    if (id && (*id & *bits) != 0) chosen.push_back(entry);
  }
  return chosen;
}

std::string RKProfileCodes::encodeInterests(
    const std::vector<std::shared_ptr<RKInterestsModel>>& chosen) {
  unsigned long long sum = 0;
  for (const auto& entry : chosen) {
    if (!entry) continue;
    // Adding equals setting bits only while the chosen ids are distinct powers of two: 2 and 4
    // give 6, which decodeInterests splits into the same two entries. The caller must not pass an
    // entry twice, as 2 and 2 would give 4, the code of another entry.
    if (const auto id = wholeNumber(entry->id)) sum += *id;
  }
  return sum == 0 ? "" : std::to_string(sum);
}

std::string RKProfileCodes::interestNames(
    const std::vector<std::shared_ptr<RKInterestsModel>>& chosen) {
  std::string joined;
  for (const auto& entry : chosen) {
    // Nameless entries are skipped before the separator is added, so they leave no doubled or
    // trailing "，".
    if (!entry || !entry->name || entry->name->empty()) continue;
    if (!joined.empty()) joined += "，";
    joined += *entry->name;
  }
  return joined;
}

bool RKProfileCodes::hasAnswerProfile(const Json& user) {
  if (!user.is_object()) return false;
  for (const char* key : {"sex", "birthday", "interests", "salary"}) {
    const auto it = user.find(key);
    // The type is checked before get_ref, which needs the value to be a string. A field stored as
    // a number therefore counts as missing.
    if (it == user.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
      return false;
    }
  }
  return true;
}
