/*
 * Hands formatting and parsing to foundation::DateFormat and takes the zone offset from the C
 * library.
 */
#include "shell/NSDate+Format.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Saturating.h"

#include <cmath>
#include <ctime>

namespace Format {

std::string formatTimeStamp(double timeStamp, const std::string& formatStr) {
  return foundation::DateFormat::format(timeStamp, formatStr);
}

std::string formatDate(double date, const std::string& formatStr) {
  return foundation::DateFormat::format(date, formatStr);
}

std::optional<double> dateFromString(const std::string& string, const std::string& formatStr) {
  return foundation::DateFormat::parse(string, formatStr);
}

double getNowDateFromatAnDate(double date) {
  // Rounds down before 1970 too: -0.5 becomes -1, not 0.
  std::time_t t = foundation::saturatingInteger<std::time_t>(std::floor(date));
  std::tm local{};
  ::tzset();
  if (!::localtime_r(&t, &local)) return date;
  // The offset is in seconds east of UTC, so at UTC+8 the date grows by 28800.
  return date + static_cast<double>(local.tm_gmtoff);
}

}  // namespace Format
