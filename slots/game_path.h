// A path as the platform's own file calls take it: UTF-16 on Windows, the bytes of the name on
// POSIX. The editor passes the dialog's std::wstring straight through; the tool passes argv.
#pragma once

#include <string>

namespace brindlemark {

#if defined(_WIN32)
using GamePath = std::wstring;
#else
using GamePath = std::string;
#endif

// For messages: the path as the user typed it, never failing on odd bytes.
std::wstring PathForDisplay(const GamePath& path);

}  // namespace brindlemark
