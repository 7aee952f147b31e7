// Windows: a HANDLE, and its LockFileEx lock.
#include <windows.h>

#include "slots/system_file.h"

namespace brindlemark {

std::uint64_t LockClockMs() { return GetTickCount64(); }

// Counted with the system's tick count and Sleep, not the thread library's clock and sleep
// (which bring its timing code into the program for this one wait).
Expected<void, LockFailure> LockRange(std::intptr_t file, LockMode mode, ByteRange range,
                                      std::chrono::milliseconds wait, const LockWaiting& waiting) {
  const DWORD flags =
      LOCKFILE_FAIL_IMMEDIATELY | (mode == LockMode::kExclusive ? LOCKFILE_EXCLUSIVE_LOCK : 0);
  ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(wait.count());
  if (waiting.deadline < deadline) deadline = waiting.deadline;
  for (;;) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(range.offset & 0xFFFFFFFFu);
    at.OffsetHigh = static_cast<DWORD>(range.offset >> 32);
    if (LockFileEx(reinterpret_cast<HANDLE>(file), flags, 0,
                   static_cast<DWORD>(range.length & 0xFFFFFFFFu),
                   static_cast<DWORD>(range.length >> 32), &at)) {
      return {};
    }
    const DWORD code = GetLastError();
    if (code != ERROR_LOCK_VIOLATION && code != ERROR_IO_PENDING) {
      return Fail(LockFailure{code, false});
    }
    if (GetTickCount64() >= deadline) return Fail(LockFailure{ERROR_LOCK_VIOLATION, true});
    if (waiting.whileWaiting) waiting.whileWaiting();
    Sleep(1);
  }
}

}  // namespace brindlemark
