// Win32 file calls for the game file: exact sharing modes, byte-range locks, a mapped write,
// FlushFileBuffers, the system's reasons.
#include <windows.h>

#include "basics/decimal_text.h"
#include "basics/joined_text.h"
#include "basics/windows_device_path.h"
#include "slots/game_file.h"
#include "slots/system_error.h"

namespace brindlemark {

unsigned long LastSystemError() { return GetLastError(); }

std::wstring SystemErrorText(unsigned long code) {
  wchar_t* buffer = nullptr;
  DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length != 0 && buffer != nullptr ? std::wstring(buffer, length) : L"";
  if (buffer != nullptr) LocalFree(buffer);
  // One line, without the sentence's own full stop: it stands inside our sentence.
  for (wchar_t& c : text) {
    if (c == L'\r' || c == L'\n') c = L' ';
  }
  while (!text.empty() && (text.back() == L' ' || text.back() == L'.')) text.pop_back();
  if (text.empty()) text = L"unknown error";
  return Formatted("(the system says: {}, error {})", {text, DecimalDigits(code)});
}

SystemTrouble TroubleOf(unsigned long code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: return SystemTrouble::kMissing;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return SystemTrouble::kHeld;
    case ERROR_ACCESS_DENIED: return SystemTrouble::kRefused;
    case ERROR_WRITE_PROTECT: return SystemTrouble::kReadOnlyMedium;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return SystemTrouble::kDiskFull;
    default: return SystemTrouble::kOther;
  }
}

// Asked each time (a lookup in a module that is loaded already): a function-local static would
// bring the thread library's guarded initialisation into the program for one bool.
bool RunsUnderWine() {
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

std::wstring PathForDisplay(const GamePath& path) { return path; }

namespace {

// How long an open waits for another program's lock of the same bytes to end, in milliseconds.
constexpr ULONGLONG kLockWaitMs = 5000;

HANDLE H(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
SystemFailure Failure() { return SystemFailure{GetLastError()}; }

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset & 0xFFFFFFFFu);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// Whether the path names something that FindFirstFileW lists (a name without wildcards).
bool Listed(const GamePath& path) {
  if (path.find_first_of(L"*?") != GamePath::npos) return false;
  WIN32_FIND_DATAW found{};
  HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

// What the path names, learnt without opening it: opening a FIFO, even only to ask about it,
// lets go the program waiting to write into it. Under Wine a FIFO, socket or device answers
// the question for its attributes with ERROR_INVALID_PARAMETER, while the folder lists it.
Expected<void, SystemFailure> CheckKind(const GamePath& path) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
    SystemFailure failure = Failure();
    if (failure.code == ERROR_INVALID_PARAMETER && Listed(path)) {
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
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  DWORD flags = 0;
  const bool known = GetVolumeInformationByHandleW(file, nullptr, 0, nullptr, nullptr, &flags,
                                                   nullptr, 0) != 0;
  CloseHandle(file);
  return known && (flags & FILE_READ_ONLY_VOLUME) != 0;
}

// LockFileEx over the range, shared to read and exclusive to change, waited for a few
// seconds while another program holds a lock that conflicts.
Expected<void, SystemFailure> Lock(HANDLE file, GameFile::Access access, ByteRange range,
                                   const std::function<void()>& whileWaiting) {
  DWORD flags = LOCKFILE_FAIL_IMMEDIATELY;
  if (access == GameFile::Access::Change) flags |= LOCKFILE_EXCLUSIVE_LOCK;
  const ULONGLONG deadline = GetTickCount64() + kLockWaitMs;
  bool told = false;
  for (;;) {
    OVERLAPPED at = At(range.offset);
    if (LockFileEx(file, flags, 0, static_cast<DWORD>(range.length & 0xFFFFFFFFu),
                   static_cast<DWORD>(range.length >> 32), &at)) {
      return {};  // closing the handle ends it
    }
    const DWORD code = GetLastError();
    if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) return Fail(SystemFailure{code});
    if (!told && whileWaiting) whileWaiting();
    told = true;
    if (GetTickCount64() >= deadline) {
      return Fail(SystemFailure{ERROR_LOCK_VIOLATION, SystemFailure::Kind::kBusy});
    }
    Sleep(2);
  }
}

}  // namespace

Expected<GameFile, SystemFailure> GameFile::Open(const GamePath& path, Access access,
                                                 ByteRange locked,
                                                 const std::function<void()>& whileWaiting) {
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
  GameFile file(reinterpret_cast<std::intptr_t>(handle), path);
  // Only a file on a disk can be the game: something swapped in after the look above, a pipe
  // or a device, could block or never end.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    return Fail(SystemFailure{ERROR_INVALID_FUNCTION, SystemFailure::Kind::kNotAFile,
                              L"not a file on a disk"});
  }
  if (auto held = Lock(handle, access, locked, whileWaiting); !held) return Fail(held.error());
  return file;
}

GameFile::GameFile(GameFile&& other) noexcept
    : handle_(other.handle_), path_(std::move(other.path_)) {
  other.handle_ = -1;
}

GameFile& GameFile::operator=(GameFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    path_ = std::move(other.path_);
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

// The copy into a view of the file, and what stopped it: a store into a page that the system
// cannot bring in (the file cut short by a program outside Windows' share modes, a full disk)
// raises an exception instead of growing the file. Windows calls it an in-page error; Wine, an
// access violation.
struct ViewFault {
  DWORD code = 0;
  LONG status = 0;  // an NTSTATUS: the in-page error's underlying status, when the system gives one
};

#if defined(_MSC_VER)
int FilterViewFault(const EXCEPTION_POINTERS* pointers, const volatile std::uint8_t* view,
                    size_t length, ViewFault& fault) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  if ((code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) ||
      record.NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  const auto address = record.ExceptionInformation[1];
  const auto begin = reinterpret_cast<ULONG_PTR>(view);
  if (address < begin || address >= begin + length) return EXCEPTION_CONTINUE_SEARCH;
  fault.code = code;
  if (code == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3) {
    fault.status = static_cast<LONG>(record.ExceptionInformation[2]);
  }
  return EXCEPTION_EXECUTE_HANDLER;
}

bool CopyIntoView(volatile std::uint8_t* target, const std::uint8_t* bytes, size_t count,
                  const volatile std::uint8_t* view, size_t viewLength, ViewFault& fault) {
  __try {
    for (size_t i = 0; i < count; ++i) target[i] = bytes[i];
  } __except (FilterViewFault(GetExceptionInformation(), view, viewLength, fault)) {
    return false;
  }
  return true;
}
#else
// GCC has no __try: the copy is a few instructions of our own, and a vectored handler that
// finds a fault inside them, at an address inside the view being written, resumes at their
// failure exit. The copy keeps nothing on the stack, so resuming there is a plain return.
extern "C" int BrindlemarkViewCopy(volatile std::uint8_t* target, const std::uint8_t* bytes,
                                   size_t count);
extern "C" char BrindlemarkViewCopyFault[];
asm(R"(
    .text
    .p2align 4
    .globl BrindlemarkViewCopy
    .globl BrindlemarkViewCopyFault
BrindlemarkViewCopy:
    test %r8, %r8
    jz 2f
1:
    movb (%rdx), %al
    movb %al, (%rcx)
    inc %rcx
    inc %rdx
    dec %r8
    jnz 1b
2:
    mov $1, %eax
    ret
BrindlemarkViewCopyFault:
    xor %eax, %eax
    ret
)");

struct GuardedView {
  ULONG_PTR begin = 0;
  ULONG_PTR end = 0;
  ViewFault* fault = nullptr;
};
thread_local GuardedView tGuardedView;

LONG CALLBACK OnViewFault(EXCEPTION_POINTERS* pointers) {
  const EXCEPTION_RECORD& record = *pointers->ExceptionRecord;
  const DWORD code = record.ExceptionCode;
  const auto at = static_cast<ULONG_PTR>(pointers->ContextRecord->Rip);
  const auto copyBegin = reinterpret_cast<ULONG_PTR>(&BrindlemarkViewCopy);
  const auto copyEnd = reinterpret_cast<ULONG_PTR>(&BrindlemarkViewCopyFault);
  const GuardedView& guarded = tGuardedView;
  if (guarded.fault == nullptr || at < copyBegin || at >= copyEnd ||
      (code != EXCEPTION_IN_PAGE_ERROR && code != EXCEPTION_ACCESS_VIOLATION) ||
      record.NumberParameters < 2 || record.ExceptionInformation[1] < guarded.begin ||
      record.ExceptionInformation[1] >= guarded.end) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  guarded.fault->code = code;
  if (code == EXCEPTION_IN_PAGE_ERROR && record.NumberParameters >= 3) {
    guarded.fault->status = static_cast<LONG>(record.ExceptionInformation[2]);
  }
  pointers->ContextRecord->Rip = copyEnd;
  return EXCEPTION_CONTINUE_EXECUTION;
}

bool CopyIntoView(volatile std::uint8_t* target, const std::uint8_t* bytes, size_t count,
                  const volatile std::uint8_t* view, size_t viewLength, ViewFault& fault) {
  void* handler = AddVectoredExceptionHandler(1, OnViewFault);
  if (handler == nullptr) return false;
  const auto begin = reinterpret_cast<ULONG_PTR>(view);
  tGuardedView = {begin, begin + viewLength, &fault};
  const bool copied = BrindlemarkViewCopy(target, bytes, count) != 0;
  tGuardedView = {};
  RemoveVectoredExceptionHandler(handler);
  return copied;
}
#endif

// Why a store into the view failed: the file cut short meanwhile, else what the in-page error
// says, else a disk with no room left, else an input or output error of the device.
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
  return SystemFailure{ERROR_IO_DEVICE};
}

}  // namespace

// Never WriteFile past a length checked earlier: a program outside the share modes may cut the
// file in between, and WriteFile would grow it back. A view of a mapping of the file's length
// now cannot reach past that length, and cannot make the file longer.
Expected<void, SystemFailure> GameFile::WriteAt(std::uint64_t offset,
                                                std::span<const std::uint8_t> bytes) const {
  if (bytes.empty()) return {};
  HANDLE mapping = CreateFileMappingW(H(handle_), nullptr, PAGE_READWRITE, 0, 0, nullptr);
  if (mapping == nullptr) {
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
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
                             static_cast<DWORD>(start & 0xFFFFFFFFu), viewLength);
  if (view == nullptr) {
    SystemFailure failure = Failure();
    CloseHandle(mapping);
    if (auto length = Length(); length && *length < offset + bytes.size()) {
      failure.kind = SystemFailure::Kind::kShortened;
    }
    return Fail(failure);
  }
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
  CloseHandle(mapping);
  if (!copied) return Fail(WhyNotStored(*this, path_, offset + bytes.size(), fault));
  if (!flushed) {
    flushFailure.kind = SystemFailure::Kind::kUnflushed;
    return Fail(flushFailure);
  }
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
