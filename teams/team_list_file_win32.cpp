// Win32 calls for the team list files: the editor and brindlemark-slots.exe.
#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/file_handle.h"
#include "basics/joined_text.h"
#include "basics/system_error_text.h"
#include "basics/windows_device_path.h"
#include "basics/windows_files.h"
#include "teams/team_list_file.h"

namespace brindlemark {

namespace {

TeamFileFailure NotRead(std::wstring what) {
  return TeamFileFailure{TeamFileFailure::Kind::kNotRead, std::move(what)};
}

TeamFileFailure SystemFailure(DWORD code) {
  if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) {
    return TeamFileFailure{TeamFileFailure::Kind::kMissing, {}};
  }
  return NotRead(Joined({L"it cannot be read ", SystemErrorText(code)}));
}

TeamFileFailure TooLarge() {
  return NotRead(Joined({L"it is larger than 1 MiB (", DecimalDigits(kTeamListMaxBytes),
                         L" bytes), the most a team list may have"}));
}

// "C:\..." or "\\server\share\...": a folder that does not depend on the current one.
bool IsAbsoluteFolder(const std::wstring& path) {
  const auto separator = [](wchar_t c) { return c == L'\\' || c == L'/'; };
  if (path.size() >= 3 && path[1] == L':' && separator(path[2])) return true;
  return path.size() >= 3 && separator(path[0]) && separator(path[1]);
}

std::wstring InFolder(std::wstring folder, std::wstring_view name) {
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder.push_back(L'\\');
  folder += name;
  return folder;
}

}  // namespace

TeamListPlaces TeamListFiles() {
  TeamListPlaces places;
  const std::wstring fileName = WideFromAscii(kTeamListFileName);
  if (const std::wstring program = ProgramFolder(); !program.empty()) {
    places.files.push_back(InFolder(program, fileName));
  }
  std::wstring settings;
  const std::wstring own = EnvironmentValue(L"BRINDLEMARK_SETTINGS_FOLDER");
  if (!own.empty()) {
    if (IsAbsoluteFolder(own)) {
      settings = own;
    } else {
      places.problem = Formatted("{} does not name an absolute folder",
                                 {WideFromAscii(kSettingsFolderVariable)});
    }
  } else if (const std::wstring appData = EnvironmentValue(L"APPDATA"); IsAbsoluteFolder(appData)) {
    settings = InFolder(appData, L"Brindlemark");
  }
  if (!settings.empty()) {
    std::wstring file = InFolder(settings, fileName);
    // The program may run from the settings folder itself: its list is read once.
    if (places.files.empty() || CompareStringOrdinal(places.files.front().c_str(), -1,
                                                     file.c_str(), -1, TRUE) != CSTR_EQUAL) {
      places.files.push_back(std::move(file));
    }
  }
  return places;
}

Expected<std::vector<std::uint8_t>, TeamFileFailure> ReadTeamListFile(const TeamListPath& path) {
  // A device name is never opened: opening a serial port or the console can block or act.
  if (NamesWindowsDevice(path)) return Fail(NotRead(L"it names a device, not a file"));
  // What the path names, asked without opening it: opening a FIFO, even only to ask about it,
  // lets go the program waiting to write into it. Under Wine a FIFO, socket or device answers
  // with ERROR_INVALID_PARAMETER while its folder lists it.
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    const DWORD code = GetLastError();
    if (code == ERROR_INVALID_PARAMETER && FolderListsName(path)) {
      return Fail(NotRead(L"it is a special file (a FIFO, socket or device), not a file"));
    }
    return Fail(SystemFailure(code));
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(NotRead(L"it is a folder, not a file"));
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    return Fail(NotRead(L"it is a device, not a file"));
  }
  if (data.nFileSizeHigh != 0 || data.nFileSizeLow > kTeamListMaxBytes) return Fail(TooLarge());

  const FileHandle held(reinterpret_cast<std::intptr_t>(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!held) return Fail(SystemFailure(GetLastError()));
  HANDLE file = reinterpret_cast<HANDLE>(held.Get());
  // Something swapped in after the look above, a pipe or a device, could block or never end.
  if (GetFileType(file) != FILE_TYPE_DISK) return Fail(NotRead(L"it is not a file on a disk"));

  // Read to the end, to one byte more than a list may have: a file that grew meanwhile is told
  // from one that did not.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(data.nFileSizeLow) + 1);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) {
      if (bytes.size() > kTeamListMaxBytes) break;
      bytes.resize(kTeamListMaxBytes + 1);
    }
    DWORD got = 0;
    if (!ReadFile(file, bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &got,
                  nullptr)) {
      return Fail(SystemFailure(GetLastError()));
    }
    if (got == 0) break;
    done += got;
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace brindlemark
