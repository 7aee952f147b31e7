// Button_XP's sound and URL: the click sound played from a file on this machine only (which
// paths pass is controls/button_xp/sound_path.h), the URL opened on a click ("mailto:" through
// the shell, the rest through the container's navigation, which opens web addresses only), and
// the system's functions the control hands them to, loaded when first needed.
#include "controls/button_xp/button_xp.h"

#include <mmsystem.h>
#include <shellapi.h>

#include <string>

#include "basics/ole_on_first_use.h"
#include "basics/system_library.h"
#include "basics/windows_files.h"
#include "controls/button_xp/sound_path.h"

namespace brindlemark {

ButtonXpSystem ButtonXpSystem::Real() {
  ButtonXpSystem system;
  // winmm.dll and shell32.dll load with the first sound and the first mailto: address.
  system.playSound = [](const std::wstring& path) {
    static const auto playSound =
        LoadSystemFunctionAs<decltype(&PlaySoundW)>(L"winmm.dll", "PlaySoundW");
    return playSound && playSound.call(path.c_str(), nullptr,
                                       SND_FILENAME | SND_NODEFAULT | SND_ASYNC) != FALSE;
  };
  system.shellOpen = [](HWND owner, const std::wstring& address) {
    static const auto shellExecute =
        LoadSystemFunctionAs<decltype(&ShellExecuteW)>(L"shell32.dll", "ShellExecuteW");
    if (!shellExecute) return;
    OleOnFirstUse();  // the shell may start extensions of its own for the address
    shellExecute.call(owner, L"open", address.c_str(), L"", L"", SW_SHOWNORMAL);
  };
  return system;
}

namespace {
// Only a file on this machine: a sound path from stored settings must not make a click
// contact a server, through a UNC path, an address, or a drive letter mapped to a share.
bool IsLocalSoundFile(const std::wstring& path) {
  if (!IsLocalSoundPath(path)) return false;
  const DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (length == 0) return false;
  std::wstring full(length, L'\0');
  const DWORD written = GetFullPathNameW(path.c_str(), length, full.data(), nullptr);
  if (written == 0 || written >= length) return false;
  full.resize(written);
  // A relative path may lie under a current folder on a share.
  if (!IsLocalSoundPath(full)) return false;
  std::wstring root = full;
  if (root.rfind(L"\\\\?\\", 0) == 0) root.erase(0, 4);
  if (root.size() < 3 || root[1] != L':') return false;
  root.resize(3);
  return GetDriveTypeW(root.c_str()) != DRIVE_REMOTE;
}

}  // namespace

int Button_XP::PlaySoundFile(const std::wstring& path) {
  if (!IsLocalSoundPath(path)) return 0;
  // A relative path is the program's own file: the open-file dialog moves the current folder.
  static const std::wstring programFolder = ProgramFolder();
  const std::wstring file = SoundPathInProgramFolder(path, programFolder);
  if (!IsLocalSoundFile(file)) return 0;
  return system_.playSound && system_.playSound(file) ? 1 : 0;
}

void Button_XP::OpenURL(HWND owner, const std::wstring& address) {
  if (system_.shellOpen) system_.shellOpen(owner, address);
}

void Button_XP::GoToURL() {
  if (URL_.compare(0, 7, L"mailto:") == 0) {
    OpenURL(Site().ParentHwnd(), URL_);
  } else if (!URL_.empty()) {
    Site().NavigateTo(URL_, L"", L"");
  }
}

}  // namespace brindlemark
