/*
 * Builds the text field by field, each number zero-padded to a fixed width by one lambda.
 */
#include "basics/local_time.h"

namespace brindlemark {

std::wstring LocalTimeText(const LocalTime& time) {
  std::wstring text;
  const auto digits = [&](int value, int width) {
    // Filled from the right over zeros, so 7 at width 2 gives "07"; digits beyond the width are
    // dropped.
    std::wstring part(static_cast<std::size_t>(width), L'0');
    for (int k = width - 1; k >= 0 && value > 0; --k, value /= 10) {
      part[static_cast<std::size_t>(k)] = static_cast<wchar_t>(L'0' + value % 10);
    }
    text += part;
  };
  digits(time.year, 4);
  text += L'-';
  digits(time.month, 2);
  text += L'-';
  digits(time.day, 2);
  text += L' ';
  digits(time.hour, 2);
  text += L':';
  digits(time.minute, 2);
  text += L':';
  digits(time.second, 2);
  text += time.offsetMinutes < 0 ? L" -" : L" +";
  // The sign is already written: -210 gives " -03:30".
  const int offset = time.offsetMinutes < 0 ? -time.offsetMinutes : time.offsetMinutes;
  digits(offset / 60, 2);
  text += L':';
  digits(offset % 60, 2);
  return text;
}

}  // namespace brindlemark
