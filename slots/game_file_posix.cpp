// POSIX file calls: used by the native build (Linux command-line tool and the portable tests).
#include <fcntl.h>
#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "basics/utf8_text.h"
#include "slots/game_file.h"
#include "slots/system_error.h"
#include "slots/system_file.h"

namespace brindlemark {

// Paths are bytes here: a byte that is not part of UTF-8 stays one character of its own
// (U+DC80 + byte), which the messages show escaped, never as a letter it is not.

namespace {

// How long an open waits for another program's lock of the same bytes to end.
constexpr std::chrono::milliseconds kLockWait{5000};

SystemFailure Failure() { return SystemFailure{LastSystemError()}; }
int Fd(const FileHandle& handle) { return static_cast<int>(handle.Get()); }

std::wstring KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return L"a FIFO";
  if (S_ISCHR(mode)) return L"a character device";
  if (S_ISBLK(mode)) return L"a block device";
  if (S_ISSOCK(mode)) return L"a socket";
  return L"not a regular file";
}

// Only a regular file can be the game: opening a FIFO releases the program waiting to write
// into it, and a device may block, act, or never end.
Expected<void, SystemFailure> CheckRegular(const struct stat& info) {
  if (S_ISDIR(info.st_mode)) return Fail(SystemFailure{EISDIR, SystemFailure::Kind::kFolder});
  if (!S_ISREG(info.st_mode)) {
    return Fail(SystemFailure{EINVAL, SystemFailure::Kind::kNotAFile, KindOf(info.st_mode)});
  }
  return {};
}

// The lock of exactly the bytes a Windows program locks with LockFileEx, shared to read and
// exclusive to change, waited for a few seconds while another program holds one that conflicts.
Expected<void, SystemFailure> Lock(const FileHandle& fd, GameFile::Access access, ByteRange range,
                                   const LockWaiting& waiting) {
  const LockMode mode =
      access == GameFile::Access::Read ? LockMode::kShared : LockMode::kExclusive;
  auto locked = LockRange(fd.Get(), mode, range, kLockWait, waiting);
  if (!locked) {
    const LockFailure& why = locked.error();
    return Fail(SystemFailure{why.code, why.held ? SystemFailure::Kind::kBusy
                                                 : SystemFailure::Kind::kSystem});
  }
  return {};
}

// A store into a shared mapping past the end of the file raises SIGBUS instead of growing the
// file, and so does a page the system cannot store (a full disk); the handler turns either
// back into a failed write.
// Volatile: the stores around the copy must happen where they stand, as the handler reads them.
thread_local sigjmp_buf* volatile tWriteFault = nullptr;
// The handler that was in place before ours, for every SIGBUS that is not ours.
struct sigaction gPreviousBusHandler {};

void OnBusError(int signal, siginfo_t* info, void* context) {
  if (tWriteFault != nullptr) siglongjmp(*tWriteFault, 1);
  // Not ours: what the handler before ours would have done with it.
  const struct sigaction& previous = gPreviousBusHandler;
  if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
    previous.sa_sigaction(signal, info, context);
    return;
  }
  if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN &&
      previous.sa_handler != nullptr) {
    previous.sa_handler(signal);
    return;
  }
  // The default (an ignored SIGBUS of a fault cannot be ignored either): end as it would have.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Installed once and left in place: swapping a process-wide handler around every write would
// let two threads restore each other's, and leave a SIGBUS from elsewhere to ours. Installed
// again (chaining to the newcomer) only when another handler has taken its place since.
bool BusHandlerInstalled() {
  static std::mutex installing;
  const std::lock_guard hold(installing);
  struct sigaction now {};
  if (::sigaction(SIGBUS, nullptr, &now) != 0) return false;
  if ((now.sa_flags & SA_SIGINFO) != 0 && now.sa_sigaction == OnBusError) return true;
  struct sigaction guard {};
  guard.sa_sigaction = OnBusError;
  guard.sa_flags = SA_SIGINFO;
  sigemptyset(&guard.sa_mask);
  gPreviousBusHandler = now;
  return ::sigaction(SIGBUS, &guard, nullptr) == 0;
}

// Copies bytes into the mapping; false when the system could not store a page of it.
bool CopyGuarded(volatile std::uint8_t* target, std::span<const std::uint8_t> bytes) {
  if (!BusHandlerInstalled()) return false;
  // A SIGBUS that the thread blocks (as a parent may have left it) would end the process
  // without a word instead of reaching the handler: let it through for the copy.
  sigset_t bus;
  sigset_t blocked;
  sigemptyset(&bus);
  sigaddset(&bus, SIGBUS);
  ::pthread_sigmask(SIG_UNBLOCK, &bus, &blocked);
  sigjmp_buf jump;
  bool copied = false;
  // The saved mask goes back on the jump: SIGBUS stays unblocked until the line below.
  if (sigsetjmp(jump, 1) == 0) {
    tWriteFault = &jump;
    for (size_t i = 0; i < bytes.size(); ++i) target[i] = bytes[i];
    copied = true;
  }
  tWriteFault = nullptr;
  ::pthread_sigmask(SIG_SETMASK, &blocked, nullptr);
  return copied;
}

// Why a page of the file in [start, end) could not be stored: cut short, or (with the length
// still there) what the system says when asked to set aside the room without changing the
// length, a full disk for one.
SystemFailure WhyNotStored(int fd, std::uint64_t start, std::uint64_t end) {
  struct stat info {};
  if (::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) < end) {
    return SystemFailure{EIO, SystemFailure::Kind::kShortened};
  }
  if (::fallocate(fd, FALLOC_FL_KEEP_SIZE, static_cast<off_t>(start),
                  static_cast<off_t>(end - start)) != 0 &&
      errno != EOPNOTSUPP && errno != ENOSYS) {
    return Failure();
  }
  return SystemFailure{EIO};
}

}  // namespace

Expected<GameFile, SystemFailure> GameFile::Open(const GamePath& path, Access access,
                                                 ByteRange locked,
                                                 const LockWaiting& waiting) {
  // Look at what the path names before opening it: stat opens nothing, so a FIFO or a device
  // there is refused untouched. One open then, and it must be that very file: one put at the
  // path between the look and the open is refused too (by then it has been opened, as on
  // Windows; reopening an O_PATH descriptor through /proc would close that gap at the price of
  // a second open, and of /proc, at every command).
  struct stat probed {};
  if (::stat(path.c_str(), &probed) != 0) return Fail(Failure());
  if (auto regular = CheckRegular(probed); !regular) return Fail(regular.error());
  const int flags =
      (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return Fail(Failure());
  GameFile file(FileHandle(fd), path);
  struct stat opened {};
  if (::fstat(fd, &opened) != 0) return Fail(Failure());
  if (auto regular = CheckRegular(opened); !regular) return Fail(regular.error());
  if (opened.st_dev != probed.st_dev || opened.st_ino != probed.st_ino) {
    return Fail(SystemFailure{ESTALE});  // replaced between the look and the open
  }
  if (auto held = Lock(file.handle_, access, locked, waiting); !held) {
    return Fail(held.error());
  }
  return file;
}

Expected<std::uint64_t, SystemFailure> GameFile::Length() const {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return Fail(Failure());
  return static_cast<std::uint64_t>(info.st_size);
}

Expected<FileIdentity, SystemFailure> GameFile::Identity() const {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return Fail(Failure());
  return FileIdentity{static_cast<std::uint64_t>(info.st_dev),
                      static_cast<std::uint64_t>(info.st_ino),
                      static_cast<std::uint64_t>(info.st_size)};
}

Expected<void, SystemFailure> GameFile::ReadAt(std::uint64_t offset,
                                               std::span<std::uint8_t> bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t got = ::pread(Fd(handle_), bytes.data() + done, bytes.size() - done,
                          static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return Fail(Failure());
    if (got == 0) return Fail(SystemFailure{EIO, SystemFailure::Kind::kShortened});
    done += static_cast<size_t>(got);
  }
  return {};
}

// Through a shared mapping of the block's page rather than pwrite: pwrite past the end of a
// file that another program has just cut short would grow it back, filling the gap with zeros.
Expected<void, SystemFailure> GameFile::WriteAt(std::uint64_t offset,
                                                std::span<const std::uint8_t> bytes,
                                                const std::function<void()>& mapped) const {
  if (bytes.empty()) return {};
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset / page * page;
  const auto length = static_cast<size_t>(offset + bytes.size() - start);
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, Fd(handle_),
                         static_cast<off_t>(start));
  if (mapping == MAP_FAILED) return Fail(Failure());
  if (mapped) mapped();
  const bool copied =
      CopyGuarded(static_cast<volatile std::uint8_t*>(mapping) + (offset - start), bytes);
  ::munmap(mapping, length);
  if (!copied) return Fail(WhyNotStored(Fd(handle_), start, offset + bytes.size()));
  // A cut inside the block's own page raises nothing: the bytes past the new end went into the
  // page and were dropped with it.
  if (auto now = Length(); now && *now < offset + bytes.size()) {
    return Fail(SystemFailure{EIO, SystemFailure::Kind::kCutAfterCopy});
  }
  return {};
}

Expected<void, SystemFailure> GameFile::Flush() const {
  if (::fsync(Fd(handle_)) != 0) return Fail(Failure());
  return {};
}

Expected<bool, SystemFailure> GameFile::StillAt(const GamePath& path) const {
  struct stat held {};
  struct stat named {};
  if (::fstat(Fd(handle_), &held) != 0) return Fail(Failure());
  if (::stat(path.c_str(), &named) != 0) {
    if (errno == ENOENT) return false;
    return Fail(Failure());
  }
  return held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace brindlemark
