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

// The length of the UTF-8 sequence of one scalar value at the start of `text` and that value,
// or 0 when the bytes there are not one: a lead byte without its continuations, an overlong
// form, a surrogate, a value past U+10FFFF.
inline std::size_t SequenceAt(std::string_view text, char32_t& value) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char first = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80;  // the bounds of the second byte
  unsigned char high = 0xBF;
  if (first < 0x80) {
    value = first;
    return 1;
  } else if (first >= 0xC2 && first <= 0xDF) {
    length = 2;
    value = first & 0x1Fu;
  } else if (first >= 0xE0 && first <= 0xEF) {
    length = 3;
    value = first & 0x0Fu;
    if (first == 0xE0) low = 0xA0;
    if (first == 0xED) high = 0x9F;
  } else if (first >= 0xF0 && first <= 0xF4) {
    length = 4;
    value = first & 0x07u;
    if (first == 0xF0) low = 0x90;
    if (first == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    const unsigned char next = byte(i);
    if (next < (i == 1 ? low : 0x80) || next > (i == 1 ? high : 0xBF)) return 0;
    value = (value << 6) | (next & 0x3Fu);
  }
  return length;
}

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
    char32_t c = 0;
    const size_t length = SequenceAt(bytes.substr(i), c);
    if (length == 0) {
      out.push_back(static_cast<wchar_t>(kByteEscapeBase + static_cast<unsigned char>(bytes[i])));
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
