/*
 * Splits the moment into whole seconds for localtime_r and a millisecond rest, then shifts the tm
 * fields to LocalTime's ranges.
 */
#include <ctime>

#include "basics/local_time.h"

namespace brindlemark {

std::optional<LocalTime> LocalTimeAt(std::int64_t millisecondsSince1970) {
  std::int64_t seconds = millisecondsSince1970 / 1000;
  std::int64_t milliseconds = millisecondsSince1970 % 1000;
  // Division truncates towards zero, so before 1970 the rest is made positive: -1 becomes second
  // -1 and 999 milliseconds.
  if (milliseconds < 0) {
    milliseconds += 1000;
    --seconds;
  }
  const std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm fields{};
  if (localtime_r(&moment, &fields) == nullptr) return std::nullopt;
  LocalTime time;
  time.year = fields.tm_year + 1900;
  time.month = fields.tm_mon + 1;
  time.day = fields.tm_mday;
  time.dayOfWeek = fields.tm_wday;
  time.hour = fields.tm_hour;
  time.minute = fields.tm_min;
  time.second = fields.tm_sec;
  time.millisecond = static_cast<int>(milliseconds);
  // Seconds east of UTC: 3600 gives 60.
  time.offsetMinutes = static_cast<int>(fields.tm_gmtoff / 60);
  return time;
}

}  // namespace brindlemark
