// POSIX: a descriptor, and its open-file-description lock.
#include <fcntl.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <cerrno>
#include <thread>

#include "slots/system_file.h"

namespace brindlemark {

// Lock offsets and lengths reach past 2^31 (the slot block's offset is 18507796; the journal's
// byte is at 2^62): an off_t of 32 bits would lock other bytes than Wine's programs do.
static_assert(sizeof(off_t) == 8, "build with 64-bit file offsets");

std::uint64_t LockClockMs() {
  struct timespec now {};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000 +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000000;
}

// Open-file-description locks: they belong to this open, whatever else the process holds, and
// Wine turns a Windows program's LockFileEx into a POSIX lock that meets them.
Expected<void, LockFailure> LockRange(std::intptr_t file, LockMode mode, ByteRange range,
                                      std::chrono::milliseconds wait, const LockWaiting& waiting) {
  struct flock lock {};
  lock.l_type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(range.offset);
  lock.l_len = static_cast<off_t>(range.length);
  const std::uint64_t deadline =
      std::min(LockClockMs() + static_cast<std::uint64_t>(wait.count()), waiting.deadline);
  while (::fcntl(static_cast<int>(file), F_OFD_SETLK, &lock) != 0) {
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EAGAIN && code != EACCES) {
      return Fail(LockFailure{static_cast<unsigned long>(code), false});
    }
    if (LockClockMs() >= deadline) return Fail(LockFailure{EAGAIN, true});
    if (waiting.whileWaiting) waiting.whileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

}  // namespace brindlemark
