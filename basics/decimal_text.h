// Whole numbers as plain decimal text ("-32768", "18507804"), the text std::to_wstring gives.
// Ours because std::to_wstring formats through vswprintf, which links the C library's whole
// printf machinery into a static Windows program for a few digits.
#pragma once

#include <concepts>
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

}  // namespace brindlemark
