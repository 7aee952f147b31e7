// A path as the platform's own file calls take it: UTF-16 on Windows, the bytes of the name on
// POSIX. The editor passes the dialog's std::wstring straight through; the tool passes argv.
#pragma once

#include <string>

#include "basics/utf8_text.h"

namespace brindlemark {

#if defined(_WIN32)
using SystemPath = std::wstring;
#else
using SystemPath = std::string;
#endif

// For messages: the path as the user typed it, never failing on odd bytes (a byte that is not
// UTF-8 comes out as a stand-in that basics/display_text.h escapes).
inline std::wstring PathForDisplay(const SystemPath& path) {
#if defined(_WIN32)
  return path;
#else
  return WideFromUtf8(path);
#endif
}

}  // namespace brindlemark
