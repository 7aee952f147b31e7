// Which Windows paths name a device rather than a file on a disk. Pure text rules, so they are
// tested natively too; the Windows file calls refuse such a path before opening it.
#pragma once

#include <string_view>

namespace brindlemark {

// True for the device namespace ("\\.\COM1", "\\.\pipe\x", "\\?\GLOBALROOT\..."; "\\?\C:\..." and
// "\\?\UNC\..." are plain files), for "\??\" paths, and for a last component that is a reserved
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$) in any case, with or without
// an extension, a trailing ":" or trailing blanks ("nul.exe", "C:\games\COM1 ", "LPT1:").
bool NamesWindowsDevice(std::wstring_view path);

}  // namespace brindlemark
