// What the host's hyperlink navigation hands to the shell: addresses only.
#pragma once

#include <string_view>

namespace brindlemark::forms {

// True for text that starts with a URL scheme: a letter, then letters, digits, "+", "-" or
// ".", at least two characters in all, then ":" ("http:", "mailto:", "MAILTO:"). Plain paths,
// drive letters ("C:\...") and relative names are not addresses: opened by the shell they
// would start programs.
bool IsOpenableAddress(std::wstring_view text);

}  // namespace brindlemark::forms
