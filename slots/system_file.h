// An open file of the system, as the game file and the journal both hold one: its handle, owned
// and closed once, and the byte-range lock that orders the programs sharing the file. Portable:
// the handle is a file descriptor on POSIX and a HANDLE on Windows, both carried as an intptr_t
// whose "no file" is -1 (INVALID_HANDLE_VALUE).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <utility>

#include "basics/expected.h"
#include "basics/file_handle.h"

namespace brindlemark {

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

// Milliseconds of a clock that never goes back (GetTickCount64, CLOCK_MONOTONIC): what lock
// deadlines are counted in.
std::uint64_t LockClockMs();

// How one command waits for other programs' locks. Every lock the command takes (the game
// file's, then the journal's) is given the same LockWaiting, so that together they end by
// `deadline`; `whileWaiting` runs on every poll while a lock is held by another program (the
// first time as the wait begins), where a window keeps answering. Empty: each lock waits its
// own time and nothing runs.
struct LockWaiting {
  static constexpr std::uint64_t kNoDeadline = UINT64_MAX;
  std::function<void()> whileWaiting;
  std::uint64_t deadline = kNoDeadline;  // on LockClockMs()

  // A command whose waits together last at most `total` from now.
  static LockWaiting Within(std::chrono::milliseconds total,
                            std::function<void()> whileWaiting = {}) {
    return {std::move(whileWaiting), LockClockMs() + static_cast<std::uint64_t>(total.count())};
  }
};

// Takes a lock of `range` on the open file: LockFileEx on Windows, an open-file-description
// lock (F_OFD_SETLK) on POSIX, which Wine's locks of the same bytes meet. It belongs to this
// handle and ends when the handle is closed. While another program holds a lock that conflicts,
// tries again every millisecond for up to `wait`, and never past `waiting.deadline` (one try is
// always made).
Expected<void, LockFailure> LockRange(std::intptr_t file, LockMode mode, ByteRange range,
                                      std::chrono::milliseconds wait, const LockWaiting& waiting);

}  // namespace brindlemark
