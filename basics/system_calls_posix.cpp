// The POSIX side of basics/file_handle.h and basics/system_error_text.h.
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "basics/decimal_text.h"
#include "basics/file_handle.h"
#include "basics/joined_text.h"
#include "basics/system_error_text.h"
#include "basics/utf8_text.h"

namespace brindlemark {

// Closes descriptors and turns errno values into one-line text. Read LastSystemError right after
// the failed call, since a later call can overwrite errno, then hand that code to SystemErrorText.
void FileHandleTraits::Close(Value handle) noexcept { ::close(static_cast<int>(handle)); }

unsigned long LastSystemError() { return static_cast<unsigned long>(errno); }

std::wstring SystemErrorText(unsigned long code) {
  std::wstring text = WideFromUtf8(std::strerror(static_cast<int>(code)));
  // Trims only the end, so the text fits inside the parentheses.
  while (!text.empty() && (text.back() == L'.' || text.back() == L' ' || text.back() == L'\n')) {
    text.pop_back();
  }
  return Formatted("(the system says: {}, error {})", {text, DecimalDigits(code)});
}

}  // namespace brindlemark
