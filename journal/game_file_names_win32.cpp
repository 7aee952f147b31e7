// Windows names of a game file for the journal: the final path of an open handle, the full path
// as given, and under Wine the Unix path; the volume serial and file index.
#include <windows.h>

#include "basics/windows_device_path.h"
#include "journal/game_file_names.h"
#include "journal/journal_path_text.h"
#include "journal/journal_win32.h"
#include "slots/system_file.h"

namespace brindlemark {

namespace {

std::string Text(const std::wstring& path) {
  return Wtf8FromUtf16(std::u16string(path.begin(), path.end()));
}

// Wine's own conversions between its drives and Unix paths (kernel32 exports of Wine, absent on
// Windows); what they return is the caller's to free from the process heap.
using UnixNameOf = char*(CDECL*)(const wchar_t*);
using DosNameOf = wchar_t*(CDECL*)(const char*);

template <typename Function>
Function WineFunction(const char* name) {
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  return kernel == nullptr ? nullptr
                           : reinterpret_cast<Function>(reinterpret_cast<void (*)()>(
                                 GetProcAddress(kernel, name)));
}

struct LookedAt {
  std::wstring finalPath;
  FileIdentity identity;
};

// The file at a full path, opened only to ask its final path and identity: a folder, a device
// or what the system does not call a plain file (Wine answers error 87 for a FIFO, which an open
// would let go of its writer) is not opened.
std::optional<LookedAt> LookAt(const std::wstring& fullPath) {
  WIN32_FILE_ATTRIBUTE_DATA attributes{};
  if (NamesWindowsDevice(fullPath) ||
      !GetFileAttributesExW(fullPath.c_str(), GetFileExInfoStandard, &attributes) ||
      (attributes.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  // Only the attributes: no share mode of another program (the game's, ours while we write)
  // refuses that.
  const FileHandle opened(reinterpret_cast<std::intptr_t>(
      CreateFileW(fullPath.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!opened) return std::nullopt;
  const HANDLE file = reinterpret_cast<HANDLE>(opened.Get());
  BY_HANDLE_FILE_INFORMATION info{};
  std::optional<std::wstring> finalPath = FinalPathOf(file);
  if (GetFileType(file) != FILE_TYPE_DISK || !finalPath || !GetFileInformationByHandle(file, &info)) {
    return std::nullopt;
  }
  return LookedAt{std::move(*finalPath),
                  FileIdentity{info.dwVolumeSerialNumber,
                               (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                               (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow}};
}

void AddName(GameFileNames& names, std::string text) {
  for (const std::string& name : names.names) {
    if (name == text) return;
  }
  names.names.push_back(std::move(text));
}

}  // namespace

Expected<GameFileNames, JournalSystemFailure> GameFileNamesForJournal(const GamePath& path) {
  auto full = FullPathForJournal(path);
  if (!full) return Fail(full.error());
  GameFileNames names;
  const std::optional<LookedAt> file = LookAt(*full);
  if (file) {
    names.identity = file->identity;
    names.key = Text(file->finalPath);
    names.shown = names.key;
    if (const auto unixName = WineFunction<UnixNameOf>("wine_get_unix_file_name")) {
      if (char* name = unixName(file->finalPath.c_str())) {
        names.key = name;
        HeapFree(GetProcessHeap(), 0, name);
      }
    }
    AddName(names, names.key);
    AddName(names, Text(file->finalPath));
  } else {
    names.key = Text(*full);
    names.shown = names.key;
  }
  AddName(names, Text(*full));
  return names;
}

Expected<std::string, JournalSystemFailure> GameFileKeyForJournal(const GamePath& path) {
  auto names = GameFileNamesForJournal(path);
  if (!names) return Fail(names.error());
  return std::move(names->key);
}

bool RecordPathNamesFile(const std::string& recordPath, const GameFileNames& file) {
  if (!file.identity || recordPath.empty()) return false;
  std::wstring path;
  if (recordPath[0] == '/') {
    // A Unix path: only Wine knows which of its drives holds it.
    const auto dosName = WineFunction<DosNameOf>("wine_get_dos_file_name");
    wchar_t* name = dosName != nullptr ? dosName(recordPath.c_str()) : nullptr;
    if (name == nullptr) return false;
    path = name;
    HeapFree(GetProcessHeap(), 0, name);
  } else {
    const std::u16string wide = Utf16FromWtf8(recordPath);
    path.assign(wide.begin(), wide.end());
  }
  const std::optional<LookedAt> named = LookAt(path);
  if (!named) return false;
  if (SameFile(named->identity, *file.identity)) return true;
  const std::string finalText = Text(named->finalPath);
  for (const std::string& name : file.names) {
    if (name == finalText) return true;
  }
  return false;
}

}  // namespace brindlemark
