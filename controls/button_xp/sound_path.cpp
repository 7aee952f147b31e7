/*
 * Judges a stored sound path by its text alone, without touching the disk, and separately turns a
 * relative path into one below a given folder. The two steps do not call each other: joining
 * checks nothing, so a caller that needs the judgement must ask for it itself.
 */
#include "controls/button_xp/sound_path.h"

#include "basics/windows_device_path.h"

namespace brindlemark {

namespace {
bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }
bool IsAsciiLetter(wchar_t c) { return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z'); }
bool IsAsciiDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

// "scheme:" of two or more characters: a letter, then letters, digits, "+", "-" or ".".
bool HasScheme(std::wstring_view text) {
  const size_t colon = text.find(L':');
  // A colon at index 1 is a drive letter, as in "C:x.wav". The name "a.wav:b" does count as having
  // a scheme, because dots are allowed before the colon.
  if (colon == std::wstring_view::npos || colon < 2 || !IsAsciiLetter(text[0])) return false;
  for (size_t i = 1; i < colon; ++i) {
    const wchar_t c = text[i];
    if (!(IsAsciiLetter(c) || IsAsciiDigit(c) || c == L'+' || c == L'-' || c == L'.')) {
      return false;
    }
  }
  return true;
}
}  // namespace

bool IsLocalSoundPath(std::wstring_view path) {
  if (path.empty() || HasScheme(path)) return false;
  if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
    // Only the long form of a path on a local drive: "\\?\C:\...".
    return path.size() >= 7 && path[2] == L'?' && IsSeparator(path[3]) &&
           IsAsciiLetter(path[4]) && path[5] == L':' && IsSeparator(path[6]);
  }
  return !NamesWindowsDevice(path);
}

std::wstring SoundPathInProgramFolder(std::wstring_view path, std::wstring_view programFolder) {
  const bool fromRoot = (!path.empty() && IsSeparator(path[0])) ||
                        (path.size() >= 2 && IsAsciiLetter(path[0]) && path[1] == L':');
  if (fromRoot || programFolder.empty()) return std::wstring(path);
  std::wstring joined(programFolder);
  // The folder is not empty here, so back() is valid. "C:\" gains no second separator.
  if (!IsSeparator(joined.back())) joined += L'\\';
  joined += path;
  return joined;
}

}  // namespace brindlemark
