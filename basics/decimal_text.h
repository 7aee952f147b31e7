// Whole numbers as text: plain decimal ("-32768", "18507804", what std::to_wstring gives; the
// hexadecimal forms are in basics/hex_text.h). Ours because std::to_wstring
// and the printf family link the C library's whole printf machinery (about 35 KB) into a static
// Windows program for a few digits.
#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>

namespace brindlemark {

// Writes the decimal digits of a number (`bits` as two's complement when `negative`) at the end
// of `digits` and gives where they begin.
unsigned WriteDecimal(char (&digits)[24], unsigned long long bits, bool negative);
unsigned WriteDecimal(wchar_t (&digits)[24], unsigned long long bits, bool negative);

// A number's decimal digits kept in place, for a text put together from parts
// (basics/joined_text.h) without a string of their own: DecimalDigits(n) for wide text,
// DecimalDigits<char>(n) for narrow.
template <typename Char = wchar_t>
class DecimalDigits {
 public:
  template <std::integral Number>
  explicit DecimalDigits(Number value)
      : first_(WriteDecimal(digits_, static_cast<unsigned long long>(value), value < 0)) {}

  operator std::basic_string_view<Char>() const { return {digits_ + first_, kCapacity - first_}; }

 private:
  static constexpr unsigned kCapacity = 24;

  Char digits_[kCapacity];
  unsigned first_;
};

template <std::integral Number>
std::wstring DecimalText(Number value) {
  return std::wstring(std::wstring_view(DecimalDigits(value)));
}

}  // namespace brindlemark
