// POSIX: a descriptor, and its open-file-description lock.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

#include "slots/system_file.h"

namespace brindlemark {

void FileHandleTraits::Close(Value handle) noexcept { ::close(static_cast<int>(handle)); }

// Open-file-description locks: they belong to this open, whatever else the process holds, and
// Wine turns a Windows program's LockFileEx into a POSIX lock that meets them.
Expected<void, LockFailure> LockRange(std::intptr_t file, LockMode mode, ByteRange range,
                                      std::chrono::milliseconds wait,
                                      const std::function<void()>& whileWaiting) {
  struct flock lock {};
  lock.l_type = mode == LockMode::kShared ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = static_cast<off_t>(range.offset);
  lock.l_len = static_cast<off_t>(range.length);
  const auto deadline = std::chrono::steady_clock::now() + wait;
  bool told = false;
  while (::fcntl(static_cast<int>(file), F_OFD_SETLK, &lock) != 0) {
    const int code = errno;
    if (code == EINTR) continue;
    if (code != EAGAIN && code != EACCES) {
      return Fail(LockFailure{static_cast<unsigned long>(code), false});
    }
    if (!told && whileWaiting) whileWaiting();
    told = true;
    if (std::chrono::steady_clock::now() >= deadline) return Fail(LockFailure{EAGAIN, true});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return {};
}

}  // namespace brindlemark
