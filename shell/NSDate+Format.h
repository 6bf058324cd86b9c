#pragma once

#include <optional>
#include <string>

// Dates as text in Unicode date patterns ("yyyy-MM-dd HH:mm", "MM-dd", "yyyy.MM.dd"), in the
// device's time zone. A date is seconds since 1970-01-01 00:00 UTC, as foundation::now() gives.
namespace Format {

// The moment `timeStamp` seconds after 1970 (records carry milliseconds: divide by 1000 first).
std::string formatTimeStamp(double timeStamp, const std::string& formatStr);
std::string formatDate(double date, const std::string& formatStr);
// The date a text written in the pattern names; absent when the text does not fit the pattern.
std::optional<double> dateFromString(const std::string& string, const std::string& formatStr);
// The date moved on by the device time zone's offset from UTC at that date.
double getNowDateFromatAnDate(double date);

}  // namespace Format
