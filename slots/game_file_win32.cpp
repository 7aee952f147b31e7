// Win32 file calls for the game file: exact sharing modes, the byte-range lock, a mapped write
// (the guarded copy is slots/view_copy_win32.cpp), FlushFileBuffers.
#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "basics/windows_device_path.h"
#include "basics/windows_files.h"
#include "slots/game_file.h"
#include "slots/system_error.h"
#include "slots/system_file.h"
#include "slots/view_copy.h"

namespace brindlemark {


namespace {

// How long an open waits for another program's lock of the same bytes to end.
constexpr std::chrono::milliseconds kLockWait{5000};

HANDLE H(const FileHandle& handle) { return reinterpret_cast<HANDLE>(handle.Get()); }
SystemFailure Failure() { return SystemFailure{GetLastError()}; }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// What the path names, learnt without opening it: opening a FIFO, even only to ask about it,
// lets go the program waiting to write into it. Under Wine a FIFO, socket or device answers
// the question for its attributes with ERROR_INVALID_PARAMETER, while the folder lists it.
Expected<void, SystemFailure> CheckKind(const GamePath& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    SystemFailure failure = Failure();
    if (failure.code == ERROR_INVALID_PARAMETER && FolderListsName(path)) {
      return Fail(SystemFailure{failure.code, SystemFailure::Kind::kNotAFile,
                                L"a special file (a FIFO, socket or device)"});
    }
    return Fail(failure);
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return Fail(SystemFailure{ERROR_DIRECTORY, SystemFailure::Kind::kFolder});
  }
  if ((data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) != 0) {
    return Fail(SystemFailure{ERROR_INVALID_FUNCTION, SystemFailure::Kind::kNotAFile,
                              L"a device"});
  }
  return {};
}

// A write refused as access denied may be a file on a volume that nobody can write (a disc,
// a read-only drive): the volume says so. (Wine says nothing of a read-only mount here.)
bool OnReadOnlyVolume(const GamePath& path) {
  const FileHandle file(reinterpret_cast<std::intptr_t>(
      CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!file) return false;
  DWORD flags = 0;
  const bool known = GetVolumeInformationByHandleW(reinterpret_cast<HANDLE>(file.Get()), nullptr,
                                                   0, nullptr, nullptr, &flags, nullptr, 0) != 0;
  return known && (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// The lock of the range, shared to read and exclusive to change, waited for a few seconds while
// another program holds a lock that conflicts.
Expected<void, SystemFailure> Lock(HANDLE file, GameFile::Access access, ByteRange range,
                                   const LockWaiting& waiting) {
  const LockMode mode =
      access == GameFile::Access::Read ? LockMode::kShared : LockMode::kExclusive;
  auto locked = LockRange(reinterpret_cast<std::intptr_t>(file), mode, range, kLockWait, waiting);
  if (!locked) {
    const LockFailure& why = locked.error();
    return Fail(SystemFailure{why.code, why.held ? SystemFailure::Kind::kBusy
                                                 : SystemFailure::Kind::kSystem});
  }
  return {};  // closing the handle ends it
}

}  // namespace

Expected<GameFile, SystemFailure> GameFile::Open(const GamePath& path, Access access,
                                                 ByteRange locked,
                                                 const LockWaiting& waiting) {
  // Opening a device (a serial port, the console, a pipe) can block or act: refuse its name
  // before the system is asked to open anything.
  if (NamesWindowsDevice(path)) {
    return Fail(SystemFailure{ERROR_INVALID_NAME, SystemFailure::Kind::kDevice});
  }
  if (auto kind = CheckKind(path); !kind) return Fail(kind.error());
  DWORD desired = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  // Reading lets every other program go on with the file. Changing lets others only read, and
  // not rename or delete it: a second writer (or a running game that denies writers) makes the
  // open fail instead of racing, and no Windows program can cut the file short or replace it
  // meanwhile. Programs outside Windows' share modes (Linux programs beside Wine) meet the lock.
  DWORD share = access == Access::Read ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                                       : FILE_SHARE_READ;
  HANDLE handle = CreateFileW(path.c_str(), desired, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    SystemFailure failure = Failure();
    if (access == Access::Change && failure.code == ERROR_ACCESS_DENIED &&
        OnReadOnlyVolume(path)) {
      failure.kind = SystemFailure::Kind::kReadOnlyMedium;
    }
    return Fail(failure);
  }
  GameFile file(FileHandle(reinterpret_cast<std::intptr_t>(handle)), path);
  // Only a file on a disk can be the game: something swapped in after the look above, a pipe
  // or a device, could block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return Fail(SystemFailure{ERROR_INVALID_FUNCTION, SystemFailure::Kind::kNotAFile,
                              L"not a file on a disk"});
  }
  if (auto held = Lock(handle, access, locked, waiting); !held) return Fail(held.error());
  return file;
}

Expected<std::uint64_t, SystemFailure> GameFile::Length() const {
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(H(handle_), &size)) return Fail(Failure());
  return static_cast<std::uint64_t>(size.QuadPart);
}

Expected<FileIdentity, SystemFailure> GameFile::Identity() const {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(H(handle_), &info)) return Fail(Failure());
  return FileIdentity{info.dwVolumeSerialNumber,
                      (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow,
                      (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow};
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

// --- the mapped write ---

namespace {

// A file mapping's handle: "none" is NULL, not INVALID_HANDLE_VALUE.
struct MappingTraits {
  using Value = HANDLE;
  static constexpr Value Invalid() noexcept { return nullptr; }
  static void Close(Value mapping) noexcept { CloseHandle(mapping); }
};
using Mapping = UniqueHandle<MappingTraits>;

// Why a store into the view failed: the file cut short meanwhile, else what the in-page error
// says, else a disk with no room left, else (under Wine) a cut since grown back, else an input or
// output error of the device.
SystemFailure WhyNotStored(const GameFile& file, const GamePath& path, std::uint64_t end,
                           const ViewFault& fault) {
  auto length = file.Length();
  if (length && *length < end) {
    return SystemFailure{ERROR_HANDLE_EOF, SystemFailure::Kind::kShortened};
  }
  if (fault.status != 0) {
    using ToDosError = ULONG(WINAPI*)(LONG);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto toDos = ntdll != nullptr ? reinterpret_cast<ToDosError>(reinterpret_cast<void*>(
                                        GetProcAddress(ntdll, "RtlNtStatusToDosError")))
                                  : nullptr;
    if (toDos != nullptr) return SystemFailure{toDos(fault.status)};
  }
  const size_t cut = path.find_last_of(L"\\/");
  const std::wstring folder = cut == GamePath::npos ? L"." : path.substr(0, cut + 1);
  ULARGE_INTEGER available{};
  if (GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) &&
      available.QuadPart == 0) {
    return SystemFailure{ERROR_DISK_FULL};
  }
  // Wine raises an access violation for a page of the view past the end of the Unix file: a
  // file cut short meanwhile (and grown again since, as its length now says).
  if (fault.code == EXCEPTION_ACCESS_VIOLATION && RunsUnderWine()) {
    return SystemFailure{ERROR_HANDLE_EOF, SystemFailure::Kind::kShortened};
  }
  return SystemFailure{ERROR_IO_DEVICE};
}

}  // namespace

// Never WriteFile past a length checked earlier: a program outside the share modes may cut the
// file in between, and WriteFile would grow it back. A view of a mapping of the file's length
// now cannot reach past that length, and cannot make the file longer.
Expected<void, SystemFailure> GameFile::WriteAt(std::uint64_t offset,
                                                std::span<const std::uint8_t> bytes,
                                                const std::function<void()>& mapped) const {
  if (bytes.empty()) return {};
  const Mapping mapping(CreateFileMappingW(H(handle_), nullptr, PAGE_READWRITE, 0, 0, nullptr));
  if (!mapping) {
    SystemFailure failure = Failure();
    // A mapping of a file that is now shorter than the block still opens; one of an empty file
    // does not.
    if (auto length = Length(); length && *length < offset + bytes.size()) {
      failure.kind = SystemFailure::Kind::kShortened;
    }
    return Fail(failure);
  }
  SYSTEM_INFO system{};
  GetSystemInfo(&system);
  const std::uint64_t granularity = system.dwAllocationGranularity;
  const std::uint64_t start = offset / granularity * granularity;
  const auto viewLength = static_cast<size_t>(offset + bytes.size() - start);
  void* view = MapViewOfFile(mapping.Get(), FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                             static_cast<DWORD>(start & 0xFFFFFFFFu), viewLength);
  if (view == nullptr) {
    SystemFailure failure = Failure();
    if (auto length = Length(); length && *length < offset + bytes.size()) {
      failure.kind = SystemFailure::Kind::kShortened;
    }
    return Fail(failure);
  }
  if (mapped) mapped();
  auto* base = static_cast<volatile std::uint8_t*>(view);
  ViewFault fault;
  const bool copied = CopyIntoView(base + (offset - start), bytes.data(), bytes.size(), base,
                                   viewLength, fault);
  bool flushed = true;
  SystemFailure flushFailure;
  if (copied && !FlushViewOfFile(view, viewLength)) {
    flushed = false;
    flushFailure = Failure();
  }
  UnmapViewOfFile(view);
  if (!copied) return Fail(WhyNotStored(*this, path_, offset + bytes.size(), fault));
  if (!flushed) {
    flushFailure.kind = SystemFailure::Kind::kUnflushed;
    return Fail(flushFailure);
  }
  // A cut inside the block's own page raises nothing: the bytes past the new end went into the
  // page and were dropped with it.
  if (auto length = Length(); length && *length < offset + bytes.size()) {
    return Fail(SystemFailure{ERROR_HANDLE_EOF, SystemFailure::Kind::kCutAfterCopy});
  }
  // Windows may leave the last-write time of a file written through a view as it was, and
  // backup and sync tools that compare times would then pass the changed game over. (Not
  // seen under Wine, where Linux sets the time.) The bytes are written either way: a time that
  // cannot be set is not a failed Save.
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  SetFileTime(H(handle_), nullptr, nullptr, &now);
  return {};
}

Expected<void, SystemFailure> GameFile::Flush() const {
  if (!FlushFileBuffers(H(handle_))) return Fail(Failure());
  return {};
}

// The open denies renaming and deleting the file on Windows; under Wine a program outside it
// can still rename another file over the path, which the file's identity shows.
Expected<bool, SystemFailure> GameFile::StillAt(const GamePath& path) const {
  // Asked without opening what is there now: a FIFO renamed over the path stays shut.
  if (auto kind = CheckKind(path); !kind) {
    const SystemFailure& failure = kind.error();
    if (failure.kind != SystemFailure::Kind::kSystem || failure.code == ERROR_FILE_NOT_FOUND ||
        failure.code == ERROR_PATH_NOT_FOUND) {
      return false;
    }
    return Fail(failure);
  }
  const FileHandle named(reinterpret_cast<std::intptr_t>(
      CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                  FILE_ATTRIBUTE_NORMAL, nullptr)));
  if (!named) {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return false;
    return Fail(SystemFailure{code});
  }
  BY_HANDLE_FILE_INFORMATION held{};
  BY_HANDLE_FILE_INFORMATION now{};
  const bool known = GetFileInformationByHandle(H(handle_), &held) &&
                     GetFileInformationByHandle(reinterpret_cast<HANDLE>(named.Get()), &now);
  const SystemFailure failure = Failure();
  if (!known) return Fail(failure);
  return held.dwVolumeSerialNumber == now.dwVolumeSerialNumber &&
         held.nFileIndexHigh == now.nFileIndexHigh && held.nFileIndexLow == now.nFileIndexLow;
}

}  // namespace brindlemark
