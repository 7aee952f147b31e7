// The system's reasons on Windows: FormatMessageW's words and what the error codes mean for the
// game file.
#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "slots/system_error.h"

namespace brindlemark {

unsigned long LastSystemError() { return GetLastError(); }

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  // One line, without the sentence's own full stop: it stands inside our sentence.
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.')) text.pop_back();
  if (text.empty()) text = L"unknown error";
  return Formatted("(the system says: {}, error {})", {text, DecimalDigits(code)});
}

SystemTrouble TroubleOf(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return SystemTrouble::kMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return SystemTrouble::kHeld;
    case ERROR_ACCESS_DENIED: return SystemTrouble::kRefused;
    case ERROR_WRITE_PROTECT: return SystemTrouble::kReadOnlyMedium;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return SystemTrouble::kDiskFull;
    default: return SystemTrouble::kOther;
  }
}

// Asked each time (a lookup in a module that is loaded already): a function-local static would
// bring the thread library's guarded initialisation into the program for one bool.
bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

}  // namespace brindlemark
