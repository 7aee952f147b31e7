/*
 * Converts arguments to paths, and rewrites message text unit by unit, copying what may be shown
 * and spelling out the rest as backslash escapes.
 */
#include "tools/text_encoding.h"

#include <cstdint>

#include "basics/display_text.h"

namespace brindlemark::tool {

GamePath PathFromArgument(const std::wstring& argument) {
#if defined(_WIN32)
  return argument;
#else
  return Utf8FromWide(argument);
#endif
}

std::wstring EscapeControlCharacters(std::wstring_view text) {
  static constexpr wchar_t kHex[] = L"0123456789abcdef";
  constexpr bool kUtf16 = sizeof(wchar_t) == 2;
  std::wstring out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code =
        static_cast<std::uint32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
    // A high surrogate that ends the text or lacks its low half falls through to the single-unit
    // test below.
    if (kUtf16 && IsHighSurrogate(code) && i + 1 < text.size() &&
        IsLowSurrogate(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]))) {
      out.push_back(text[i]);  // a pair is one character
      out.push_back(text[++i]);
      continue;
    }
    if (!ShowsEscaped(code)) {
      out.push_back(text[i]);
      continue;
    }
    const int kept = KeptByte(code, kUtf16);
    const std::uint32_t value = kept >= 0 ? static_cast<std::uint32_t>(kept) : code;
    // Each continue moves the outer for loop on, so only values without a short escape reach the
    // hex digits.
    switch (value) {
      case 0x1B: out += L"\\e"; continue;
      case 0x0A: out += L"\\n"; continue;
      case 0x0D: out += L"\\r"; continue;
      case 0x09: out += L"\\t"; continue;
      default: break;
    }
    const int digits = value <= 0xFF ? 2 : 4;
    out += digits == 2 ? L"\\x" : L"\\u";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) {
      out.push_back(kHex[(value >> shift) & 0xF]);
    }
  }
  return out;
}

}  // namespace brindlemark::tool
