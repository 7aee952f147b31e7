// UTF-8 at the edges of the tool: arguments in, text out. Inside, text is std::wstring.
#pragma once

#include <string>
#include <string_view>

#include "basics/utf8_text.h"
#include "slots/game_path.h"

namespace brindlemark::tool {

// basics/utf8_text.h: UTF-8 in and out, a byte that is not UTF-8 kept as U+DC80 + byte.
using brindlemark::Utf8FromWide;
using brindlemark::WideFromUtf8;

// The file an argument names: on Windows the UTF-16 text itself, elsewhere the bytes it was
// decoded from.
GamePath PathFromArgument(const std::wstring& argument);

// For messages on a terminal: every character that basics/display_text.h shows escaped (controls,
// line breaks, bidirectional controls, what is not text) written as an escape, so that text
// from the command line or a file name can neither act as a terminal command nor show itself
// in another order. ESC is \e, line feed, carriage return and tab are \n, \r, \t, the other
// controls \xHH, the rest \uHHHH; an undecodable byte kept by WideFromUtf8 is \xHH of that
// byte. Everything else stays as it is.
std::wstring EscapeControlCharacters(std::wstring_view text);

}  // namespace brindlemark::tool
