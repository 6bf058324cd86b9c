/*
 * Turns JSON values into record members and back. Reading, writing and deep copying each set up a
 * RecordFields in one mode and pass it to the record's describe(), whose calls land in the field
 * functions here and act according to that mode. In a read, the first required field that fails
 * sets the error and turns the remaining field calls into no-ops. Two pieces of per-thread state
 * span nested reads: the list that collects dropped optional lists, and the nesting depth.
 */
#include "platform/foundation/Record.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace foundation {

namespace {

// Where a text's leading number starts (after white space), or npos when it has none:
// an optional sign, then a digit or a point followed by a digit.
size_t leadingNumberStart(const std::string& s) {
  size_t i = s.find_first_not_of(" \t\n\r");
  if (i == std::string::npos) return std::string::npos;
  size_t j = i;
  if (s[j] == '+' || s[j] == '-') ++j;
  // After a lone sign j can equal the size, hence the bounds checks. "-.5" passes through the
  // second test, while "-", "." and "inf" have no leading number.
  if (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) return i;
  if (j + 1 < s.size() && s[j] == '.' && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
    return i;
  }
  return std::string::npos;
}

std::optional<double> finiteLeadingDouble(const std::string& s) {
  // Tells text without a number apart from text that says zero: "abc" comes back absent, "0" as 0.
  if (leadingNumberStart(s) == std::string::npos) return std::nullopt;
  double v = doubleValue(Json(s));
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

std::optional<long long> inRangeLeadingInteger(const std::string& s) {
  size_t start = leadingNumberStart(s);
  if (start == std::string::npos) return std::nullopt;
  // strtoll leaves errno alone on success, so an ERANGE left by an earlier call would otherwise
  // reject a good number.
  errno = 0;
  // Parsing stops at the first character that is no digit: "1.9" gives 1, and ".5" gives 0 because
  // no digit precedes the point.
  long long v = std::strtoll(s.c_str() + start, nullptr, 10);
  if (errno == ERANGE) return std::nullopt;
  return v;
}

std::string lowerTrimmed(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\n\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\n\r");
  std::string out = s.substr(b, e - b + 1);
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined
  // behaviour.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

// ---- conversions ----------------------------------------------------------------------------

std::optional<std::string> RecordFields::readText(const Json& value) { return stringValue(value); }

std::optional<long long> RecordFields::readInteger(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  // is_number_integer() holds for unsigned values too: look at those first.
  if (value.is_number_unsigned()) {
    auto u = value.get<unsigned long long>();
    // 9223372036854775808 is refused here; the cast below would turn it into a negative number.
    if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
      return std::nullopt;
    }
    return static_cast<long long>(u);
  }
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_number_float()) {
    double d = value.get<double>();
    // 2^63 is exactly representable; anything at or beyond it does not fit.
    if (!std::isfinite(d) || d >= 9223372036854775808.0 || d < -9223372036854775808.0) {
      return std::nullopt;
    }
    // Drops the fraction toward zero, so -1.9 becomes -1. The range check above has to come first,
    // since casting a double that does not fit is undefined behaviour.
    return static_cast<long long>(d);
  }
  if (value.is_string()) return inRangeLeadingInteger(value.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<double> RecordFields::readNumber(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? 1.0 : 0.0;
  // Integers beyond 2^53 may be rounded to the nearest double.
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) return finiteLeadingDouble(value.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<bool> RecordFields::readBoolean(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0.0;
  if (value.is_string()) {
    const std::string word = lowerTrimmed(value.get_ref<const std::string&>());
    if (word == "true" || word == "yes") return true;
    if (word == "false" || word == "no") return false;
    // Reached only when no word matched: "0.0" gives false, "2 items" gives true, and "maybe" is
    // absent.
    if (auto d = finiteLeadingDouble(word)) return *d != 0.0;
  }
  return std::nullopt;
}

std::optional<std::vector<std::string>> RecordFields::readTextArray(const Json& value) {
  // An empty array yields an empty list, which callers can tell from the absent result of a wrong
  // kind.
  if (!value.is_array()) return std::nullopt;
  std::vector<std::string> list;
  list.reserve(value.size());
  for (const Json& element : value) {
    auto text = readText(element);
    if (!text) return std::nullopt;
    list.push_back(std::move(*text));
  }
  return list;
}

// Builds an error path from the inside out, one call per level: "expected an object" becomes "[3]:
// expected an object", then "children[3]: expected an object", then "[0].children[3]: expected an
// object". Reasons about a value itself must start with "expected" to get the colon.
std::string RecordFields::joinPath(const std::string& path, const std::string& inner) {
  if (inner.empty()) return path;
  if (inner.starts_with("expected")) return path + ": " + inner;
  if (inner[0] == '[') return path + inner;
  return path + "." + inner;
}

// ---- dropped optional lists ------------------------------------------------------------------

namespace {
// Not owned: it points at the list of the running fromJson() call, or is null when nobody
// collects.
thread_local std::vector<std::string>* droppedNotes = nullptr;
}  // namespace

// The caller must put the returned list back when done, as fromJson() does, so that a read started
// inside another one does not redirect the outer one's notes.
std::vector<std::string>* Record::collectDropped(std::vector<std::string>* notes) {
  std::vector<std::string>* before = droppedNotes;
  droppedNotes = notes;
  return before;
}

size_t RecordFields::droppedMark() { return droppedNotes ? droppedNotes->size() : 0; }

void RecordFields::prefixDropped(size_t mark, const std::string& path) {
  if (!droppedNotes) return;
  // Notes before `mark` came from earlier siblings and do not lie under this path, so they stay
  // untouched.
  for (size_t i = mark; i < droppedNotes->size(); ++i) (*droppedNotes)[i] = joinPath(path, (*droppedNotes)[i]);
}

void RecordFields::noteDropped(const std::string& note) {
  if (droppedNotes) droppedNotes->push_back(note);
}

// ---- field plumbing -------------------------------------------------------------------------

const Json* RecordFields::incoming(const std::string& name, Requirement r) {
  auto it = source_->find(name);
  // An explicit null counts as missing. The pointer returned below points into the source value
  // and is valid only as long as that value is.
  if (it == source_->end() || it->is_null()) {
    if (r == Required) {
      ok_ = false;
      error_ = name + ": missing required field";
    }
    return nullptr;
  }
  return &*it;
}

void RecordFields::wrongKind(const std::string& name, Requirement r, const std::string& reason) {
  // An optional field keeps whatever the member held before, and the record goes on reading.
  if (r != Required) return;
  ok_ = false;
  error_ = joinPath(name, reason);
}

void RecordFields::put(const std::string& name, Json value, bool hasValue, Requirement r) {
  if (hasValue) {
    (*target_)[name] = std::move(value);
  } else if (r == Required) {
    (*target_)[name] = nullptr;
  }
}

// ---- scalar fields --------------------------------------------------------------------------

void RecordFields::text(const std::string& name, std::optional<std::string>& field, Requirement r) {
  if (!active()) return;
  // Deep copy mode matches neither branch, here and in the other scalar fields: the copy
  // constructor has already copied the value.
  if (mode_ == Mode::Read) {
    if (const Json* v = incoming(name, r)) {
      if (auto read = readText(*v)) {
        field = std::move(read);
      } else {
        wrongKind(name, r, "expected text");
      }
    }
  } else if (mode_ == Mode::Write) {
    put(name, field ? Json(*field) : Json(), field.has_value(), r);
  }
}

void RecordFields::number(const std::string& name, std::optional<double>& field, Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    if (const Json* v = incoming(name, r)) {
      if (auto read = readNumber(*v)) {
        field = read;
      } else {
        wrongKind(name, r, "expected a number");
      }
    }
  } else if (mode_ == Mode::Write) {
    put(name, field ? Json(*field) : Json(), field.has_value(), r);
  }
}

void RecordFields::boolean(const std::string& name, std::optional<bool>& field, Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    if (const Json* v = incoming(name, r)) {
      if (auto read = readBoolean(*v)) {
        field = read;
      } else {
        wrongKind(name, r, "expected a boolean");
      }
    }
  } else if (mode_ == Mode::Write) {
    put(name, field ? Json(*field) : Json(), field.has_value(), r);
  }
}

void RecordFields::json(const std::string& name, Json& field, Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    // Takes the value unconverted, so a present one cannot be of the wrong kind.
    if (const Json* v = incoming(name, r)) field = *v;
  } else if (mode_ == Mode::Write) {
    put(name, field, !field.is_null(), r);
  }
}

void RecordFields::texts(const std::string& name, std::vector<std::string>& field, Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    if (const Json* v = incoming(name, r)) {
      if (auto read = readTextArray(*v)) {
        field = std::move(*read);
      } else {
        wrongKind(name, r, "expected an array of texts");
      }
    }
  } else if (mode_ == Mode::Write) {
    // Counting an empty required list as a value makes put() write [] instead of null.
    put(name, Json(field), !field.empty() || r == Required, r);
  }
}

void RecordFields::texts(const std::string& name, std::optional<std::vector<std::string>>& field,
                         Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    if (const Json* v = incoming(name, r)) {
      if (auto read = readTextArray(*v)) {
        field = std::move(read);
      } else {
        wrongKind(name, r, "expected an array of texts");
      }
    }
  } else if (mode_ == Mode::Write) {
    put(name, field ? Json(*field) : Json(), field.has_value(), r);
  }
}

// ---- Record ---------------------------------------------------------------------------------

bool Record::read(const Json& value, std::string& error) {
  if (!value.is_object()) {
    error = "expected an object";
    return false;
  }
  // Records that hold their own kind (the district tree) recurse once per level: a tree nesting
  // deeper than outside values may is refused before the stack runs out. The refusal holds for the
  // outermost record, or an optional field on the way up would drop it unseen.
  const auto tooDeepReason = [] {
    return "expected records nested at most " + std::to_string(kMaxJsonDepth) + " deep";
  };
  thread_local int depth = 0;
  thread_local bool tooDeep = false;
  // Tested before this level is counted, so exactly kMaxJsonDepth nested reads are admitted. The
  // flag outlives this call because an optional field further up ignores the returned error.
  if (depth >= kMaxJsonDepth) {
    tooDeep = true;
    error = tooDeepReason();
    return false;
  }
  // The destructor lowers the count on every way out, including an exception from describe().
  struct Level {
    Level() { ++depth; }
    ~Level() { --depth; }
  } level;
  RecordFields fields(RecordFields::Mode::Read);
  fields.source_ = &value;
  describe(fields);
  bool ok = fields.ok_;
  if (!ok) error = fields.error_;
  // This level is still counted, so 1 means the outermost read. Clearing the flag lets the next
  // read on this thread start afresh.
  if (depth == 1 && tooDeep) {
    tooDeep = false;
    error = tooDeepReason();
    ok = false;
  }
  return ok;
}

Json Record::toDictionary() const {
  // Starts as an object so that a record without any values gives {} and not null.
  Json out = Json::object();
  RecordFields fields(RecordFields::Mode::Write);
  fields.target_ = &out;
  // Writing only reads the bound members; describe() is non-const because reading binds them
  // for assignment.
  const_cast<Record*>(this)->describe(fields);
  return out;
}

// The qualifier is needed because this member hides the free function of the same name.
std::string Record::toJsonText() const { return foundation::toJsonText(toDictionary()); }

// Runs on a fresh copy whose pointers still share the original's nested records. describe()
// replaces each bound one with its own deep copy, which repeats this a level further down.
void Record::deepCopyNested() {
  RecordFields fields(RecordFields::Mode::DeepCopy);
  describe(fields);
}

}  // namespace foundation
