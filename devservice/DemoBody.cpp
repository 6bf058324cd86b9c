/*
 * Turns a recorded request's body into a DemoBody holding just the fields a route declares, and
 * refuses the whole body when one declared field has another shape. The route builds DemoField
 * values with the shorthands, then calls read or readOrEmpty; both go through readFields, which
 * checks each field with demoHasShape and copies what passes into values_. Object fields recurse:
 * demoHasShape and demoBodyReadObject call each other down the nesting. The accessors rely on
 * those checks and fall back to an empty or given value when a key is absent.
 */
#include "devservice/DemoBody.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <map>
#include <utility>

namespace devservice {

namespace {

// The range runs from `from` up to but not including `to`, and an empty range is refused. That is
// what makes "5.", ".5" and a lone "-" fail as decimals.
bool demoBodyAllDigits(const std::string& text, std::size_t from, std::size_t to) {
  return from < to && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from), text.begin() + static_cast<std::ptrdiff_t>(to),
                                  [](char c) { return c >= '0' && c <= '9'; });
}

// Digits from `from` on, with at most one point followed by digits.
bool demoBodyIsDecimal(const std::string& text, std::size_t from) {
  // Splitting at the first point is enough to refuse a second one: "1.2.3" leaves "2.3" as the
  // decimals, and its point is no digit.
  const std::size_t point = text.find('.', from);
  if (point == std::string::npos) return demoBodyAllDigits(text, from, text.size());
  return demoBodyAllDigits(text, from, point) && demoBodyAllDigits(text, point + 1, text.size());
}

// The number the digits from `from` to `to` name (at most 18 of them).
long long demoBodyNumber(const std::string& text, std::size_t from, std::size_t to) {
  // std::stoll throws on an empty text or a number out of range, so callers first make sure of at
  // least one digit and at most 18.
  return std::stoll(text.substr(from, to - from));
}

// Both ends belong to the bound; a field without one takes any value.
bool demoBodyWithin(const std::optional<DemoBound>& bound, long long value) {
  return !bound || (value >= bound->least && value <= bound->most);
}

// Where the decimal `text` (digits, at most one point, a "-" first when `sign`) lies against the
// whole number `than`: below (-1), at (0) or above (1), to its last decimal.
int demoBodyDecimalOrder(const std::string& text, bool sign, long long than) {
  // The text must already have passed demoBodyIsDecimal, since the steps below take what surrounds
  // the sign and point to be digits.
  const bool negative = sign && !text.empty() && text[0] == '-';
  const std::size_t from = negative ? 1 : 0, point = std::min(text.find('.'), text.size());
  // Leading zeros are passed over so that the limit of 18 counts digits that matter: "0007" is
  // compared as 7.
  std::size_t first = from;
  while (first < point && text[first] == '0') ++first;
  // Decimals count only when one of them is not zero, so "180.000" lies at 180 and "180.000001"
  // above it.
  const bool fraction = text.find_first_not_of('0', std::min(point + 1, text.size())) != std::string::npos;
  // The magnitude against `magnitudeThan`, a whole number at least 0 when the text's sign is its.
  auto order = [&](long long magnitudeThan) {
    if (magnitudeThan < 0) return 1;
    // More than 18 digits without leading zeros name at least 10^18, which is above a bound of up
    // to 18 digits, so the text is never parsed into an overflow.
    if (point - first > 18) return 1;
    // When the whole part is nothing but zeros, as in "0.5", no digits are left to parse and
    // std::stoll would throw on the empty text.
    const long long whole = first == point ? 0 : demoBodyNumber(text, first, point);
    if (whole != magnitudeThan) return whole < magnitudeThan ? -1 : 1;
    return fraction ? 1 : 0;
  };
  if (!negative) return order(than);
  // -m against t is m against -t, turned round; no bound lies near the least 64-bit number.
  const bool zero = first == point && !fraction;
  // "-0" and "-0.000" name plain zero, so a least of 0 still takes them.
  if (zero) return than < 0 ? 1 : than == 0 ? 0 : -1;
  // "-180.5" against -180 compares 180.5 with 180, gets 1 and returns -1: below the least, hence
  // refused. "-0.5" against 0 likewise gives -1.
  return -order(-than);
}

bool demoBodyDecimalWithin(const std::optional<DemoBound>& bound, const std::string& text, bool sign) {
  return !bound || (demoBodyDecimalOrder(text, sign, bound->least) >= 0 && demoBodyDecimalOrder(text, sign, bound->most) <= 0);
}

// Whether the year before the dash at `monthDash`, the month after it and the day after the dash at
// `dayDash` name a day of the calendar (years 1 to 9999; a leap year's February has 29 days).
bool demoBodyIsCalendarDay(const std::string& text, std::size_t monthDash, std::size_t dayDash) {
  // Indexed by month - 1, so the month must be checked against 1 to 12 before the lookup;
  // February's leap day is added there.
  static constexpr int kMonthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const long long year = demoBodyNumber(text, 0, monthDash), month = demoBodyNumber(text, monthDash + 1, dayDash),
                  day = demoBodyNumber(text, dayDash + 1, text.size());
  if (year < 1 || month < 1 || month > 12 || day < 1) return false;
  // 2024 and 2000 are leap years, 1900 is not: a century needs to divide by 400.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return day <= kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

bool demoBodyTextHasShape(const DemoField& field, const std::string& text) {
  // Decided before the shape is looked at, so "" passes even a oneOf field whose set lacks it, and
  // the cases below can count on a first character.
  if (text.empty()) return true;
  switch (field.shape) {
    case DemoShape::text: return !field.longest || demoUtf16Length(text) <= *field.longest;
    case DemoShape::digits:
      // The length is checked before the digits are parsed, which keeps std::stoll in range.
      // Leading zeros count here, so a bounded field refuses 19 digits even when they name a small
      // number; without a bound any length passes.
      return demoBodyAllDigits(text, 0, text.size()) &&
             (!field.bound || (text.size() <= 18 && demoBodyWithin(field.bound, demoBodyNumber(text, 0, text.size()))));
    case DemoShape::decimal: return demoBodyIsDecimal(text, 0) && demoBodyDecimalWithin(field.bound, text, false);
    case DemoShape::signedDecimal:
      return demoBodyIsDecimal(text, text[0] == '-' ? 1 : 0) && demoBodyDecimalWithin(field.bound, text, true);
    case DemoShape::day:
      // The size comes first because the fixed positions 4 and 7 are read next; the digit checks
      // then come before demoBodyIsCalendarDay parses the three parts.
      return text.size() == 10 && text[4] == '-' && text[7] == '-' && demoBodyAllDigits(text, 0, 4) &&
             demoBodyAllDigits(text, 5, 7) && demoBodyAllDigits(text, 8, 10) && demoBodyIsCalendarDay(text, 4, 7);
    case DemoShape::looseDay: {
      // For "2024-2-9" the dashes are at 4 and 6 and the size is 8, so both distances below are 2:
      // one dash or digit position plus one digit. Two-digit parts give 3.
      const std::size_t month = text.find('-'), day = month == std::string::npos ? month : text.find('-', month + 1);
      return month == 4 && day != std::string::npos && day - month >= 2 && day - month <= 3 && text.size() - day >= 2 &&
             text.size() - day <= 3 && demoBodyAllDigits(text, 0, 4) && demoBodyAllDigits(text, month + 1, day) &&
             demoBodyAllDigits(text, day + 1, text.size()) && demoBodyIsCalendarDay(text, month, day);
    }
    case DemoShape::oneOf: return std::find(field.set.begin(), field.set.end(), text) != field.set.end();
    // The shapes left over are not texts; demoHasShape settles them itself before it would come
    // here.
    default: return false;
  }
}

// The object `value` read with `fields`: the fields named, each of its shape; absent when one has
// another shape.
std::optional<Json> demoBodyReadObject(const Json& value, const std::vector<DemoField>& fields, bool& anyField) {
  if (!value.is_object()) return std::nullopt;
  Json read = Json::object();
  for (const DemoField& field : fields) {
    const auto found = value.find(field.key);
    // A declared field that is missing is no error; it simply leaves `anyField` as it was.
    if (found == value.end()) continue;
    // A null in a nullable field is skipped before the shape check and does not count as a field
    // given. In a field that is not nullable, null fails that check and the whole object is
    // refused.
    if (found->is_null() && field.nullable) continue;
    if (!demoHasShape(field, *found)) return std::nullopt;
    anyField = true;
    if (field.shape == DemoShape::object) {
      // `inner` is dropped on purpose of counting: the object itself has already set `anyField`,
      // so even {} counts as a field given.
      bool inner = false;
      // demoHasShape has already walked this object for its verdict; this second pass builds the
      // copy that leaves undeclared inner keys out.
      auto object = demoBodyReadObject(*found, field.fields, inner);
      if (!object) return std::nullopt;
      read[field.key] = std::move(*object);
    } else {
      read[field.key] = *found;
    }
  }
  return read;
}

}  // namespace

// These shorthands fill DemoField by position (key, shape, set, fields), so reordering its members
// would break them.
DemoField demoText(std::string key) { return {std::move(key), DemoShape::text}; }
DemoField demoDigits(std::string key) { return {std::move(key), DemoShape::digits}; }
DemoField demoDecimal(std::string key) { return {std::move(key), DemoShape::decimal}; }
DemoField demoDay(std::string key) { return {std::move(key), DemoShape::day}; }
DemoField demoLooseDay(std::string key) { return {std::move(key), DemoShape::looseDay}; }
DemoField demoOneOf(std::string key, std::vector<std::string> set) { return {std::move(key), DemoShape::oneOf, std::move(set)}; }
DemoField demoTexts(std::string key) { return {std::move(key), DemoShape::texts}; }
DemoField demoInteger(std::string key) { return {std::move(key), DemoShape::integer}; }
DemoField demoBoolean(std::string key) { return {std::move(key), DemoShape::boolean}; }
DemoField demoObject(std::string key, std::vector<DemoField> fields) {
  // The empty braces stand for `set`, so that the inner fields land in `fields`.
  return {std::move(key), DemoShape::object, {}, std::move(fields)};
}
DemoField demoSignedDecimal(std::string key) { return {std::move(key), DemoShape::signedDecimal}; }
// Takes and returns the field by value, as demoWithin and demoLongest do, so the calls nest:
// demoNullable(demoWithin(demoInteger("n"), 1, 9)).
DemoField demoNullable(DemoField field) {
  field.nullable = true;
  return field;
}
// A bound set earlier is replaced, not narrowed; wrapping demoId this way drops its own limit.
DemoField demoWithin(DemoField field, long long least, long long most) {
  field.bound = DemoBound{least, most};
  return field;
}
DemoField demoLongest(DemoField field, std::size_t units) {
  field.longest = units;
  return field;
}
// Counts first bytes instead of decoding, so it expects well-formed UTF-8. "é" (C3 A9) gives 1
// unit, and a four-byte character starting with F0 gives 2.
std::size_t demoUtf16Length(const std::string& text) {
  std::size_t units = 0;
  for (const char c : text) {
    // Plain char may be signed, in which case bytes from 0x80 up would be negative and the
    // comparison with 0xF0 would fail.
    const auto byte = static_cast<unsigned char>(c);
    // Each character's first byte counts; one of four bytes lies past the first plane: two units.
    if ((byte & 0xC0) != 0x80) units += byte >= 0xF0 ? 2 : 1;
  }
  return units;
}
DemoField demoId(std::string key) { return demoWithin(demoDigits(std::move(key)), 0, kDemoIdMost); }
DemoField demoTextsOf(std::string key, std::vector<std::string> set) {
  return {std::move(key), DemoShape::texts, std::move(set)};
}

bool demoHasShape(const DemoField& field, const Json& value) {
  switch (field.shape) {
    case DemoShape::texts:
      // An empty list passes. Unlike a text field, an item "" gets no exemption: when the field
      // has a set, "" must be in it.
      return value.is_array() && std::all_of(value.begin(), value.end(), [&field](const Json& item) {
               if (!item.is_string()) return false;
               const std::string& text = item.get_ref<const std::string&>();
               return field.set.empty() || std::find(field.set.begin(), field.set.end(), text) != field.set.end();
             });
    case DemoShape::integer:
      // A whole number past what a signed 64-bit number holds (2^64-1 reads as one) is none the app sends.
      if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<unsigned long long>() > LLONG_MAX)) return false;
      // The conversion to a signed number comes after the check above, so a large unsigned value
      // cannot wrap to a negative one and slip within the bound.
      return demoBodyWithin(field.bound, value.get<long long>());
    case DemoShape::boolean: return value.is_boolean();
    case DemoShape::object: {
      // Needed only for the call: an object holding none of its declared fields still has the
      // shape.
      bool any = false;
      return demoBodyReadObject(value, field.fields, any).has_value();
    }
    default: return value.is_string() && demoBodyTextHasShape(field, value.get_ref<const std::string&>());
  }
}

// Absence has two meanings, told apart by `otherShape`: false for a body of another kind or with
// none of the fields, true for a declared field that was refused. readOrEmpty depends on that
// difference.
std::optional<DemoBody> DemoBody::readFields(const RecordedRequest& request, Kind kind, const std::vector<DemoField>& fields,
                                             bool& otherShape) {
  otherShape = false;
  auto wrongShape = [&otherShape]() -> std::optional<DemoBody> {
    otherShape = true;
    return std::nullopt;
  };
  DemoBody body;
  bool anyField = false;
  if (kind == Kind::json) {
    if (request.mediaType() != "application/json") return std::nullopt;
    const auto json = request.jsonBody();
    if (!json || !json->is_object()) return std::nullopt;
    auto read = demoBodyReadObject(*json, fields, anyField);
    if (!read) return wrongShape();
    body.values_ = std::move(*read);
  } else {
    // An empty body needs no media type; with no form pairs it ends as a body without fields.
    if (!request.body.empty() && request.mediaType() != "application/x-www-form-urlencoded") return std::nullopt;
    std::map<std::string, int> given;
    // Names are counted because a form can repeat one, while formValue hands back a single text
    // and would hide the repetition.
    for (const auto& [name, value] : request.form) ++given[name];
    for (const DemoField& field : fields) {
      // A form carries texts alone; a list goes as "key[]" pairs, which no text field takes.
      if (given.count(field.key + "[]")) return wrongShape();
      const auto count = given.find(field.key);
      if (count == given.end()) continue;
      const std::string value = request.formValue(field.key).value_or("");
      // The text is wrapped as a JSON string so that forms and JSON share one check; a field
      // declared as integer, boolean, object or texts therefore never passes in a form.
      if (count->second > 1 || !demoHasShape(field, Json(value))) return wrongShape();
      anyField = true;
      body.values_[field.key] = value;
    }
  }
  if (!anyField) return std::nullopt;
  return body;
}

std::optional<DemoBody> DemoBody::read(const RecordedRequest& request, Kind kind, const std::vector<DemoField>& fields) {
  bool otherShape = false;
  return readFields(request, kind, fields, otherShape);
}

std::optional<DemoBody> DemoBody::readOrEmpty(const RecordedRequest& request, Kind kind, const std::vector<DemoField>& fields) {
  bool otherShape = false;
  auto body = readFields(request, kind, fields, otherShape);
  // A default DemoBody holds an empty object, so has is false for every key and the accessors give
  // their fallbacks.
  if (!body && !otherShape) body.emplace();
  return body;
}

// A text sent as "" is there too, which text alone cannot tell from an absent one.
bool DemoBody::has(const std::string& key) const { return values_.contains(key); }

std::string DemoBody::text(const std::string& key) const {
  const auto found = values_.find(key);
  return found != values_.end() && found->is_string() ? found->get<std::string>() : std::string();
}

std::vector<std::string> DemoBody::texts(const std::string& key) const {
  std::vector<std::string> list;
  const auto found = values_.find(key);
  if (found == values_.end() || !found->is_array()) return list;
  // Items convert without a check of their own, because the texts shape let the list in only if
  // each was a string.
  for (const Json& item : *found) list.push_back(item.get<std::string>());
  return list;
}

long long DemoBody::integer(const std::string& key, long long absent) const {
  const auto found = values_.find(key);
  return found != values_.end() && found->is_number_integer() ? found->get<long long>() : absent;
}

bool DemoBody::boolean(const std::string& key, bool absent) const {
  const auto found = values_.find(key);
  return found != values_.end() && found->is_boolean() ? found->get<bool>() : absent;
}

// Returns a copy that owns its values, and an empty body for an absent key, so calls can be
// chained without checking each level.
DemoBody DemoBody::object(const std::string& key) const {
  DemoBody inner;
  const auto found = values_.find(key);
  if (found != values_.end() && found->is_object()) inner.values_ = *found;
  return inner;
}

}  // namespace devservice
