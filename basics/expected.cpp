// Where a misread Expected stops the program: the reason on stderr (the tool's), to the
// debugger's log on Windows (OutputDebugStringW: DebugView and a debugger show it for a program
// without a console), then a trap, which Windows records as a crash of the program (its event
// log, Windows Error Reporting) where std::terminate's abort leaves nothing.
#include <cstdio>
#include <cstdlib>

#if defined(_WIN32)
#include <windows.h>
#endif

#include "basics/expected.h"

namespace brindlemark {

void ExpectedMisread() {
  static constexpr char kReason[] =
      "Brindlemark stopped: it read a result that was not there (a fault of the program)\n";
  std::fputs(kReason, stderr);
  std::fflush(stderr);
#if defined(_WIN32)
  OutputDebugStringW(L"Brindlemark stopped: it read a result that was not there (a fault of "
                     L"the program)\n");
#endif
#if defined(__GNUC__)
  __builtin_trap();
#else
  std::abort();
#endif
}

}  // namespace brindlemark
