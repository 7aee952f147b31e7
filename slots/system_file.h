// An open file of the system, as the game file and the journal both hold one: its handle, owned
// and closed once, and the byte-range lock that orders the programs sharing the file. Portable:
// the handle is a file descriptor on POSIX and a HANDLE on Windows, both carried as an intptr_t
// whose "no file" is -1 (INVALID_HANDLE_VALUE).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

#include "basics/expected.h"
#include "basics/unique_handle.h"

namespace brindlemark {

struct FileHandleTraits {
  using Value = std::intptr_t;
  static constexpr Value Invalid() noexcept { return -1; }
  static void Close(Value handle) noexcept;  // close() or CloseHandle(); also ends its locks
};
using FileHandle = UniqueHandle<FileHandleTraits>;

// Bytes of a file, as a lock covers them.
struct ByteRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

enum class LockMode { kShared, kExclusive };

// Why a lock was not taken: the system's code, and whether another program held a lock of the
// range that conflicts for all of the wait.
struct LockFailure {
  unsigned long code = 0;
  bool held = false;
};

// Takes a lock of `range` on the open file: LockFileEx on Windows, an open-file-description
// lock (F_OFD_SETLK) on POSIX, which Wine's locks of the same bytes meet. It belongs to this
// handle and ends when the handle is closed. While another program holds a lock that conflicts,
// tries again every millisecond for up to `wait`; `whileWaiting` runs once, when the first try
// finds the range held (an empty function is fine).
Expected<void, LockFailure> LockRange(std::intptr_t file, LockMode mode, ByteRange range,
                                      std::chrono::milliseconds wait,
                                      const std::function<void()>& whileWaiting);

}  // namespace brindlemark
