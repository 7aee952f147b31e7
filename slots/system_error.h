// The system's own words for an error code: FormatMessageW on Windows, strerror elsewhere.
#pragma once

#include <string>

namespace brindlemark {

// "Access is denied. (error 5)": the system's sentence, trailing line breaks removed, and the code.
std::wstring SystemErrorText(unsigned long code);

// The reason of the last failed system call of this thread (GetLastError or errno).
unsigned long LastSystemError();

}  // namespace brindlemark
