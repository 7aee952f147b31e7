#include "journal/journal_path_text.h"

#include <cstdint>

#include "basics/hex_text.h"
#include "basics/utf8_text.h"

namespace brindlemark {

namespace {

using utf8_detail::SequenceAt;

// Characters that would end a line, or make one look like something else on a screen.
bool Disguises(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F) || c == 0x061C || c == 0x200E ||
         c == 0x200F || c == 0x2028 || c == 0x2029 || (c >= 0x202A && c <= 0x202E) ||
         (c >= 0x2066 && c <= 0x2069);
}

}  // namespace

std::string EscapeJournalPath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  std::size_t i = 0;
  while (i < path.size()) {
    char32_t value = 0;
    std::size_t length = SequenceAt(path.substr(i), value);
    if (length == 0 || Disguises(value)) {
      // Every byte of the sequence, so the bytes come back exactly.
      for (std::size_t k = 0; k < (length == 0 ? 1 : length); ++k) {
        out += "\\x";
        AppendHexByte(out, static_cast<std::uint8_t>(path[i + k]));
      }
      i += length == 0 ? 1 : length;
      continue;
    }
    if (value == '\\' || value == '"') out.push_back('\\');
    out.append(path.substr(i, length));
    i += length;
  }
  return out;
}

bool UnescapeJournalPath(std::string_view text, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F || c == '"') return false;
    if (c != '\\') {
      path.push_back(c);
      continue;
    }
    if (i + 1 >= text.size()) return false;
    const char next = text[++i];
    if (next == '\\' || next == '"') {
      path.push_back(next);
    } else if (next == 'x' && i + 2 < text.size() && HexDigitValue(text[i + 1]) >= 0 &&
               HexDigitValue(text[i + 2]) >= 0) {
      path.push_back(static_cast<char>(HexDigitValue(text[i + 1]) * 16 + HexDigitValue(text[i + 2])));
      i += 2;
    } else {
      return false;
    }
  }
  return true;
}

std::string Wtf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    }
    // A surrogate on its own is encoded as if it were a character: what WTF-8 adds to UTF-8.
    utf8_detail::AppendUtf8(out, c);
  }
  return out;
}

std::u16string Utf16FromWtf8(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t value = 0;
    std::size_t length = SequenceAt(text.substr(i), value);
    // An encoded surrogate (ED A0..BF xx) is what WTF-8 adds to UTF-8.
    const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[i + k]); };
    if (length == 0 && byte(0) == 0xED && i + 2 < text.size() && byte(1) >= 0xA0 &&
        byte(1) <= 0xBF && byte(2) >= 0x80 && byte(2) <= 0xBF) {
      value = 0xD000 | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
      length = 3;
    }
    if (length == 0) {
      out.push_back(u'\uFFFD');
      ++i;
      continue;
    }
    if (value >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((value - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((value - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(value));
    }
    i += length;
  }
  return out;
}

}  // namespace brindlemark
