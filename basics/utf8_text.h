// UTF-8 and the program's wide text, both ways, for arguments, file names and output.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace brindlemark {

namespace utf8_detail {

inline constexpr char32_t kReplacement = 0xFFFD;
inline constexpr char32_t kByteEscapeBase = 0xDC00;  // U+DC80..U+DCFF carry the bytes 80..FF

inline bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

inline void AppendCodePoint(std::wstring& out, char32_t c) {
  if constexpr (sizeof(wchar_t) == 2) {
    if (c >= 0x10000) {
      char32_t v = c - 0x10000;
      out.push_back(static_cast<wchar_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<wchar_t>(0xDC00 + (v & 0x3FF)));
      return;
    }
  }
  out.push_back(static_cast<wchar_t>(c));
}

inline void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace utf8_detail

// Decodes UTF-8. A byte that is not part of valid UTF-8 becomes U+DC80 + byte (as a lone
// low surrogate), so a file name of arbitrary bytes survives the trip to a path unchanged.
inline std::wstring WideFromUtf8(std::string_view bytes) {
  using namespace utf8_detail;
  std::wstring out;
  size_t i = 0;
  while (i < bytes.size()) {
    auto lead = static_cast<unsigned char>(bytes[i]);
    size_t length = 0;
    char32_t c = 0;
    char32_t minimum = 0;
    if (lead < 0x80) {
      length = 1;
      c = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      c = lead & 0x1Fu;
      minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      c = lead & 0x0Fu;
      minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      c = lead & 0x07u;
      minimum = 0x10000;
    }
    bool valid = length != 0 && i + length <= bytes.size();
    for (size_t k = 1; valid && k < length; ++k) {
      auto next = static_cast<unsigned char>(bytes[i + k]);
      valid = IsContinuation(next);
      c = (c << 6) | (next & 0x3Fu);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF are not UTF-8.
    valid = valid && c >= minimum && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    if (!valid) {
      out.push_back(static_cast<wchar_t>(kByteEscapeBase + lead));
      ++i;
      continue;
    }
    AppendCodePoint(out, c);
    i += length;
  }
  return out;
}

// Encodes UTF-8. Off Windows, U+DC80..U+DCFF made by WideFromUtf8 turn back into their raw byte;
// any other lone surrogate becomes U+FFFD. On Windows a surrogate pair is one character.
inline std::string Utf8FromWide(std::wstring_view text) {
  using namespace utf8_detail;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
    if constexpr (sizeof(wchar_t) == 2) {
      if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size()) {
        auto low = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i + 1]));
        if (low >= 0xDC00 && low <= 0xDFFF) {
          AppendUtf8(out, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00));
          ++i;
          continue;
        }
      }
    }
    if (sizeof(wchar_t) == 4 && c >= kByteEscapeBase + 0x80 && c <= kByteEscapeBase + 0xFF) {
      out.push_back(static_cast<char>(static_cast<unsigned char>(c - kByteEscapeBase)));
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      AppendUtf8(out, kReplacement);
    } else {
      AppendUtf8(out, c);
    }
  }
  return out;
}

}  // namespace brindlemark
