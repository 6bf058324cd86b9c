#pragma once

#include "platform/foundation/Json.h"

#include <concepts>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace foundation {

// Whether a field must be present when a record is read. A required field that is missing,
// null or of the wrong kind makes the whole record fail; when written out without a value it
// becomes JSON null (an optional one is left out).
enum Requirement { Optional, Required };

class Record;

// The list of a record's fields, handed to Record::describe(). Each call binds one member to
// its wire key; the same description serves reading, writing and copying, so a record states
// its fields once. Conversion rules when reading:
//  - missing or null: the member is left as it is (absent); a required field fails the record.
//  - text: a text as is; a number (or boolean) as its plain decimal text (10, 1.5; 1 or 0).
//  - integer / number: a number, a boolean (1, 0) or a text that starts with a number
//    (" 12abc" reads 12); an integer field truncates a fraction.
//  - boolean: a boolean, a number (non-zero is true), "true"/"false"/"yes"/"no" in any case
//    or a text that starts with a number.
//  - nested record: an object that maps into the record. Records nest at most kMaxJsonDepth deep;
//    a deeper one does not map.
//  - arrays: every element must convert; one element that does not makes the whole field a
//    wrong kind (nothing is skipped silently). An optional list of records dropped so, at any
//    depth, is named to a reader that asks (Record::fromJson's `dropped`).
//  - a value of the wrong kind leaves an optional field absent and fails a required one.
// A plain std::vector has no absent state: when written, an empty one counts as no value for
// an optional field (left out) and as [] for a required one. Use std::optional<std::vector>
// to tell an absent list from an empty one.
class RecordFields {
 public:
  void text(const std::string& name, std::optional<std::string>& field, Requirement r = Optional);
  void number(const std::string& name, std::optional<double>& field, Requirement r = Optional);
  void boolean(const std::string& name, std::optional<bool>& field, Requirement r = Optional);
  void json(const std::string& name, Json& field, Requirement r = Optional);
  void texts(const std::string& name, std::vector<std::string>& field, Requirement r = Optional);
  void texts(const std::string& name, std::optional<std::vector<std::string>>& field,
             Requirement r = Optional);

  template <class I>
    requires(std::integral<I> && !std::same_as<I, bool>)
  void integer(const std::string& name, std::optional<I>& field, Requirement r = Optional);

  template <class T>
  void record(const std::string& name, std::shared_ptr<T>& field, Requirement r = Optional);

  template <class T>
  void records(const std::string& name, std::vector<std::shared_ptr<T>>& field,
               Requirement r = Optional);
  template <class T>
  void records(const std::string& name, std::optional<std::vector<std::shared_ptr<T>>>& field,
               Requirement r = Optional);

  // A field with its own conversion. `set` receives the non-null wire value when reading; it
  // may return bool, false meaning a wrong kind. `get` returns the wire value when writing,
  // null meaning no value. Custom fields are copied by the record's copy constructor only.
  template <class Setter, class Getter>
  void custom(const std::string& name, Setter&& set, Getter&& get, Requirement r = Optional);

  // The conversions used for scalar fields, for custom setters that want the same rules.
  static std::optional<std::string> readText(const Json& value);
  static std::optional<long long> readInteger(const Json& value);
  static std::optional<double> readNumber(const Json& value);
  static std::optional<bool> readBoolean(const Json& value);

 private:
  friend class Record;
  enum class Mode { Read, Write, DeepCopy };

  explicit RecordFields(Mode mode) : mode_(mode) {}

  // Read mode: the value under `name`, or null when missing or null (failing the record for a
  // required field).
  const Json* incoming(const std::string& name, Requirement r);
  // Read mode: a present value that does not convert.
  void wrongKind(const std::string& name, Requirement r, const std::string& reason);
  // Write mode.
  void put(const std::string& name, Json value, bool hasValue, Requirement r);
  bool active() const { return ok_; }

  template <class T>
  std::shared_ptr<T> readRecord(const Json& value, std::string& error);
  template <class T>
  std::optional<std::vector<std::shared_ptr<T>>> readRecordArray(const Json& value,
                                                                 std::string& error);
  template <class T>
  static Json writeRecordArray(const std::vector<std::shared_ptr<T>>& list);
  template <class T>
  static void deepCopyArray(std::vector<std::shared_ptr<T>>& list);
  static std::optional<std::vector<std::string>> readTextArray(const Json& value);
  // Error texts are "<path>: <what>" or, about a value itself, "expected ...".
  static std::string joinPath(const std::string& path, const std::string& inner);
  // Dropped optional lists, while a reader collects them: notes added since `mark` get the path
  // of the field or element they lie in.
  static size_t droppedMark();
  static void prefixDropped(size_t mark, const std::string& path);
  static void noteDropped(const std::string& note);

  Mode mode_;
  const Json* source_ = nullptr;  // read mode
  Json* target_ = nullptr;        // write mode
  bool ok_ = true;
  std::string error_;
};

// Base of every JSON-mapped record. A record overrides describe() and binds its members there:
//
//   class RKRangeModel : public foundation::Record {
//    public:
//     std::optional<std::string> distance, name;
//    protected:
//     void describe(foundation::RecordFields& f) override {
//       f.text("distance", distance);
//       f.text("name", name);
//     }
//   };
//   auto range = foundation::Record::fromJson<RKRangeModel>(json);  // null: no record
//
// describe() binds members afresh on every run, so records copy like plain values.
class Record {
 public:
  virtual ~Record() = default;

  // Builds a record from a decoded JSON object; null when the value is not an object or a
  // required field is missing or of the wrong kind. Unknown keys are ignored. `error`, when
  // given, receives the reason of a failure ("industrys: missing required field"); `dropped`
  // each optional list of records left out because it or one of its elements does not map, at
  // any depth ("districts[0].children[3]: expected an object").
  template <class T>
  static std::shared_ptr<T> fromJson(const Json& value, std::string* error = nullptr,
                                     std::vector<std::string>* dropped = nullptr);
  // Builds one record per element of a JSON array; absent when the value is not an array or
  // any element does not map.
  template <class T>
  static std::optional<std::vector<std::shared_ptr<T>>> arrayFromJson(const Json& value,
                                                                      std::string* error = nullptr);
  // A copy that shares no nested record with the original.
  template <class T>
  static std::shared_ptr<T> deepCopy(const T& record);

  // Every field under its wire key; optional fields without a value left out, required ones
  // written as null; nested records and arrays recursively.
  Json toDictionary() const;
  // Compact JSON text of toDictionary() (keys sorted).
  std::string toJsonText() const;
  // Records are equal when their dictionaries are.
  bool isEqual(const Record& other) const { return toDictionary() == other.toDictionary(); }

 protected:
  Record() = default;
  Record(const Record&) = default;
  Record& operator=(const Record&) = default;

  virtual void describe(RecordFields& fields) = 0;

 private:
  friend class RecordFields;
  // Where dropped optional lists are named from now on (null: nowhere); returns the place before.
  static std::vector<std::string>* collectDropped(std::vector<std::string>* notes);
  // Reads the fields of this record from `value`; false (with the reason) on failure.
  bool read(const Json& value, std::string& error);
  void deepCopyNested();
};

// ---- templates ------------------------------------------------------------------------------

template <class I>
  requires(std::integral<I> && !std::same_as<I, bool>)
void RecordFields::integer(const std::string& name, std::optional<I>& field, Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    const Json* v = incoming(name, r);
    if (!v) return;
    std::optional<long long> read = readInteger(*v);
    if (read && std::cmp_greater_equal(*read, std::numeric_limits<I>::min()) &&
        std::cmp_less_equal(*read, std::numeric_limits<I>::max())) {
      field = static_cast<I>(*read);
    } else {
      wrongKind(name, r, "expected an integer");
    }
  } else if (mode_ == Mode::Write) {
    put(name, field ? Json(*field) : Json(), field.has_value(), r);
  }
}

template <class T>
std::shared_ptr<T> RecordFields::readRecord(const Json& value, std::string& error) {
  static_assert(std::is_base_of_v<Record, T>, "nested records derive from foundation::Record");
  auto made = std::make_shared<T>();
  if (!static_cast<Record&>(*made).read(value, error)) return nullptr;
  return made;
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> RecordFields::readRecordArray(const Json& value,
                                                                            std::string& error) {
  if (!value.is_array()) {
    error = "expected an array";
    return std::nullopt;
  }
  std::vector<std::shared_ptr<T>> list;
  list.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    std::string elementError;
    const size_t mark = droppedMark();
    auto element = readRecord<T>(value[i], elementError);
    prefixDropped(mark, "[" + std::to_string(i) + "]");
    if (!element) {
      error = joinPath("[" + std::to_string(i) + "]", elementError);
      return std::nullopt;
    }
    list.push_back(std::move(element));
  }
  return list;
}

template <class T>
Json RecordFields::writeRecordArray(const std::vector<std::shared_ptr<T>>& list) {
  Json out = Json::array();
  for (const auto& element : list) {
    out.push_back(element ? element->toDictionary() : Json());
  }
  return out;
}

template <class T>
void RecordFields::deepCopyArray(std::vector<std::shared_ptr<T>>& list) {
  for (auto& element : list) {
    if (element) element = Record::deepCopy<T>(*element);
  }
}

template <class T>
void RecordFields::record(const std::string& name, std::shared_ptr<T>& field, Requirement r) {
  if (!active()) return;
  switch (mode_) {
    case Mode::Read: {
      const Json* v = incoming(name, r);
      if (!v) return;
      std::string error;
      const size_t mark = droppedMark();
      auto made = readRecord<T>(*v, error);
      prefixDropped(mark, name);
      if (made) {
        field = std::move(made);
      } else {
        wrongKind(name, r, error);
      }
      break;
    }
    case Mode::Write:
      put(name, field ? field->toDictionary() : Json(), field != nullptr, r);
      break;
    case Mode::DeepCopy:
      if (field) field = Record::deepCopy<T>(*field);
      break;
  }
}

template <class T>
void RecordFields::records(const std::string& name, std::vector<std::shared_ptr<T>>& field,
                           Requirement r) {
  if (!active()) return;
  switch (mode_) {
    case Mode::Read: {
      const Json* v = incoming(name, r);
      if (!v) return;
      std::string error;
      const size_t mark = droppedMark();
      auto list = readRecordArray<T>(*v, error);
      prefixDropped(mark, name);
      if (list) {
        field = std::move(*list);
      } else {
        if (r == Optional) noteDropped(joinPath(name, error));
        wrongKind(name, r, error);
      }
      break;
    }
    case Mode::Write:
      put(name, writeRecordArray(field), !field.empty() || r == Required, r);
      break;
    case Mode::DeepCopy:
      deepCopyArray(field);
      break;
  }
}

template <class T>
void RecordFields::records(const std::string& name,
                           std::optional<std::vector<std::shared_ptr<T>>>& field, Requirement r) {
  if (!active()) return;
  switch (mode_) {
    case Mode::Read: {
      const Json* v = incoming(name, r);
      if (!v) return;
      std::string error;
      const size_t mark = droppedMark();
      auto list = readRecordArray<T>(*v, error);
      prefixDropped(mark, name);
      if (list) {
        field = std::move(list);
      } else {
        if (r == Optional) noteDropped(joinPath(name, error));
        wrongKind(name, r, error);
      }
      break;
    }
    case Mode::Write:
      put(name, field ? writeRecordArray(*field) : Json(), field.has_value(), r);
      break;
    case Mode::DeepCopy:
      if (field) deepCopyArray(*field);
      break;
  }
}

template <class Setter, class Getter>
void RecordFields::custom(const std::string& name, Setter&& set, Getter&& get, Requirement r) {
  if (!active()) return;
  if (mode_ == Mode::Read) {
    const Json* v = incoming(name, r);
    if (!v) return;
    if constexpr (std::is_same_v<std::invoke_result_t<Setter&, const Json&>, bool>) {
      if (!set(*v)) wrongKind(name, r, "expected a value the record accepts");
    } else {
      set(*v);
    }
  } else if (mode_ == Mode::Write) {
    Json out = get();
    bool hasValue = !out.is_null();
    put(name, std::move(out), hasValue, r);
  }
}

template <class T>
std::shared_ptr<T> Record::fromJson(const Json& value, std::string* error, std::vector<std::string>* dropped) {
  static_assert(std::is_base_of_v<Record, T>, "records derive from foundation::Record");
  std::string reason;
  RecordFields fields(RecordFields::Mode::Read);
  std::vector<std::string>* outer = collectDropped(dropped);
  auto made = fields.readRecord<T>(value, reason);
  collectDropped(outer);
  if (!made && error) *error = reason;
  return made;
}

template <class T>
std::optional<std::vector<std::shared_ptr<T>>> Record::arrayFromJson(const Json& value,
                                                                     std::string* error) {
  static_assert(std::is_base_of_v<Record, T>, "records derive from foundation::Record");
  std::string reason;
  RecordFields fields(RecordFields::Mode::Read);
  auto list = fields.readRecordArray<T>(value, reason);
  if (!list && error) *error = reason;
  return list;
}

template <class T>
std::shared_ptr<T> Record::deepCopy(const T& record) {
  static_assert(std::is_base_of_v<Record, T>, "records derive from foundation::Record");
  auto copy = std::make_shared<T>(record);
  static_cast<Record&>(*copy).deepCopyNested();
  return copy;
}

}  // namespace foundation
