// What frmMain's layout asks of the system beyond the window's own messages.
#pragma once

#include <windows.h>

namespace brindlemark {

// The DPI of the monitor the window is on, as the system scales it for this program (which is
// aware of each monitor's DPI); 0 where the system cannot say (before Windows 10 1607).
int WindowDpi(HWND window);

}  // namespace brindlemark
