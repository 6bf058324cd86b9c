#include "devservice/DemoRecord.h"

#include <utility>

namespace devservice {

namespace {

const Json& demoRecordNull() {
  static const Json* const none = new Json();
  return *none;
}

}  // namespace

const Json& demoRecordValue(const Json& record, std::string_view key) {
  if (!record.is_object()) return demoRecordNull();
  const auto found = record.find(key);
  return found != record.end() ? *found : demoRecordNull();
}

std::string demoRecordText(const Json& record, std::string_view key, const std::string& otherwise) {
  const Json& value = demoRecordValue(record, key);
  return value.is_string() ? value.get<std::string>() : otherwise;
}

const Json& demoRecordObject(const Json& record, std::string_view key) {
  static const Json* const empty = new Json(Json::object());
  const Json& value = demoRecordValue(record, key);
  return value.is_object() ? value : *empty;
}

std::optional<long long> demoRecordInteger(const Json& record, std::string_view key, long long least, long long most) {
  const Json& value = demoRecordValue(record, key);
  if (value.is_number_unsigned()) {
    const auto number = value.get<unsigned long long>();
    if (std::cmp_greater(number, most) || std::cmp_less(number, least)) return std::nullopt;
    return static_cast<long long>(number);
  }
  if (!value.is_number_integer()) return std::nullopt;
  const auto number = value.get<long long>();
  if (number < least || number > most) return std::nullopt;
  return number;
}

}  // namespace devservice
