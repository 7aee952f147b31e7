// Whole numbers as text: plain decimal ("-32768", "18507804", what std::to_wstring gives) and
// hexadecimal of a fixed width ("00FF00FF", what "%08X" gives). Ours because std::to_wstring
// and the printf family link the C library's whole printf machinery (about 35 KB) into a static
// Windows program for a few digits.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>

namespace brindlemark {

template <std::integral Number>
std::wstring DecimalText(Number value) {
  // Digits from the magnitude as unsigned, so the most negative value needs no negation.
  unsigned long long magnitude = static_cast<unsigned long long>(value);
  const bool negative = value < 0;
  if (negative) magnitude = 0 - magnitude;
  wchar_t digits[24];
  wchar_t* first = digits + sizeof digits / sizeof digits[0];
  do {
    *--first = static_cast<wchar_t>(L'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--first = L'-';
  return std::wstring(first, digits + sizeof digits / sizeof digits[0]);
}

// The low `digits` hexadecimal digits of value, upper case, with leading zeros; Text is
// std::string or std::wstring.
template <typename Text = std::wstring>
Text HexText(std::uint64_t value, int digits) {
  Text text(static_cast<typename Text::size_type>(digits), '0');
  for (auto at = text.rbegin(); at != text.rend(); ++at, value >>= 4) {
    *at = static_cast<typename Text::value_type>("0123456789ABCDEF"[value & 0xF]);
  }
  return text;
}

}  // namespace brindlemark
