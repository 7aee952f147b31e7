// A moment in the user's local time, as the system's time zone rules give it for that moment
// (daylight saving time of the date itself, not of today), with its offset from UTC: what the
// tool's history prints ("2027-01-02 11:03:34 +01:00") and what the editor's History formats
// with the system's own date and time formats. POSIX asks localtime_r (TZ honoured); Windows
// asks SystemTimeToTzSpecificLocalTime (under Wine the zone follows the TZ of the process).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace brindlemark {

struct LocalTime {
  int year = 1970;
  int month = 1;  // 1..12
  int day = 1;    // 1..31
  int dayOfWeek = 4;  // 0 Sunday .. 6 Saturday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
  int offsetMinutes = 0;  // local minus UTC: +60 in Paris in winter
};

// The local time at `millisecondsSince1970` (UTC), or none when the system cannot say.
std::optional<LocalTime> LocalTimeAt(std::int64_t millisecondsSince1970);

// "2027-01-02 11:03:34 +01:00" (seconds, no fraction; the offset's sign always shown).
std::wstring LocalTimeText(const LocalTime& time);

}  // namespace brindlemark
