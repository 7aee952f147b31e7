// Which characters a message shows escaped rather than as themselves: the one rule for the
// editor's reports and the tool's messages, which quote file names and typed texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace brindlemark {

// C0, DEL and C1 controls and the two Unicode line breaks would break or steer the message;
// the bidirectional embeddings, overrides and isolates (U+202A-U+202E, U+2066-U+2069) would
// show a name in another order than it has; a surrogate on its own (not half of a pair) is no
// text at all: off Windows it is how a byte that is not UTF-8 is kept (U+DC80 + byte).
inline bool ShowsEscaped(std::uint32_t code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
         (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069) ||
         (code >= 0xD800 && code <= 0xDFFF);
}

inline bool IsHighSurrogate(std::uint32_t code) { return code >= 0xD800 && code <= 0xDBFF; }
inline bool IsLowSurrogate(std::uint32_t code) { return code >= 0xDC00 && code <= 0xDFFF; }

// How many characters a player counts in a text: code points, a surrogate pair one of them (a
// wide character is a UTF-16 unit on Windows, a code point elsewhere).
inline std::size_t CharacterCount(std::wstring_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i, ++count) {
    if (sizeof(wchar_t) == 2 && IsHighSurrogate(static_cast<std::uint16_t>(text[i])) &&
        i + 1 < text.size() && IsLowSurrogate(static_cast<std::uint16_t>(text[i + 1]))) {
      ++i;
    }
  }
  return count;
}

// A byte kept by WideFromUtf8 off Windows: its value, else -1.
inline int KeptByte(std::uint32_t code, bool wideIsUtf16) {
  if (wideIsUtf16 || code < 0xDC80 || code > 0xDCFF) return -1;
  return static_cast<int>(code - 0xDC00);
}

}  // namespace brindlemark
