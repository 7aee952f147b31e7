// Win32 calls for the journal's files: the Windows build (the editor, the Windows tool).
#define _CRT_RAND_S  // rand_s, the C runtime's call of the system's random source
#include <stdlib.h>
#include <windows.h>

#include <algorithm>

#include "basics/windows_files.h"
#include "journal/journal_file.h"
#include "journal/journal_win32.h"

namespace brindlemark {

namespace {

using Kind = JournalSystemFailure::Kind;

HANDLE H(const FileHandle& handle) { return reinterpret_cast<HANDLE>(handle.Get()); }

JournalSystemFailure Failure() {
  const DWORD code = GetLastError();
  const bool missing = code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND;
  return {code, missing ? Kind::kMissing : Kind::kSystem};
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Everyone may read, write and rename the journal while we hold it: the lock, not the share
// mode, orders the programs that keep it.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Whether the handle's final path is the folder's final path and the name asked for: under Wine
// a Unix link is no reparse point, and only the final path shows that the open followed one.
// Where the system gives no final path, the reparse point check alone holds.
bool NamedAsOpened(HANDLE handle, const GamePath& path) {
  const std::size_t separator = path.find_last_of(L"\\/");
  if (separator == GamePath::npos) return true;
  // "C:\\" for a file in a drive's root, else the folder without its last separator.
  const bool root = separator == 2 && path[1] == L':';
  const FileHandle folder(reinterpret_cast<std::intptr_t>(
      CreateFileW(path.substr(0, root ? 3 : separator).c_str(), FILE_READ_ATTRIBUTES, kShareAll,
                  nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr)));
  const std::optional<std::wstring> opened = FinalPathOf(handle);
  const std::optional<std::wstring> folderPath =
      folder ? FinalPathOf(reinterpret_cast<HANDLE>(folder.Get())) : std::nullopt;
  if (!opened || !folderPath) return true;
  std::wstring expected = *folderPath;
  if (expected.empty() || expected.back() != L'\\') expected += L'\\';
  expected += path.substr(separator + 1);
  // Names compare as the file system compares them, without regard to case.
  return CompareStringOrdinal(opened->c_str(), static_cast<int>(opened->size()), expected.c_str(),
                              static_cast<int>(expected.size()), TRUE) == CSTR_EQUAL;
}

}  // namespace

JournalSystemFailure LastJournalSystemFailure() { return Failure(); }

Expected<JournalFile, JournalSystemFailure> JournalFile::Open(const GamePath& path, Access access,
                                                              std::chrono::milliseconds lockWait,
                                                              const LockWaiting& waiting) {
  // What is at the path, asked before any open: under Wine an open of a FIFO to read waits for a
  // writer (and any open lets go of one waiting), and Wine answers a FIFO, socket or device that
  // its folder lists with ERROR_INVALID_PARAMETER.
  WIN32_FILE_ATTRIBUTE_DATA found{};
  bool missing = false;
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found)) {
    JournalSystemFailure failure = Failure();
    missing = failure.kind == Kind::kMissing;
    if (!missing) {
      if (failure.code == ERROR_INVALID_PARAMETER) failure.kind = Kind::kNotAFile;
      return Fail(failure);
    }
  } else if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(JournalSystemFailure{ERROR_DIRECTORY, Kind::kNotAFile});
  }
  const DWORD desired = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  const DWORD disposition = access == Access::Read ? OPEN_EXISTING : OPEN_ALWAYS;
  // Made for its owner alone when it is made here.
  std::optional<OwnerOnlySecurity> security;
  if (missing && access == Access::Append) security.emplace(OwnerOnlySecurity::For::kFile);
  // A reparse point (a link) is opened itself, never what it points to, and refused below.
  HANDLE handle = CreateFileW(path.c_str(), desired, kShareAll,
                              security ? security->Attributes() : nullptr, disposition,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    JournalSystemFailure failure = Failure();
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      failure.kind = Kind::kNotAFile;
    }
    return Fail(failure);
  }
  JournalFile file{FileHandle(reinterpret_cast<std::intptr_t>(handle))};
  BY_HANDLE_FILE_INFORMATION info{};
  if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &info) ||
      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(JournalSystemFailure{ERROR_INVALID_FUNCTION, Kind::kNotAFile});
  }
  if ((info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || !NamedAsOpened(handle, path)) {
    return Fail(JournalSystemFailure{ERROR_CANT_ACCESS_FILE, Kind::kLink});
  }
  if (auto locked = file.Lock(access, lockWait, waiting); !locked) return Fail(locked.error());
  return file;
}

Expected<void, JournalSystemFailure> JournalFile::Lock(Access access,
                                                       std::chrono::milliseconds lockWait,
                                                       const LockWaiting& waiting) const {
  const LockMode mode = access == Access::Read ? LockMode::kShared : LockMode::kExclusive;
  auto locked = LockRange(handle_.Get(), mode, {kJournalLockOffset, 1}, lockWait, waiting);
  if (!locked) {
    return Fail(JournalSystemFailure{locked.error().code,
                                     locked.error().held ? Kind::kBusy : Kind::kSystem});
  }
  return {};
}

void JournalFile::Unlock() const {
  OVERLAPPED at = At(kJournalLockOffset);
  (void)UnlockFileEx(H(handle_), 0, 1, 0, &at);  // fails only for a handle that holds none
}

Expected<std::uint64_t, JournalSystemFailure> JournalFile::Length() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(H(handle_), &size)) return Fail(Failure());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Expected<FileIdentity, JournalSystemFailure> JournalFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(H(handle_), &info)) return Fail(Failure());
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                      (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow};
}

Expected<std::size_t, JournalSystemFailure> JournalFile::ReadAt(std::uint64_t offset,
                                                                std::span<std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at = At(offset + done);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD got = 0;
    if (!ReadFile(H(handle_), bytes.data() + done, want, &got, &at)) {
      if (GetLastError() == ERROR_HANDLE_EOF) break;
      return Fail(Failure());
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

Expected<void, JournalSystemFailure> JournalFile::WriteAt(std::uint64_t offset,
                                                          std::span<const std::uint8_t> bytes) const {
  std::size_t done = 0;
  while (done < bytes.size()) {
    OVERLAPPED at = At(offset + done);
    const DWORD want = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
    DWORD put = 0;
    if (!WriteFile(H(handle_), bytes.data() + done, want, &put, &at)) return Fail(Failure());
    if (put == 0) return Fail(JournalSystemFailure{ERROR_WRITE_FAULT});
    done += put;
  }
  return {};
}

Expected<void, JournalSystemFailure> JournalFile::Flush() const {
  if (!FlushFileBuffers(H(handle_))) return Fail(Failure());
  return {};
}

Expected<void, JournalSystemFailure> JournalFile::Truncate(std::uint64_t length) const {
  FILE_END_OF_FILE_INFO end{};
  end.EndOfFile.QuadPart = static_cast<LONGLONG>(length);
  if (!SetFileInformationByHandle(H(handle_), FileEndOfFileInfo, &end, sizeof end)) {
    return Fail(Failure());
  }
  return {};
}

Expected<std::optional<JournalFileStamp>, JournalSystemFailure> JournalFileStampOf(
    const GamePath& path) {
  WIN32_FILE_ATTRIBUTE_DATA found{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &found)) {
    const JournalSystemFailure failure = Failure();
    if (failure.kind == Kind::kMissing) return std::optional<JournalFileStamp>();
    return Fail(failure);
  }
  const auto time = [](const FILETIME& at) {
    return (std::uint64_t{at.dwHighDateTime} << 32) | at.dwLowDateTime;
  };
  return std::optional<JournalFileStamp>(JournalFileStamp{
      (std::uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow, time(found.ftCreationTime),
      found.dwFileAttributes, time(found.ftLastWriteTime)});
}

bool SystemRandomBits(std::uint64_t& bits) {
  unsigned int high = 0;
  unsigned int low = 0;
  if (rand_s(&high) != 0 || rand_s(&low) != 0) return false;
  bits = (std::uint64_t{high} << 32) | low;
  return true;
}

std::int64_t MillisecondsSince1970() {
  // The precise clock where the system has it (Windows 8 and later), else the plain one.
  using PreciseTime = void(WINAPI*)(LPFILETIME);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto precise =
      kernel != nullptr ? reinterpret_cast<PreciseTime>(reinterpret_cast<void*>(
                              GetProcAddress(kernel, "GetSystemTimePreciseAsFileTime")))
                        : nullptr;
  FILETIME now{};
  if (precise != nullptr) {
    precise(&now);
  } else {
    GetSystemTimeAsFileTime(&now);
  }
  // 100-nanosecond intervals since 1601.
  const auto ticks = (static_cast<std::int64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  constexpr std::int64_t k1970 = 116444736000000000;
  return (ticks - k1970) / 10000;
}

std::uint64_t FineTicks() {
  LARGE_INTEGER ticks{};
  QueryPerformanceCounter(&ticks);
  return static_cast<std::uint64_t>(ticks.QuadPart);
}

GamePath PathInFolder(const GamePath& folder, const char* name) {
  GamePath path = folder;
  if (path.empty() || (path.back() != L'\\' && path.back() != L'/')) path += L'\\';
  for (const char* c = name; *c != '\0'; ++c) path += static_cast<wchar_t>(*c);
  return path;
}

namespace {

// Only an absolute folder: a drive ("C:\...") or a share ("\\server\...").
bool IsAbsoluteFolder(const std::wstring& folder) {
  return (folder.size() >= 3 && folder[1] == L':' && (folder[2] == L'\\' || folder[2] == L'/')) ||
         (folder.size() >= 2 && folder[0] == L'\\' && folder[1] == L'\\');
}

}  // namespace

Expected<GamePath, std::wstring> DefaultJournalFolder() {
  std::wstring own = EnvironmentValue(L"BRINDLEMARK_JOURNAL_FOLDER");
  if (!own.empty()) {
    if (IsAbsoluteFolder(own)) return own;
    return Fail(std::wstring(L"BRINDLEMARK_JOURNAL_FOLDER does not name an absolute folder, so "
                             L"there is no place for the journal"));
  }
  const std::wstring folder = EnvironmentValue(L"LOCALAPPDATA");
  if (!IsAbsoluteFolder(folder)) {
    return Fail(std::wstring(L"LOCALAPPDATA does not name an absolute folder, so there is no "
                             L"place for the journal"));
  }
  return PathInFolder(folder, "Brindlemark");
}

Expected<GamePath, JournalSystemFailure> FullPathForJournal(const GamePath& path) {
  DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return Fail(Failure());
  std::wstring full(needed, L'\0');
  DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return Fail(Failure());
  full.resize(length);
  return full;
}

}  // namespace brindlemark
