/*
 * Takes the moment through FILETIME and SYSTEMTIME to local fields, then gets the UTC offset by
 * turning both the local and the UTC fields back into interval counts and subtracting them.
 */
#include <windows.h>

#include "basics/local_time.h"

namespace brindlemark {

namespace {

// 100-nanosecond intervals between 1601-01-01 and 1970-01-01.
constexpr std::int64_t kEpochDifference = 116444736000000000;

// Reads the fields as if they were UTC, even local ones, so that the difference of two results is
// the zone's offset.
std::int64_t Intervals(const SYSTEMTIME& time) {
  FILETIME file{};
  if (!SystemTimeToFileTime(&time, &file)) return 0;
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(file.dwHighDateTime) << 32) |
                                   file.dwLowDateTime);
}

}  // namespace

std::optional<LocalTime> LocalTimeAt(std::int64_t millisecondsSince1970) {
  const std::int64_t intervals = millisecondsSince1970 * 10000 + kEpochDifference;
  // A moment before 1601 has no FILETIME count.
  if (intervals < 0) return std::nullopt;
  FILETIME file{static_cast<DWORD>(static_cast<std::uint64_t>(intervals) & 0xFFFFFFFFu),
                static_cast<DWORD>(static_cast<std::uint64_t>(intervals) >> 32)};
  SYSTEMTIME utc{};
  SYSTEMTIME local{};
  // The zone's rules for that date (its daylight saving time), not today's bias.
  if (!FileTimeToSystemTime(&file, &utc) ||
      !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
    return std::nullopt;
  }
  LocalTime time;
  time.year = local.wYear;
  time.month = local.wMonth;
  time.day = local.wDay;
  time.dayOfWeek = local.wDayOfWeek;
  time.hour = local.wHour;
  time.minute = local.wMinute;
  time.second = local.wSecond;
  time.millisecond = local.wMilliseconds;
  // A minute is 600000000 intervals: local time one hour ahead differs by 36000000000, which gives
  // 60.
  time.offsetMinutes = static_cast<int>((Intervals(local) - Intervals(utc)) / 600000000);
  return time;
}

}  // namespace brindlemark
