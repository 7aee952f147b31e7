// UTF-8 at the edges of the tool: arguments in, text out. Inside, text is std::wstring.
#pragma once

#include <string>
#include <string_view>

#include "slots/game_path.h"

namespace brindlemark::tool {

// Decodes UTF-8. A byte that is not part of valid UTF-8 becomes U+DC80 + byte (as a lone
// low surrogate), so a file name of arbitrary bytes survives the trip to a path unchanged.
std::wstring WideFromUtf8(std::string_view bytes);

// Encodes UTF-8. Off Windows, U+DC80..U+DCFF made by WideFromUtf8 turn back into their raw byte;
// any other lone surrogate becomes U+FFFD. On Windows a surrogate pair is one character.
std::string Utf8FromWide(std::wstring_view text);

// The file an argument names: on Windows the UTF-16 text itself, elsewhere the bytes it was
// decoded from.
GamePath PathFromArgument(const std::wstring& argument);

// For messages on a terminal: every control character (C0, DEL, C1) written as an escape, so
// that text from the command line or a file name cannot act as a terminal command. ESC is \e,
// line feed, carriage return and tab are \n, \r, \t, the others \xHH; an undecodable byte
// kept by WideFromUtf8 is \xHH of that byte. Everything else stays as it is.
std::wstring EscapeControlCharacters(std::wstring_view text);

}  // namespace brindlemark::tool
