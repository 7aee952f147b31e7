// A game file's path as the journal writes it: any bytes in, one quoted field of one line out,
// and back again exactly.
#pragma once

#include <string>
#include <string_view>

namespace brindlemark {

// A backslash and a quote get a backslash; every byte that could end the line or disguise it on
// a screen (control characters, C1 controls, line and paragraph separators, bidirectional
// controls, bytes that are not UTF-8) becomes "\xNN"; letters of any script stay as they are.
std::string EscapeJournalPath(std::string_view path);
// The inverse; false for text that is not an escaped path (a bad escape, a raw control
// character, an unescaped quote).
bool UnescapeJournalPath(std::string_view text, std::string& path);

// Windows names (UTF-16) as bytes: UTF-8, with an unpaired surrogate encoded as if it were a
// character (WTF-8), so every name survives; POSIX names are their bytes already.
std::string Wtf8FromUtf16(std::u16string_view text);
std::u16string Utf16FromWtf8(std::string_view text);  // bytes that are not WTF-8 become U+FFFD

}  // namespace brindlemark
