// POSIX file calls: used by the native build (Linux command-line tool and the portable tests).
#include <fcntl.h>
#include <setjmp.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <cwchar>
#include <thread>

#include "basics/decimal_text.h"
#include "slots/game_file.h"
#include "slots/system_error.h"

namespace brindlemark {

unsigned long LastSystemError() { return static_cast<unsigned long>(errno); }

std::wstring SystemErrorText(unsigned long code) {
  const char* text = std::strerror(static_cast<int>(code));
  std::wstring wide;
  for (const char* p = text; *p != '\0'; ++p) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  return wide + L". (error " + DecimalText(code) + L")";
}

std::wstring PathForDisplay(const GamePath& path) {
  // Paths are bytes here; decode UTF-8 leniently so a message never fails for a strange name.
  std::mbstate_t state{};
  std::wstring wide;
  const char* p = path.data();
  const char* end = p + path.size();
  while (p < end) {
    wchar_t c = 0;
    size_t used = std::mbrtowc(&c, p, static_cast<size_t>(end - p), &state);
    if (used == 0 || used == static_cast<size_t>(-1) || used == static_cast<size_t>(-2)) {
      wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
      state = std::mbstate_t{};
      ++p;
    } else {
      wide.push_back(c);
      p += used;
    }
  }
  return wide;
}

namespace {

// How long Change waits for another program's change of the same file to end.
constexpr auto kLockWait = std::chrono::seconds(5);

SystemFailure Failure() { return SystemFailure{LastSystemError()}; }
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

// Closes a descriptor on every path out of a scope.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

std::wstring KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return L"a FIFO";
  if (S_ISCHR(mode)) return L"a character device";
  if (S_ISBLK(mode)) return L"a block device";
  if (S_ISSOCK(mode)) return L"a socket";
  return L"not a regular file";
}

// Only a regular file can be the game: opening a FIFO releases the program waiting to write
// into it, and a device may block, act, or never end.
Expected<struct stat, SystemFailure> RegularFileInfo(int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Fail(Failure());
  if (S_ISDIR(info.st_mode)) return Fail(SystemFailure{EISDIR, SystemFailure::Kind::kFolder});
  if (!S_ISREG(info.st_mode)) {
    return Fail(SystemFailure{EINVAL, SystemFailure::Kind::kNotAFile, KindOf(info.st_mode)});
  }
  return info;
}

Expected<void, SystemFailure> Lock(int fd, GameFile::Access access,
                                   const std::function<void()>& whileWaiting) {
  struct flock lock {};
  lock.l_type = access == GameFile::Access::Read ? F_RDLCK : F_WRLCK;
  lock.l_whence = SEEK_SET;  // l_start 0, l_len 0: the whole file
  const auto deadline = std::chrono::steady_clock::now() + kLockWait;
  bool told = false;
  // An open-file-description lock: it belongs to this open, whatever else the process holds.
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return Fail(Failure());
    if (!told && whileWaiting) whileWaiting();
    told = true;
    if (std::chrono::steady_clock::now() >= deadline) {
      return Fail(SystemFailure{EAGAIN, SystemFailure::Kind::kBusy});
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return {};
}

// A store into a shared mapping past the end of the file raises SIGBUS instead of growing the
// file; the handler turns it back into a failed write.
// Volatile: the stores around the copy must happen where they stand, as the handler reads them.
thread_local sigjmp_buf* volatile tWriteFault = nullptr;

void OnBusError(int signal, siginfo_t*, void*) {
  if (tWriteFault != nullptr) siglongjmp(*tWriteFault, 1);
  // Not ours: what the signal would have done.
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

// Copies bytes into the mapping; false when a page of it lies past the end of the file.
bool CopyGuarded(volatile std::uint8_t* target, std::span<const std::uint8_t> bytes) {
  struct sigaction guard {};
  struct sigaction previous {};
  guard.sa_sigaction = OnBusError;
  guard.sa_flags = SA_SIGINFO;
  sigemptyset(&guard.sa_mask);
  if (::sigaction(SIGBUS, &guard, &previous) != 0) return false;
  sigjmp_buf jump;
  bool copied = false;
  if (sigsetjmp(jump, 1) == 0) {
    tWriteFault = &jump;
    for (size_t i = 0; i < bytes.size(); ++i) target[i] = bytes[i];
    copied = true;
  }
  tWriteFault = nullptr;
  ::sigaction(SIGBUS, &previous, nullptr);
  return copied;
}

}  // namespace

Expected<GameFile, SystemFailure> GameFile::Open(const GamePath& path, Access access,
                                                 const std::function<void()>& whileWaiting) {
  // Look at what the path names before opening it for use: an O_PATH descriptor reads no
  // data and opens nothing of a FIFO or a device.
  Descriptor probe{::open(path.c_str(), O_PATH | O_CLOEXEC)};
  if (probe.fd < 0) {
    SystemFailure failure = Failure();
    if (failure.code == EISDIR) failure.kind = SystemFailure::Kind::kFolder;
    return Fail(failure);
  }
  auto probed = RegularFileInfo(probe.fd);
  if (!probed) return Fail(probed.error());

  // Then open that very file, not whatever the path names by now.
  const int flags =
      (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  const std::string self = "/proc/self/fd/" + std::to_string(probe.fd);
  int fd = ::open(self.c_str(), flags);
  if (fd < 0 && errno == ENOENT) fd = ::open(path.c_str(), flags);  // no /proc here
  if (fd < 0) return Fail(Failure());
  GameFile file(fd);
  auto opened = RegularFileInfo(fd);
  if (!opened) return Fail(opened.error());
  if (opened->st_dev != probed->st_dev || opened->st_ino != probed->st_ino) {
    return Fail(SystemFailure{ESTALE});  // replaced between the look and the open
  }
  if (auto locked = Lock(fd, access, whileWaiting); !locked) return Fail(locked.error());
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
  if (handle_ >= 0) ::close(Fd(handle_));  // also ends the lock
  handle_ = -1;
}

Expected<std::uint64_t, SystemFailure> GameFile::Length() const {
  struct stat info {};
  if (::fstat(Fd(handle_), &info) != 0) return Fail(Failure());
  return static_cast<std::uint64_t>(info.st_size);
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

// Through a shared mapping of the block's pages rather than pwrite: pwrite past the end of a
// file that another program has just cut short would grow it back, filling the gap with zeros.
Expected<void, SystemFailure> GameFile::WriteAt(std::uint64_t offset,
                                                std::span<const std::uint8_t> bytes) const {
  if (bytes.empty()) return {};
  const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
  const std::uint64_t start = offset / page * page;
  const auto length = static_cast<size_t>(offset + bytes.size() - start);
  void* mapping = ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_SHARED, Fd(handle_),
                         static_cast<off_t>(start));
  if (mapping == MAP_FAILED) return Fail(Failure());
  const bool copied =
      CopyGuarded(static_cast<volatile std::uint8_t*>(mapping) + (offset - start), bytes);
  ::munmap(mapping, length);
  if (!copied) return Fail(SystemFailure{EIO, SystemFailure::Kind::kShortened});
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
