// Which Windows paths name a device rather than a file on a disk. Pure text rules, so they are
// tested natively too; the game file and sound paths are refused by them before any open.
#pragma once

#include <array>
#include <string_view>

namespace brindlemark {

namespace device_path_detail {

inline bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
inline bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
inline wchar_t Upper(wchar_t c) { return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - 32) : c; }

inline bool EqualsIgnoringCase(std::wstring_view text, std::wstring_view upper) {
  if (text.size() != upper.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (Upper(text[i]) != upper[i]) return false;
  }
  return true;
}

inline bool IsReservedName(std::wstring_view name) {
  static constexpr std::array<std::wstring_view, 6> kNames = {L"CON", L"PRN", L"AUX", L"NUL",
                                                               L"CONIN$", L"CONOUT$"};
  for (std::wstring_view reserved : kNames) {
    if (EqualsIgnoringCase(name, reserved)) return true;
  }
  // COM1-9 and LPT1-9; the system also takes the superscript digits 1, 2 and 3.
  if (name.size() != 4) return false;
  if (!EqualsIgnoringCase(name.substr(0, 3), L"COM") &&
      !EqualsIgnoringCase(name.substr(0, 3), L"LPT")) {
    return false;
  }
  const wchar_t digit = name[3];
  return (digit >= L'1' && digit <= L'9') || digit == L'\u00B9' || digit == L'\u00B2' ||
         digit == L'\u00B3';
}

}  // namespace device_path_detail

// True for the device namespace ("\\.\COM1", "\\.\pipe\x", "\\?\GLOBALROOT\..."; "\\?\C:\..." and
// "\\?\UNC\..." are plain files), for "\??\" paths, and for a last component that is a reserved
// device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$, CONOUT$) in any case, with or without
// an extension, a trailing ":" or trailing blanks ("nul.exe", "C:\games\COM1 ", "LPT1:").
inline bool NamesWindowsDevice(std::wstring_view path) {
  using namespace device_path_detail;
  if (path.size() >= 4 && IsSeparator(path[0]) && IsSeparator(path[1]) &&
      (path[2] == L'.' || path[2] == L'?') && IsSeparator(path[3])) {
    if (path[2] == L'.') return true;  // "\\.\": the device namespace itself
    const std::wstring_view rest = path.substr(4);
    const bool drive = rest.size() >= 3 && IsAsciiLetter(rest[0]) && rest[1] == L':' &&
                       IsSeparator(rest[2]);
    const bool unc = rest.size() >= 4 && EqualsIgnoringCase(rest.substr(0, 3), L"UNC") &&
                     IsSeparator(rest[3]);
    return !(drive || unc);
  }
  if (path.size() >= 4 && IsSeparator(path[0]) && path[1] == L'?' && path[2] == L'?' &&
      IsSeparator(path[3])) {
    return true;  // the system's own object namespace
  }

  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (IsSeparator(path[i])) start = i + 1;
  }
  if (start == 0 && path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':') start = 2;
  std::wstring_view name = path.substr(start);
  const size_t cut = name.find_first_of(L".:");
  if (cut != std::wstring_view::npos) name = name.substr(0, cut);
  while (!name.empty() && name.back() == L' ') name.remove_suffix(1);
  return IsReservedName(name);
}

}  // namespace brindlemark
