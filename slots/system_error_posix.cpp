// The system's reasons on POSIX: strerror's words and what errno's codes mean for the game file.
#include <cerrno>
#include <cstring>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "basics/utf8_text.h"
#include "slots/system_error.h"

namespace brindlemark {

unsigned long LastSystemError() { return static_cast<unsigned long>(errno); }

std::wstring SystemErrorText(unsigned long code) {
  std::wstring text = WideFromUtf8(std::strerror(static_cast<int>(code)));
  while (!text.empty() && (text.back() == L'.' || text.back() == L' ' || text.back() == L'\n')) {
    text.pop_back();
  }
  return Formatted("(the system says: {}, error {})", {text, DecimalDigits(code)});
}

SystemTrouble TroubleOf(unsigned long code) {
  switch (code) {
    case ENOENT:
    case ENOTDIR: return SystemTrouble::kMissing;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY: return SystemTrouble::kHeld;
    case EACCES:
    case EPERM: return SystemTrouble::kRefused;
    case EROFS: return SystemTrouble::kReadOnlyMedium;
    case ENOSPC:
    case EDQUOT: return SystemTrouble::kDiskFull;
    default: return SystemTrouble::kOther;
  }
}

bool RunsUnderWine() { return false; }

}  // namespace brindlemark
