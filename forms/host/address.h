// What the host's hyperlink navigation hands to the shell: web addresses only.
#pragma once

#include <string_view>

namespace brindlemark::forms {

// True for text that starts with "http:" or "https:", the scheme in any case. Everything else
// is dropped by the navigation: the shell runs what other schemes name ("file:", "shell:",
// "search-ms:", "ms-...:" and the rest can start programs), and a path would start the program
// it names. (Button_XP sends its exact "mailto:" addresses to the shell itself.)
bool IsWebAddress(std::wstring_view text);

}  // namespace brindlemark::forms
