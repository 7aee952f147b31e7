// Win32 file calls for the game file: exact sharing modes, FlushFileBuffers, the system's reasons.
#include <windows.h>

#include "basics/decimal_text.h"
#include "slots/game_file.h"
#include "slots/system_error.h"
#include "basics/windows_device_path.h"

namespace brindlemark {

unsigned long LastSystemError() { return GetLastError(); }

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) {
    text.pop_back();
  }
  if (text.empty()) text = L"Unknown error.";
  return text + L" (error " + DecimalText(code) + L")";
}

std::wstring PathForDisplay(const GamePath& path) { return path; }

namespace {
HANDLE H(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
SystemFailure Failure() { return SystemFailure{GetLastError()}; }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}
}  // namespace

Expected<GameFile, SystemFailure> GameFile::Open(const GamePath& path, Access access,
                                                 const std::function<void()>&) {
  // Opening a device (a serial port, the console, a pipe) can block or act: refuse its name
  // before the system is asked to open anything.
  if (NamesWindowsDevice(path)) {
    return Fail(SystemFailure{ERROR_INVALID_NAME, SystemFailure::Kind::kDevice});
  }
  DWORD desired = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Reading lets every other program go on with the file. Changing lets others only read, and
  // not rename or delete it: a second writer (or a running game that denies writers) makes the
  // open fail instead of racing, and nobody can cut the file short or replace it meanwhile.
  DWORD share = access == Access::Read ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                       : FILE_SHARE_READ;
  HANDLE handle = CreateFileW(path.c_str(), desired, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SystemFailure failure = Failure();
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      failure.kind = SystemFailure::Kind::kFolder;
    }
    return Fail(failure);
  }
  GameFile file(reinterpret_cast<std::intptr_t>(handle));
  // Only a file on a disk can be the game: a pipe or a device could block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return Fail(SystemFailure{ERROR_INVALID_FUNCTION, SystemFailure::Kind::kNotAFile,
                              L"not a file on a disk"});
  }
  return file;
}

GameFile::GameFile(GameFile&& other) noexcept : handle_(other.handle_) { other.handle_ = -1; }

GameFile& GameFile::operator=(GameFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = -1;
  }
  return *this;
}

GameFile::~GameFile() { Close(); }

void GameFile::Close() noexcept {
  if (handle_ != -1) CloseHandle(H(handle_));
  handle_ = -1;
}

Expected<std::uint64_t, SystemFailure> GameFile::Length() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(H(handle_), &size)) return Fail(Failure());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Expected<void, SystemFailure> GameFile::ReadAt(std::uint64_t offset,
                                               std::span<std::uint8_t> bytes) const {
  OVERLAPPED at = At(offset);
  DWORD got = 0;
  if (!ReadFile(H(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &got, &at)) {
    SystemFailure failure = Failure();
    if (failure.code == ERROR_HANDLE_EOF) failure.kind = SystemFailure::Kind::kShortened;
    return Fail(failure);
  }
  if (got != bytes.size()) {
    return Fail(SystemFailure{ERROR_HANDLE_EOF, SystemFailure::Kind::kShortened});
  }
  return {};
}

// The share mode of Change keeps every other writer out, so the length checked after the open
// holds until the handle closes; a write cannot land past the end.
Expected<void, SystemFailure> GameFile::WriteAt(std::uint64_t offset,
                                                std::span<const std::uint8_t> bytes) const {
  auto length = Length();
  if (!length) return Fail(length.error());
  if (offset + bytes.size() > *length) {
    return Fail(SystemFailure{ERROR_HANDLE_EOF, SystemFailure::Kind::kShortened});
  }
  OVERLAPPED at = At(offset);
  DWORD put = 0;
  if (!WriteFile(H(handle_), bytes.data(), static_cast<DWORD>(bytes.size()), &put, &at)) {
    return Fail(Failure());
  }
  if (put != bytes.size()) return Fail(SystemFailure{ERROR_WRITE_FAULT});
  return {};
}

Expected<void, SystemFailure> GameFile::Flush() const {
  if (!FlushFileBuffers(H(handle_))) return Fail(Failure());
  return {};
}

// The open denies renaming and deleting the file on Windows; under Wine a program outside it
// can still rename another file over the path, which the file's identity shows.
Expected<bool, SystemFailure> GameFile::StillAt(const GamePath& path) const {
  HANDLE named = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (named == INVALID_HANDLE_VALUE) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
    return Fail(SystemFailure{code});
  }
  BY_HANDLE_FILE_INFORMATION held{};
  BY_HANDLE_FILE_INFORMATION now{};
  const bool known = GetFileInformationByHandle(H(handle_), &held) &&
                     GetFileInformationByHandle(named, &now);
  const SystemFailure failure = Failure();
  CloseHandle(named);
  if (!known) return Fail(failure);
  return held.dwVolumeSerialNumber == now.dwVolumeSerialNumber &&
         held.nFileIndexHigh == now.nFileIndexHigh && held.nFileIndexLow == now.nFileIndexLow;
}

}  // namespace brindlemark
