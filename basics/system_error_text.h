// The system's own words for an error code: FormatMessageW on Windows, strerror elsewhere. The
// one place every layer takes them from.
#pragma once

#include <string>

namespace brindlemark {

// "(the system says: Access is denied, error 5)": the system's sentence once, its full stop and
// line breaks removed, and the code.
std::wstring SystemErrorText(unsigned long code);

// The reason of the last failed system call of this thread (GetLastError or errno).
unsigned long LastSystemError();

}  // namespace brindlemark
