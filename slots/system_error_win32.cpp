// What Windows' error codes mean for the game file.
#include <windows.h>

#include "slots/system_error.h"

namespace brindlemark {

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
