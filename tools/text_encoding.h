// UTF-8 at the edges of the tool: arguments in, text out. Inside, text is std::wstring.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brindlemark::tool {

// Decodes UTF-8. A byte that is not part of valid UTF-8 becomes U+DC80 + byte (as a lone
// low surrogate), so a file name of arbitrary bytes survives the trip to a path unchanged.
std::wstring WideFromUtf8(std::string_view bytes);

// Encodes UTF-8. Off Windows, U+DC80..U+DCFF made by WideFromUtf8 turn back into their raw byte;
// any other lone surrogate becomes U+FFFD. On Windows a surrogate pair is one character.
std::string Utf8FromWide(std::wstring_view text);

// The file an argument names: on Windows the UTF-16 text itself, elsewhere the bytes it was
// decoded from.
std::filesystem::path PathFromArgument(const std::wstring& argument);

}  // namespace brindlemark::tool
