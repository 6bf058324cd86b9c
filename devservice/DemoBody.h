#pragma once

#include "devservice/LocalService.h"
#include "platform/foundation/Json.h"

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The one reader of a change's body that every area uses. A route names each field it takes with
// the one shape the app sends it; a value of another shape, a body of another kind, or a body that
// holds none of the route's fields is not read at all, so the route refuses the call
// (demoUnreadBodyReply) before anything is kept. Keys the route does not name are passed over.
namespace devservice {

enum class DemoShape {
  text,     // any text
  digits,   // a whole number as text: decimal digits only
  decimal,  // a sum as text: digits, and at most one point followed by digits
  day,      // a "yyyy-MM-dd" day of the calendar
  looseDay, // a "yyyy-M-d" day of the calendar: its month and day with or without a leading zero
  oneOf,    // one text of the field's own set
  texts,    // a list of texts (JSON only), each of the field's own set when it has one
  integer,  // a JSON whole number (JSON only)
  boolean,  // a JSON true or false (JSON only)
  object,   // a JSON object of fields of its own (JSON only)
  signedDecimal,  // a decimal as text that may be below zero ("-0.127000": a place's degrees)
};

// The least and the most a number the app sends in a field can be.
struct DemoBound {
  long long least = 0;
  long long most = 0;
};

// The most an id of the service is: 18 digits, which a signed 64-bit number holds with room to
// spare for whatever a route adds to it.
inline constexpr long long kDemoIdMost = 999'999'999'999'999'999;

struct DemoField {
  std::string key;
  DemoShape shape = DemoShape::text;
  // For oneOf: the texts the app picks from; for texts, when not empty, those its items are of.
  std::vector<std::string> set = {};
  // For object: its own fields.
  std::vector<DemoField> fields = {};
  // The app sends null where it holds nothing (a JSON body's field, read as absent).
  bool nullable = false;
  // For integer and digits: the values the app sends there. Digits so bounded are at most 18 of
  // them; an integer field without a bound takes any a signed 64-bit number holds. For decimal and
  // signedDecimal: the least and the most the number may be, to its last decimal (180.000001 lies
  // past 180).
  std::optional<DemoBound> bound = std::nullopt;
  // For text: the most characters the app's screen lets through, counted as the screen counts them
  // (UTF-16 units).
  std::optional<std::size_t> longest = std::nullopt;
};

// Shorthands for the declarations.
DemoField demoText(std::string key);
DemoField demoDigits(std::string key);
DemoField demoDecimal(std::string key);
DemoField demoDay(std::string key);
DemoField demoLooseDay(std::string key);
DemoField demoOneOf(std::string key, std::vector<std::string> set);
DemoField demoTexts(std::string key);
DemoField demoInteger(std::string key);
DemoField demoBoolean(std::string key);
DemoField demoObject(std::string key, std::vector<DemoField> fields);
DemoField demoSignedDecimal(std::string key);
DemoField demoNullable(DemoField field);
// An integer, digits or decimal field that takes only the values from `least` to `most`.
DemoField demoWithin(DemoField field, long long least, long long most);
// A text field of at most `units` characters (UTF-16 units, as the app's screens count them).
DemoField demoLongest(DemoField field, std::size_t units);
// The length of a UTF-8 text in UTF-16 units, as the app's screens count a text's characters.
std::size_t demoUtf16Length(const std::string& text);
// Digits naming an id of the service (kDemoIdMost at most).
DemoField demoId(std::string key);
// A texts field whose items are each one of `set`.
DemoField demoTextsOf(std::string key, std::vector<std::string> set);

// Whether `value` (a JSON value, or a form's text as a JSON text) has the shape `field` names and
// is one of the values the field takes (within its bound, of its set, a day the calendar has). An
// empty text passes every text shape: the app sends "" for a value it lacks, and the route says
// what that means.
bool demoHasShape(const DemoField& field, const Json& value);

class DemoBody {
 public:
  enum class Kind { json, form };

  // The body of `request` as a route of `kind` reads it with `fields`; absent when it cannot: a
  // body of the other kind, no JSON object, a field of another shape (in a form, also a field given
  // twice or as a list), or none of the fields there.
  static std::optional<DemoBody> read(const RecordedRequest& request, Kind kind, const std::vector<DemoField>& fields);
  // As read, for a route that answers a body without its fields by what it finds missing (an
  // unknown number, no such order): a body of the other kind, or of none of the fields, reads as
  // holding none of them; absent only when a field has another shape.
  static std::optional<DemoBody> readOrEmpty(const RecordedRequest& request, Kind kind, const std::vector<DemoField>& fields);

  // Whether the field is there (not null).
  bool has(const std::string& key) const;
  // A text field as sent; empty when absent.
  std::string text(const std::string& key) const;
  std::vector<std::string> texts(const std::string& key) const;
  // A JSON whole number or boolean; `absent` when the field is not there.
  long long integer(const std::string& key, long long absent = 0) const;
  bool boolean(const std::string& key, bool absent = false) const;
  // An object field, read with the fields it was declared with; empty when absent.
  DemoBody object(const std::string& key) const;
  // What was read, the fields named alone (a form's values as texts).
  const Json& values() const { return values_; }

 private:
  // As read; `otherShape`, when nothing is read, tells whether a field had another shape.
  static std::optional<DemoBody> readFields(const RecordedRequest& request, Kind kind, const std::vector<DemoField>& fields,
                                            bool& otherShape);

  Json values_ = Json::object();
};

}  // namespace devservice
