// Hexadecimal digits both ways: a number as a fixed number of digits ("00FF00FF", what "%08X"
// gives, or "5f3a9c0d11e2a4b7" in lower case), bytes as pairs of digits, and a digit's value.
// Ours for the same reason as basics/decimal_text.h: no printf machinery for a few digits.
#pragma once

#include <cstdint>
#include <string>

namespace brindlemark {

enum class HexCase { kUpper, kLower };

// The low `digits` hexadecimal digits of value, with leading zeros; Text is std::string or
// std::wstring.
template <typename Text = std::wstring>
Text HexText(std::uint64_t value, int digits, HexCase letters = HexCase::kUpper) {
  const char* table = letters == HexCase::kUpper ? "0123456789ABCDEF" : "0123456789abcdef";
  Text text(static_cast<typename Text::size_type>(digits), '0');
  for (auto at = text.rbegin(); at != text.rend(); ++at, value >>= 4) {
    *at = static_cast<typename Text::value_type>(table[value & 0xF]);
  }
  return text;
}

// A byte as two lower-case digits at the end of `out`: how the journal writes bytes.
inline void AppendHexByte(std::string& out, std::uint8_t byte) {
  out += HexText<std::string>(byte, 2, HexCase::kLower);
}

// The value of one hexadecimal digit of either case; -1 for anything else.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace brindlemark
