// POSIX file calls: used by the native build (Linux command-line tool and the portable tests).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <cwchar>

#include "slots/game_file.h"
#include "slots/system_error.h"

namespace brindlemark {

unsigned long LastSystemError() { return static_cast<unsigned long>(errno); }

std::wstring SystemErrorText(unsigned long code) {
  const char* text = std::strerror(static_cast<int>(code));
  std::wstring wide;
  for (const char* p = text; *p != '\0'; ++p) wide.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
  return wide + L". (error " + std::to_wstring(code) + L")";
}

std::wstring PathForDisplay(const std::filesystem::path& path) {
  // Paths are bytes here; decode UTF-8 leniently so a message never fails for a strange name.
  const std::string& bytes = path.native();
  std::mbstate_t state{};
  std::wstring wide;
  const char* p = bytes.data();
  const char* end = p + bytes.size();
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
SystemFailure Failure() { return SystemFailure{LastSystemError(), false}; }
int Fd(std::intptr_t handle) { return static_cast<int>(handle); }
}  // namespace

Expected<GameFile, SystemFailure> GameFile::Open(const std::filesystem::path& path,
                                                      Access access) {
  int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  int fd = ::open(path.c_str(), flags);
  if (fd < 0) {
    SystemFailure failure = Failure();
    failure.isFolder = failure.code == EISDIR;
    return Fail(failure);
  }
  GameFile file(fd);
  struct stat info {};
  if (::fstat(fd, &info) != 0) return Fail(Failure());
  if (S_ISDIR(info.st_mode)) return Fail(SystemFailure{EISDIR, true});
  // Only a regular file can be the game: a FIFO or device could block or never end.
  if (!S_ISREG(info.st_mode)) return Fail(SystemFailure{EINVAL, false});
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
  if (handle_ >= 0) ::close(Fd(handle_));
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
    if (got == 0) return Fail(SystemFailure{EIO, false});
    done += static_cast<size_t>(got);
  }
  return {};
}

Expected<void, SystemFailure> GameFile::WriteAt(std::uint64_t offset,
                                                     std::span<const std::uint8_t> bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::pwrite(Fd(handle_), bytes.data() + done, bytes.size() - done,
                           static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return Fail(put < 0 ? Failure() : SystemFailure{EIO, false});
    done += static_cast<size_t>(put);
  }
  return {};
}

Expected<void, SystemFailure> GameFile::Flush() const {
  if (::fsync(Fd(handle_)) != 0) return Fail(Failure());
  return {};
}

}  // namespace brindlemark
